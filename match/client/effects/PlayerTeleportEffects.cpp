/*
 * Turns a teleport event from the network layer into one call on the match's effects manager.
 * BindLayer must be given a layer before events arrive, and the raw layer pointer is kept so that
 * the listener can be removed again.
 */
#include "match/client/effects/PlayerTeleportEffects.h"

#include <algorithm>

#include "contracts/matchclient/IMatchEffectsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/combat/EntityObjects.h"

namespace Ruvo::Effects {

// Leaving the old layer first means that binding the same layer twice doesn't register this
// listener twice. Null just unbinds.
void PlayerTeleportEffects::BindLayer(Engine::Net::NetworkLayer* layer) {
    if (_layer) _layer->RemoveListener(this);
    _layer = layer;
    if (_layer) _layer->AddListener(this);
}

void PlayerTeleportEffects::OnEvent(Match::Net::PlayerTeleportEvent& event) {
    if (!Match::MatchService::EnvironmentHasClient()) return;
    Match::IMatchEffectsManager* effects = Match::IMatchEffectsManager::Instance();
    Match::MatchManager* manager = Match::MatchManager::Current();
    if (!effects || !manager) return;
    const auto now = static_cast<float>(manager->ClientServerTime());
    auto* player = Match::EntityObjects::ComponentOf<Match::Player>(event.GetPlayer());
    // The null check matters when there is no local player either: two null pointers would compare
    // equal and the camera would jump. A player that can't be found still gets its flashes.
    const bool local = player && static_cast<const Match::IMatchPlayer*>(player) == manager->LocalPlayer();
    // An event for 12.5 handled at 12.2 waits about 0.3 seconds; one whose time has passed shows
    // at once.
    effects->ShowPlayerTeleportEffects(event.GetFrom(), event.GetTo(), std::max(0.0f, event.GetTeleportOriginServerTime() - now),
                                       std::max(0.0f, event.GetTeleportDestinationServerTime() - now), local);
}

}  // namespace Ruvo::Effects
