// The client half of the player entities registry: finding the entity this process controls
// (the local player) from the player id the server sends, or id 1 in local play; deaths and
// respawns as the player sees them; the alive players counter; spectating.
#include <algorithm>

#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "contracts/matchclient/IMatchHud.h"
#include "contracts/matchclient/IMatchSpectateCamera.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/players/IPlayer.h"
#include "contracts/players/IPlayerClientView.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/net/schema/MatchFlowEvents.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {
// Pause in seconds between two lookups of the local player's entity in
// ClientPlayerControlAssignment.
constexpr float AssignmentRetrySeconds = 0.1f;

// This helper and the two below give null when there is no manager or when the object behind it
// does not implement the interface. Callers test the result and skip the step, so match logic
// still runs where that piece of UI or camera is absent.
IMatchHud* Hud(MatchManager* manager) { return manager ? dynamic_cast<IMatchHud*>(manager->MatchUI) : nullptr; }
IMatchFlowUI* FlowUI(MatchManager* manager) { return manager ? dynamic_cast<IMatchFlowUI*>(manager->MatchUI) : nullptr; }
IMatchSpectateCamera* SpectateCamera(MatchManager* manager) {
    return manager ? dynamic_cast<IMatchSpectateCamera*>(manager->MatchCamera()) : nullptr;
}
// Null when the player object has no client view. Death, respawn and local set-up then skip their
// visual steps but still do the rest.
IPlayerClientView* ViewOf(IPlayer& player) { return dynamic_cast<IPlayerClientView*>(&player); }
}  // namespace

// Starts the search for the entity with the id the server sent. An authority-only process has no
// local player, and one that is already set is kept, so in both cases the event is logged and
// dropped before any UI or routine starts.
void PlayerEntitiesManager::OnEvent(Net::PlayerConnectionDataEvent& event) {
    Log::Info("PlayerEntitiesManager: PlayerConnectionDataEvent: PlayerId: " + std::to_string(event.GetPlayerId()));
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Log::Error("PlayerConnectionDataEvent sent to authority, but why?");
        return;
    }
    if (_localPlayer) {
        Log::Error("LocalPlayer was already set. Was this event received twice?");
        return;
    }
    // A player who reconnects while dead sees the rest of the wait.
    if (MatchManager* manager = MatchManager::Current()) {
        // The event carries a point in server time, not a duration. With a respawn at 120.0 and a
        // client server time of 115.5 the countdown runs 4.5 seconds; a time already past gives
        // zero or less and shows nothing.
        const double remaining = static_cast<double>(event.GetRespawnServerTime()) - manager->ClientServerTime();
        if (remaining > 0.0) ActivateRespawnUI(static_cast<float>(remaining));
    }
    StartRoutine(ClientPlayerControlAssignment(event.GetPlayerId()));
}

// Local play takes the same assignment path as the server event, but has no respawn time to look
// at.
void PlayerEntitiesManager::LocalPlayPlayerConnectionData(int playerId) {
    if (_localPlayer) {
        Log::Error("LocalPlayer was already set. Was this event received twice?");
        return;
    }
    StartRoutine(ClientPlayerControlAssignment(playerId));
}

// Scans the registered players for the id and skips empty slots. The account, pool and death count
// steps run only on a match; false leaves everything as it was, so the caller can simply try
// again.
bool PlayerEntitiesManager::ClientTryToAssignLocalPlayer(int playerId) {
    Log::Info("PlayerEntitiesManager: ClientTryToAssignLocalPlayer: Starting assignments");
    for (size_t i = 0; i < _players.size(); ++i) {
        IPlayer* player = _players[i];
        if (!player) continue;
        Log::Info("PlayerEntitiesManager: ClientTryToAssignLocalPlayer: " + std::to_string(i) + ": " +
                  std::to_string(player->Id()) + ", " + std::to_string(playerId));
        if (player->Id() != playerId) continue;
        _localPlayer = player;
        AccountHooks::RegisterSkinIdForMatchPlayerId(playerId, AccountHooks::GetRuvanCurrentSkinId(player->RuvanId()));
        MatchClientHooks::RegisterForPool(player->RuvanId(), player->SkinId(), true);
        // The count starts from zero with each assignment; ClientPlayerDied adds to it for the
        // local player only.
        MatchAccountHooks::CurrentMatchDeaths = 0;
        return true;
    }
    return false;
}

