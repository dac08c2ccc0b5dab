/*
 * Turns trigger contacts into two flags that live only until the next tick that reads them.
 * OnTriggerStay raises them, SimulateOwner publishes the grass flag to the replicated state and
 * clears it, and FixedUpdate does the same with the sight flag towards the visibility manager.
 * Leaving the grass therefore needs no exit event: without a fresh contact the next owner tick
 * writes false.
 */
#include "match/players/PlayerGrassDetector.h"

#include "engine/physics/Collider.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/Player.h"
#include "match/players/PlayerVisibilityManager.h"

namespace Ruvo::Match {

void PlayerGrassDetector::OnTriggerStay(Engine::Physics::Collider& other) {
    if (!MatchService::HasManager() || !_player) return;
    if (const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings()) {
        if ((masks->GetMask(Core::RuvoLayerMaskType::Grass) & other.Mask()) != 0) _isTouchingGrass = true;
    }
    if (MatchService::EnvironmentHasClient() && !MatchService::IsLocalPlayer(_player)) {
        IMatchManager* manager = MatchService::Manager();
        // Only the local player's own close-sight collider counts, compared by address, so other
        // colliders never mark this player as seen.
        const auto* local = dynamic_cast<const Player*>(manager ? manager->LocalPlayer() : nullptr);
        if (local && local->CloseSightCollider() == &other) _isSeenByPlayer = true;
    }
}

void PlayerGrassDetector::SimulateOwner(Engine::Net::NetEntity& /*entity*/) {
    if (!_player) return;
    _player->State().SetIsInsideGrass(_isTouchingGrass);
    _isTouchingGrass = false;
}

void PlayerGrassDetector::FixedUpdate() {
    if (!_player || !_player->IsAttached() || !MatchService::AllClientBasicAssetsLoaded()) return;
    if (!MatchService::EnvironmentHasClient()) return;
    IMatchManager* manager = MatchService::Manager();
    const IMatchPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    const bool sameTeam = local && local->TeamId() == _player->TeamId();
    // Teammates count as seen without any contact.
    if (PlayerVisibilityManager* visibility = _player->VisibilityManager())
        visibility->SetIsSeenByLocalPlayer(_isSeenByPlayer || sameTeam);
    _isSeenByPlayer = false;
}

}  // namespace Ruvo::Match
