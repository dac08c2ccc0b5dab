/*
 * Answers the sound manager's questions about the match by looking up the manager, processor,
 * arena, camera and players afresh on each call, without keeping pointers to them. Where such a
 * source is absent the answer falls back to false, 0, an empty string or the origin, so these
 * queries can be made before a match exists or after it has gone.
 */
#include "match/arena/MatchSoundContext.h"

#include <memory>

#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/arena/Arena.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {

// A dynamic_cast of null gives null, so a missing processor, a processor of another kind and a
// missing arena all end in the same null result.
Arena* CurrentArena() {
    auto* processor = dynamic_cast<BaseMatchTypeProcessor*>(MatchService::Processor());
    return processor ? dynamic_cast<Arena*>(processor->Arena()) : nullptr;
}

}  // namespace

bool MatchSoundContext::AllClientBasicAssetsLoaded() const { return MatchService::AllClientBasicAssetsLoaded(); }

bool MatchSoundContext::HasArena() const { return CurrentArena() != nullptr; }

bool MatchSoundContext::IsCameraLockedOnXAndZ() const {
    const Arena* arena = CurrentArena();
    return arena && arena->IsEntireArenaVisibleToPlayers();
}

glm::vec3 MatchSoundContext::CameraContainerPosition() const {
    const IMatchCameraManager* camera = IMatchCameraManager::Instance();
    return camera ? camera->ContainerPosition() : glm::vec3(0.0f);
}

std::string MatchSoundContext::MatchTypeId() const {
    const MatchManager* manager = MatchManager::Current();
    const auto* type = manager ? manager->MatchTypeData() : nullptr;
    return type ? type->ID() : std::string();
}

int MatchSoundContext::AliveRegularPlayersCount() const {
    IMatchManagerPlayers* players = MatchPlayersHooks::Current();
    if (!players) return 0;
    int alive = 0;
    // Null entries, the dead and NPCs are left out: two living players, one dead player and three
    // living robots give 2.
    for (const Player* player : players->Players())
        if (player && player->IsAlive() && !player->IsNPC()) ++alive;
    return alive;
}

bool MatchSoundContext::IsRespawnMatch() const {
    const MatchManager* manager = MatchManager::Current();
    return manager && manager->IsRespawnMatch();
}

void InstallMatchSounds() {
    ::SoundManager::SetMatchContext(std::make_shared<MatchSoundContext>());
    // PlayerDied is assigned, not added to, so a repeated install replaces the handler. The sound
    // manager is looked up at each death, which allows for it being absent at that moment.
    MatchClientHooks::PlayerDied = [](bool) {
        if (auto* sound = ::SoundManager::Instance()) sound->HandleSoundWhenAnyPlayerDied();
    };
}

}  // namespace Ruvo::Match
