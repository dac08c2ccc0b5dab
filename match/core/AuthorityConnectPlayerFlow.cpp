/*
 * Admits a new connection to its match slot, or refuses and disconnects it before any slot is
 * touched. Execute checks the token, moves the slot over from an older live connection, sends the
 * welcome and the other players' details, then hands over the entity and records the connection.
 * Only the start notice is left for later, to SendGameStartEvent, a routine that polls the manager
 * and the player register frame by frame. Execute relies on AuthorityMatchFlow having created the
 * register and the slots first.
 */
#include "match/core/AuthorityConnectPlayerFlow.h"

#include <memory>
#include <stdexcept>

#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {

// Sends the fight start to one connection once fighting is on and its slot is ready; ends when
// the connection is no longer the slot's (it dropped or was replaced).
Engine::Routine SendGameStartEvent(std::string secret, uint32_t connectionId) {
    while (true) {
        // The manager is looked up again after each frame, since the match may be torn down while
        // the routine sleeps.
        MatchManager* manager = MatchManager::Current();
        if (!manager || !manager->AuthorityMatchPlayerManager) co_return;
        if (manager->MatchFightingEnabled) break;
        co_await Engine::NextFrame{};
    }
    while (true) {
        MatchManager* manager = MatchManager::Current();
        if (!manager || !manager->AuthorityMatchPlayerManager) co_return;
        MatchPlayerData record;
        try {
            record = manager->AuthorityMatchPlayerManager->GetDataOfMatchSecret(secret);
        } catch (const NoSuchPlayerException&) {
            co_return;
        }
        // The secret alone is not enough: after a takeover it finds the same slot with a newer
        // connection, which has a routine of its own, so this one must stop.
        if (record.ConnectionId != connectionId || !record.Connection) co_return;
        if (record.ConnectionStatus == ConnectionStatus::READY) {
            if (auto* layer = manager->Layer(); layer && layer->IsRunning()) {
                auto event = Net::MatchFightingStartedEvent::Create(*layer, *record.Connection);
                // The stored start time is sent, not the current time, so a client that becomes
                // ready late still learns when fighting began.
                event->SetServerTime(manager->AuthorityMatchFightingStartTime);
                event.Send(*layer);
            }
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

// Turns the out_of_range exception for an index outside the list into a plain false, so a bad
// index in a token leads to an orderly refusal.
bool HasCharacter(const ::Ruvo::Data::GameData& gameData, int ruvanIndex) {
    try {
        return gameData.GetRuvanByIndex(ruvanIndex) != nullptr;
    } catch (const std::out_of_range&) {
        return false;
    }
}

}  // namespace

bool AuthorityConnectPlayerFlow::Execute() {
    Log::Info("Executing connect player flow...");
    MatchManager* manager = MatchManager::Current();
    // A token of another type casts to null and is refused below together with the unknown
    // secrets.
    auto token = std::dynamic_pointer_cast<::PlayerConnectionToken>(Connection->ConnectToken());
    const bool known = manager && manager->AuthorityMatchPlayerManager && token &&
                       manager->IsMatchSecretBelongsToHumanPlayer(token->MatchSecret) &&
                       manager->AuthorityMatchPlayerManager->HasPlayerSecret(token->MatchSecret);
    if (!known) {
        Log::Warning("An unknown player tried to join (connection " + std::to_string(Connection->Id()) +
                     "); refused");
        Connection->Disconnect("unknown player");
        return false;
    }
    // The token's character index must name a character of the game data: the client's own
    // view of its player is built from it. The secret stays out of the log.
    if (const auto* gameData = ::Ruvo::Data::GameData::Instance(); gameData && !HasCharacter(*gameData, token->RuvanIndex)) {
        Log::Warning("Player " + token->PlayerName + " tried to join with character index " +
                     std::to_string(token->RuvanIndex) + ", which is not in the character list (connection " +
                     std::to_string(Connection->Id()) + "); refused");
        Connection->Disconnect("unknown character");
        return false;
    }
    auto& players = *manager->AuthorityMatchPlayerManager;
    auto* layer = manager->Layer();
    const std::string& secret = token->MatchSecret;

    MatchPlayerData record = players.GetDataOfMatchSecret(secret);
    // A second live connection with the same secret takes the slot over: the older one is
    // closed, and its drop no longer touches the slot (the disconnect flow checks the slot's
    // connection).
    if (record.Connection && record.Connection != Connection && record.Connection->IsConnected()) {
        Log::Warning("Player " + record.Name + " connected again; closing the older connection " +
                     std::to_string(record.ConnectionId));
        Engine::Net::Connection* older = record.Connection;
        // The slot must point at the new connection before the older one is closed, because the
        // drop is judged by the connection the slot holds then.
        players.UpdateConnectionOfPlayer(secret, *Connection);
        older->Disconnect("replaced by a newer connection");
        // The record is a copy, so it has to be read again to show the takeover.
        record = players.GetDataOfMatchSecret(secret);
    }

    if (layer) {
        auto welcome = Net::LocalClientConnectionReceivedEvent::Create(*layer, *Connection);
        welcome->SetTeamId(record.TeamId);
        welcome.Send(*layer);
    }
    // A first connection made after the waiting phase is late too: its entity may already be
    // playing under the bot brain.
    const bool lateJoin = record.ConnectionAssignments >= 1 || !manager->AuthorityWaitingForPlayersToJoin;
    Log::Info("Resolving account id of connecting player " + token->PlayerName);
    const std::string accountId = manager->LocateAccountIdOfSecret(secret);
    IPlayer* player = players.GetDataOfAccountId(accountId).PlayerInstance;
    if (player) player->SetBotBrain(false);

    if (layer) {
        const auto* type = manager->MatchTypeData();
        const bool teamBased = type && type->IsTeamBasedMatch();
        for (const MatchPlayerData& other : players.GetAll()) {
            if (other.MatchSecret == secret && !secret.empty()) continue;
            IPlayer* p = other.PlayerInstance;
            auto info = Net::PlayerRuvanInfoEvent::Create(*layer, *Connection);
            info->SetRuvanIndex(p ? p->RuvanIndex() : 0);
            info->SetPlayerId(p ? p->Id() : 0);
            // A negative team id goes out as 0.
            info->SetTeamId(std::max(0, other.TeamId));
            info->SetSkinId(p ? p->SkinId() : std::string());
            // Names are sent only in team matches; otherwise the client gets an empty one.
            info->SetPlayerName(teamBased ? other.Name : std::string());
            info.Send(*layer);
        }
    }

    auto* entity = player ? player->Entity() : nullptr;
    if (!lateJoin) {
        if (entity) entity->AssignControl(*Connection);
    } else {
        players.UpdateConnectionOfPlayer(secret, *Connection);
        // On a late join the entity may be dead or in the middle of a teleport; control is then
        // not assigned here.
        if (entity && player->IsAlive() && !player->IsTeleporting()) entity->AssignControl(*Connection);
    }
    Log::Info("Setting human player connection with account id '" + accountId + "'");
    players.SetPlayerConnecting(secret);
    players.AssignConnectionToPlayer(accountId, *Connection);
    Connection->UserData = player;
    if (lateJoin) ArenaMatchHooks::AuthorityUpdateClientsWithTeleportersStatus(*Connection);
    // The routine takes its own copy of the secret, as it goes on after Execute and its local
    // token pointer are gone.
    Pemrik::Utils::CoroutineUtils::RunCoroutine(SendGameStartEvent(secret, Connection->Id()));
    return true;
}

}  // namespace Ruvo::Match