// Takes the local player from bare id to full control in a fixed order: find the entity, set up
// its owner side, wait for the processor, tell the processor, then handle a player who is already
// dead.
Engine::Routine PlayerEntitiesManager::ClientPlayerControlAssignment(int playerId) {
    // The entity may reach this client after the event: try again until it is registered.
    while (!_localPlayer) {
        if (ClientTryToAssignLocalPlayer(playerId)) break;
        co_await Engine::WaitForSeconds{AssignmentRetrySeconds};
    }
    IPlayer* player = _localPlayer;
    ClientLocalPlayerFound(*player);
    // The entity can be there before the processor is. Polling once a frame makes sure the
    // processor is ready before it is told about the entity; no suspension lies between the last
    // check and the call below, so its pointers still hold.
    while (true) {
        MatchManager* manager = MatchManager::Current();
        if (manager && manager->Processor() && manager->Processor()->IsReady()) break;
        co_await Engine::NextFrame{};
    }
    MatchManager::Current()->Processor()->ClientControlOfEntityGained();
    HandlePlayerAlreadyDeadInSoloMatch();
}

// Prepares the found entity for its owner. Economy and bot brain are set even without a client
// view, and InitializeOwnerSide comes last, after the other steps are done.
void PlayerEntitiesManager::ClientLocalPlayerFound(IPlayer& player) {
    IPlayerClientView* view = ViewOf(player);
    if (view) view->StartLocalHitPointTracker();
    player.InitPlayerEconomy(MatchAccountHooks::GetRuvanLevel(player.RuvanId()));
    player.SetBotBrain(false);
    if (view) view->InitializeOwnerSide();
}

// Holds the camera still and starts the countdown. It is used both for a fresh death and for a
// reconnect during the wait; ClientPlayerRespawned lets the camera follow again.
void PlayerEntitiesManager::ActivateRespawnUI(float durationSeconds) {
    MatchManager* manager = MatchManager::Current();
    if (auto* camera = SpectateCamera(manager)) camera->PauseFollowing();
    if (auto* hud = Hud(manager)) hud->StartRespawnCountdown(durationSeconds);
}

// The flag is the index: false reads slot 0, the regular players, and true reads slot 1, the NPCs.
int PlayerEntitiesManager::ClientPlayersCount(bool npc) const { return _clientPlayersCountByType[npc]; }

void PlayerEntitiesManager::ClientSetHudPlayersCounter() const {
    if (auto* hud = Hud(MatchManager::Current())) hud->SetPlayersCounter(GetAlivePlayersCount(PlayerType::Regular));
}

void PlayerEntitiesManager::ClientPlayerAttached(IPlayer&) {
    // A later attach starts the delayed count over.
    if (_playersCountRoutine.IsRunning()) StopRoutine(_playersCountRoutine);
    // Keeping the handle is what lets the next attach stop this run, so a burst of attaches ends
    // in one counter update after the last of them.
    _playersCountRoutine = StartRoutine(ClientUpdatePlayersCount());
}

Engine::Routine PlayerEntitiesManager::ClientUpdatePlayersCount() {
    while (!MatchService::AllClientBasicAssetsLoaded()) co_await Engine::NextFrame{};
    MatchManager* manager = MatchManager::Current();
    // Respawn matches get no alive counter, here or in ClientPlayerDied. The test comes after the
    // asset wait and before the delay, so such a match ends the routine early.
    if (!manager || manager->IsRespawnMatch()) co_return;
    co_await Engine::WaitForSeconds{UPDATE_PLAYERS_COUNT_DELAY};
    ClientSetHudPlayersCounter();
}

// Gives the wait in real seconds: the configured cooldown divided by the match speed, so 6 seconds
// at a multiplier of 2 become 3. Without a manager or match type the result is 0.
float PlayerEntitiesManager::ClientRespawnCooldown() const {
    MatchManager* manager = MatchManager::Current();
    const auto* type = manager ? manager->MatchTypeData() : nullptr;
    float cooldown = 0.0f;
    if (manager && type) {
        try {
            cooldown = MatchSettingsStore::GetMatchSettings(manager->IsTournament(), type->ID()).RespawnCooldown;
        } catch (const std::out_of_range&) {
            // A local match without client settings: the authority in this process knows it.
            cooldown = manager->Processor() ? manager->Processor()->RespawnCooldown() : 0.0f;
        }
    }
    return cooldown / MatchUtils::MatchSpeedMultiplier();
}

