/*
 * Registers the weapon factory and the player searches, then fills the player hooks with lambdas
 * that forward to the match managers. Each lambda casts the IPlayer back to Player and looks up
 * its manager at the moment of the call, so a manager need not exist yet when Install runs. A call
 * that finds no Player or no manager does nothing.
 */
#include "match/players/PlayersInstall.h"

#include "contracts/players/PlayerMatchHooks.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/Player.h"
#include "match/players/PlayersInvincibilityManager.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/PlayerAutoAimCandidates.h"
#include "match/players/aiming/PlayerSearchHooksInstall.h"

namespace Ruvo::Match {

void PlayersInstall::Install() {
    WeaponData::InstallFactory();
    PlayerSearchHooksInstall::Install();
    PlayerAutoAimCandidates::Install();
    PlayerMatchHooks::SetPlayerInvincibility = [](IPlayer& player, float duration) {
        auto* p = dynamic_cast<Player*>(&player);
        if (PlayersInvincibilityManager* manager = PlayersInvincibilityManager::Instance(); p && manager)
            manager->SetPlayerInvincibility(*p, duration);
    };
    PlayerMatchHooks::AuthorityCreateInstantBubbleShieldEvent = [](IPlayer& player) {
        auto* p = dynamic_cast<Player*>(&player);
        if (MatchBubbleShieldsManager* bubbles = MatchBubbleShieldsManager::Instance(); p && bubbles)
            bubbles->AuthorityCreateInstantBuubleShieldEvent(*p);
    };
    // The connection argument stays unnamed because the manager is given the player alone.
    PlayerMatchHooks::AuthorityCreateBubbleShieldEventBeforeRespawn = [](IPlayer& player, Engine::Net::Connection*) {
        auto* p = dynamic_cast<Player*>(&player);
        if (MatchBubbleShieldsManager* bubbles = MatchBubbleShieldsManager::Instance(); p && bubbles)
            bubbles->AuthorityCreateBubbleShieldEventBeforeRespawn(*p);
    };
    PlayerMatchHooks::AuthorityCreateBubbleShieldEventsOnReconnect = [](IPlayer& player) {
        auto* p = dynamic_cast<Player*>(&player);
        MatchBubbleShieldsManager* bubbles = MatchBubbleShieldsManager::Instance();
        // The connection is looked up through the entity below, so a player without an entity is
        // passed over.
        if (!p || !bubbles || !p->Entity()) return;
        // The reconnected client's connection: the entity's controller, else the one remembered
        // for giving control back.
        Engine::Net::Connection* connection = p->Entity()->Controller();
        // A remembered id of 0 means there is no connection to look for.
        if (!connection && p->Layer() && p->RememberedControllerConnectionId() != 0)
            connection = p->Layer()->FindConnection(p->RememberedControllerConnectionId());
        // With neither a controller nor a remembered connection found, the manager is not called.
        if (connection) bubbles->AuthorityCreateBubbleShieldEventsOnReconnect(*p, *connection);
    };
}

}  // namespace Ruvo::Match
