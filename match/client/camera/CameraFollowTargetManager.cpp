/*
 * Steers a CameraFollow from player to player. The camera has to be assigned and Initialize called
 * first: follow, stop, resume and death calls pass through CheckInitialized, which otherwise logs
 * an error and lets them do nothing. A death matters only when it is the followed player's.
 */
#include "match/client/camera/CameraFollowTargetManager.h"

#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "match/client/camera/CameraFollow.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"

namespace Ruvo::Match {

bool CameraFollowTargetManager::CheckInitialized() const {
    // A missing camera counts as not initialized, so callers may use the pointer without a check
    // of their own.
    if (_initialized && _matchCameraFollow) return true;
    Engine::Log::Error("must Initialize() manager first");
    return false;
}

bool CameraFollowTargetManager::IsTeamsMatch() const {
    MatchManager* manager = MatchManager::Current();
    return manager && manager->IsTeamsMatch();
}

void CameraFollowTargetManager::Initialize(const glm::vec3& targetPosition) {
    _initialized = true;
    if (_matchCameraFollow) _matchCameraFollow->Initialize(targetPosition);
}

void CameraFollowTargetManager::ActivateFollowPlayer(const IPlayer& player, bool instantTransition) {
    if (!CheckInitialized()) return;
    _targetPlayer = &player;
    _matchCameraFollow->ActivateTargetFollow(player.SceneObject().GetTransform(), instantTransition);
}

void CameraFollowTargetManager::UpdateTargetPlayerAfterAnyPlayerDied(const IPlayer& dead, const IPlayer* /*killer*/) {
    // Players are compared by address, so the stored pointer is not read through here.
    if (!CheckInitialized() || &dead != _targetPlayer) return;
    MatchManager* manager = MatchManager::Current();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    // Passing true drops the reaching phase for the new target.
    if (IPlayer* next = players ? players->ClientGetPlayerToFollowInSpectateMode() : nullptr) ActivateFollowPlayer(*next, true);
}

void CameraFollowTargetManager::StopFollowing() {
    if (CheckInitialized()) _matchCameraFollow->StopFollowing();
}

void CameraFollowTargetManager::ResumeFollowing() {
    if (CheckInitialized()) _matchCameraFollow->ResumeFollowing();
}

}  // namespace Ruvo::Match