// Shows a death to this client. Effect, hidden model and counter apply to whichever player died;
// what follows the isLocal test concerns the controlled player alone.
void PlayerEntitiesManager::ClientPlayerDied(IPlayer& player) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Log::Error("ClientPlayerDied called by authority, but why?");
        return;
    }
    MatchManager* manager = MatchManager::Current();
    IPlayerClientView* view = ViewOf(player);
    if (!PlayerKilledEffectTemplate.empty() && Engine::SceneManager::HasTemplate(PlayerKilledEffectTemplate))
        if (Engine::GameObject* effect = Engine::SceneManager::Instantiate(PlayerKilledEffectTemplate))
            effect->GetTransform().SetPosition(view ? view->LastArenaPosition() : player.SceneObject().GetTransform().Position());
    if (view) view->SetModelVisible(false);
    // Before the assets are loaded the counter is left alone; ClientUpdatePlayersCount waits for
    // them and sets it later.
    if (manager && !manager->IsRespawnMatch() && MatchService::AllClientBasicAssetsLoaded()) ClientSetHudPlayersCounter();
    const bool isLocal = &player == _localPlayer;
    MatchClientHooks::PlayerDied(isLocal);
    if (!isLocal) return;
    ++MatchAccountHooks::CurrentMatchDeaths;
    player.DisableControls();
    if (auto* ui = FlowUI(manager)) ui->SetUserControlsActive(false);
    // In other match types a dead local player gets no countdown.
    if (manager && manager->IsRespawnMatch()) ActivateRespawnUI(ClientRespawnCooldown());
}

// Undoes what ClientPlayerDied did: the model is shown for any player, while controls and camera
// come back only for the local one.
void PlayerEntitiesManager::ClientPlayerRespawned(IPlayer& player) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Log::Error("ClientPlayerRespawned called by authority, but why?");
        return;
    }
    if (IPlayerClientView* view = ViewOf(player)) {
        view->SetModelVisible(true);
        view->RefillClipAndResetReload();
    }
    if (&player != _localPlayer) return;
    MatchManager* manager = MatchManager::Current();
    // A respawn that arrives after the match has ended must not hand the controls back. The camera
    // still resumes, since it was paused at death.
    if (!(manager && manager->MatchEnded())) {
        player.EnableControls();
        if (auto* ui = FlowUI(manager)) ui->SetUserControlsActive(true);
    }
    if (auto* camera = SpectateCamera(manager)) camera->ResumeFollowing();
}

// Picks a living player other than the local one, in registry order. Team matches try the local
// player's team first and fall through to everyone else when no teammate is alive.
IPlayer* PlayerEntitiesManager::ClientGetPlayerToFollowInSpectateMode() const {
    MatchManager* manager = MatchManager::Current();
    if (manager && manager->IsTeamsMatch() && _localPlayer) {
        const int team = _localPlayer->TeamId();
        for (IPlayer* p : _players)
            if (p && p != _localPlayer && p->TeamId() == team && p->IsAlive()) return p;
    }
    // NPCs are passed over while at least one regular player lives. With a count of 2 the loop
    // skips them; with 0 it may return an NPC.
    const int aliveRegular = GetAlivePlayersCount(PlayerType::Regular);
    for (IPlayer* p : _players)
        if (p && p != _localPlayer && p->IsAlive() && !(aliveRegular >= 1 && p->IsNPC())) return p;
    Log::Error("Did not find player to follow");
    return nullptr;
}

// Covers a player who gains control of an entity that is already dead, for instance after a
// reconnect, and so gets no death call to react to. Living players and team matches are left
// alone.
void PlayerEntitiesManager::HandlePlayerAlreadyDeadInSoloMatch() {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !_localPlayer || _localPlayer->IsAlive() || manager->IsTeamsMatch()) return;
    manager->ActivateSpectateMode();
    if (IPlayer* first = FindFirstAlivePlayer())
        if (auto* camera = SpectateCamera(manager)) camera->Follow(first->SceneObject());
}

}  // namespace Ruvo::Match
