// The client half of the player entities registry: finding the entity this process controls
// (the local player) from the player id the server sends, or id 1 in local play.
#include "contracts/account/AccountHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/schema/MatchFlowEvents.h"

namespace Ruvo::Match {

namespace {
constexpr float AssignmentRetrySeconds = 0.1f;
}

void PlayerEntitiesManager::OnEvent(Net::PlayerConnectionDataEvent& event) {
    Engine::Log::Info("PlayerEntitiesManager: PlayerConnectionDataEvent: PlayerId: " +
                      std::to_string(event.GetPlayerId()));
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("PlayerConnectionDataEvent sent to authority, but why?");
        return;
    }
    LocalPlayPlayerConnectionData(event.GetPlayerId());
}

void PlayerEntitiesManager::LocalPlayPlayerConnectionData(int playerId) {
    if (_localPlayer) {
        Engine::Log::Error("LocalPlayer was already set. Was this event received twice?");
        return;
    }
    StartRoutine(ClientPlayerControlAssignment(playerId));
}

bool PlayerEntitiesManager::ClientTryToAssignLocalPlayer(int playerId) {
    Engine::Log::Info("PlayerEntitiesManager: ClientTryToAssignLocalPlayer: Starting assignments");
    for (size_t i = 0; i < _players.size(); ++i) {
        IPlayer* player = _players[i];
        if (!player) continue;
        Engine::Log::Info("PlayerEntitiesManager: ClientTryToAssignLocalPlayer: " + std::to_string(i) + ": " +
                          std::to_string(player->Id()) + ", " + std::to_string(playerId));
        if (player->Id() != playerId) continue;
        _localPlayer = player;
        AccountHooks::RegisterSkinIdForMatchPlayerId(playerId, AccountHooks::GetRuvanCurrentSkinId(player->RuvanId()));
        MatchClientHooks::RegisterForPool(player->RuvanId(), player->SkinId(), true);
        return true;
    }
    return false;
}

Engine::Routine PlayerEntitiesManager::ClientPlayerControlAssignment(int playerId) {
    // The entity may reach this client after the event: try again until it is registered.
    while (!_localPlayer && !ClientTryToAssignLocalPlayer(playerId))
        co_await Engine::WaitForSeconds{AssignmentRetrySeconds};
}

}  // namespace Ruvo::Match
