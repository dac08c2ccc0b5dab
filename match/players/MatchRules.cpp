/*
 * Answers player code's questions about the match by trying sources in order and falling back to a
 * neutral value when none exists. Most answers come from Manager(), three yes-or-no questions and
 * the match type can also come from the core manager, and spawn point and cooldown come from the
 * processor. Nothing is cached, so a call made after the match changes sees the new one.
 */
#include "match/players/MatchRules.h"

#include "contracts/match/IPlayerEntitiesManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {
Ruvo::Match::MatchManager* CoreManager() { return dynamic_cast<Ruvo::Match::MatchManager*>(MatchService::Manager()); }
}  // namespace

// The hook is asked first. An unset hook and a hook that returns null both fall through to the
// cast, which is null when the manager lacks the player-facing half.
IMatchManagerPlayers* MatchRules::Manager() {
    if (MatchPlayersHooks::Current)
        if (IMatchManagerPlayers* current = MatchPlayersHooks::Current()) return current;
    return dynamic_cast<IMatchManagerPlayers*>(MatchService::Manager());
}

float MatchRules::MatchSpeedMultiplier() { return MatchUtils::MatchSpeedMultiplier(); }

bool MatchRules::IsRespawnMatch() {
    // A player-facing manager has the last word: when it answers false, the core manager is not
    // asked.
    if (IMatchManagerPlayers* manager = Manager()) return manager->IsRespawnMatch();
    const auto* core = CoreManager();
    return core && core->IsRespawnMatch();
}

bool MatchRules::MatchFightingEnabled() {
    if (IMatchManagerPlayers* manager = Manager()) return manager->MatchFightingEnabled();
    const auto* core = CoreManager();
    return core && core->MatchFightingEnabled;
}

bool MatchRules::IsBaseBustersMatch() {
    if (IMatchManagerPlayers* manager = Manager()) return manager->IsBaseBustersMatch();
    const auto* core = CoreManager();
    return core && core->IsBaseBustersMatch();
}

const ::Ruvo::Data::MatchTypeData* MatchRules::MatchType() {
    if (IMatchManagerPlayers* manager = Manager()) return manager->MatchType();
    const auto* core = CoreManager();
    return core ? core->MatchTypeData() : nullptr;
}

IPlayerEntitiesManager* MatchRules::PlayerEntitiesManager() {
    // Reads the plain match manager, so the hook has no influence on this answer.
    IMatchManager* manager = MatchService::Manager();
    return manager ? manager->PlayerEntities() : nullptr;
}

IPlayerTeleportManager* MatchRules::PlayerTeleportManager() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->PlayerTeleportManager() : nullptr;
}

IPickupsManager* MatchRules::PickupsManager() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->PickupsManager() : nullptr;
}

SpawnPointWorldData MatchRules::GetPlayerSpawnPoint(Player& player) {
    IMatchTypeProcessor* processor = MatchService::Processor();
    return processor ? processor->GetPlayerSpawnPoint(player) : SpawnPointWorldData{};
}

float MatchRules::RespawnCooldown() {
    IMatchTypeProcessor* processor = MatchService::Processor();
    return processor ? processor->RespawnCooldown() : 0.0f;
}

int MatchRules::SurfaceAreaAt(const glm::vec3& position) {
    IMatchManagerPlayers* manager = Manager();
    // 0 is also the area that Player records while it is in limbo.
    return manager ? manager->GetNavMeshSurfaceAreaAtPosition(position) : 0;
}

}  // namespace Ruvo::Match
