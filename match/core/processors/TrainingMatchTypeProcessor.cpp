/*
 * Runs a match whose update has a single reason to end it, a requested exit, and keeps NPC spawn
 * places fixed. Players other than NPCs get their spawn point from the base class.
 */
#include "match/core/processors/TrainingMatchTypeProcessor.h"

#include "contracts/players/IPlayer.h"
#include "match/core/MatchManager.h"

namespace Ruvo::Match {

TrainingMatchTypeProcessor::TrainingMatchTypeProcessor() {
    Templates.Pickups = "PickupsManager";
    Templates.Crates = "ArenaCratesManager";
    Templates.NPCs = "NPCsManager";
}

void TrainingMatchTypeProcessor::AuthorityAttached(MatchManager&) {
    SharedAuthorityAttached("TrainingMatchTypeProcessor: Attached on authority!", [this] { InitializeNPCs(); });
}

void TrainingMatchTypeProcessor::AuthorityUpdate() {
    // The request flag is left as it is while the end rules are blocked, so a later update can
    // still act on it.
    if (EndRulesBlocked() || !_exitMatchRequested) return;
    EndRoyaleMatch("Ending training match", false);
}

SpawnPointWorldData TrainingMatchTypeProcessor::GetPlayerSpawnPoint(IPlayer& player) {
    if (!player.IsNPC()) return BaseMatchTypeProcessor::GetPlayerSpawnPoint(player);
    auto it = _npcsCahcedSpawnPoints.find(player.Id());
    // The transform is read at the first request only. An NPC that has since walked off still gets
    // the place where it stood then, not its current one.
    if (it == _npcsCahcedSpawnPoints.end()) {
        Engine::Transform& t = player.SceneObject().GetTransform();
        it = _npcsCahcedSpawnPoints.emplace(player.Id(), SpawnPointWorldData{t.Position(), t.Rotation()}).first;
    }
    return it->second;
}

}  // namespace Ruvo::Match
