// MatchManager: its start and end and the authority half.
#include "match/core/MatchManager.h"

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/bots/BotHooks.h"
#include "contracts/players/PlayerMatchHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/render/Shader.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/AuthorityMatchFlow.h"
#include "match/core/IEndMatchFlow.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/PlayerFlows.h"
#include "match/core/config/MatchConfigValidator.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/core/AuthorityConnectPlayerFlow.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/MatchFlowEvents.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {
std::string Stamp() { return Engine::Time::LocalNowString() + " : "; }
}  // namespace

// The cast gives null both when no manager is registered and when the registered one is of another
// class, so callers have to test the result.
MatchManager* MatchManager::Current() { return dynamic_cast<MatchManager*>(MatchService::Manager()); }

// Looked up on each call instead of being kept, so the result follows the network service and is
// null while there is none.
Engine::Net::NetworkLayer* MatchManager::Layer() const {
    auto* service = Networking::MatchNetworkService::Instance();
    return service ? service->Layer() : nullptr;
}

void MatchManager::WireManagers(Match::PlayerEntitiesManager* playerEntities, MatchTeamsManager* teams) {
    _playerEntitiesManager = playerEntities;
    _teamsManager = teams;
}

void MatchManager::Start() {
    Log::Info(Stamp() + "MatchManager: Starting...");
    // Registration comes before either half starts, because later code finds this object through
    // the service, as Current() does.
    MatchService::RegisterManager(*this);
    Log::Info(Stamp() + "MatchManager: Started!");
    // The match scene's listeners hear the network layer while the scene lives.
    if (auto* layer = Layer()) {
        // WireManagers has to run before Start: a manager that is still null here is skipped, and
        // nothing in Start adds it later.
        layer->AddListener(this);
        if (_playerEntitiesManager) _playerEntitiesManager->StartListening(*layer);
        if (_teamsManager) layer->AddListener(_teamsManager);
    }
    // The two tests are independent, so a process that is both authority and client runs both
    // halves. The authority half is a routine that can wait over many frames, so
    // ClientInitializeMatch may run before the configuration has been parsed.
    if (MatchService::EnvironmentHasAuthority()) StartRoutine(AuthorityInitializeMatch());
    if (MatchService::EnvironmentHasClient()) ClientInitializeMatch();
    Engine::Shader::SetGlobalFloat("_StormRadius", StormRadiusShaderValue);
}

void MatchManager::OnDestroy() {
    Log::Info(Stamp() + "MatchManager: Ending...");
    // Undoes the listener registrations of Start, so that the layer keeps no pointer to an object
    // that is going away. If the layer is already gone there is nothing to undo.
    if (auto* layer = Layer()) {
        layer->RemoveListener(this);
        if (_playerEntitiesManager) layer->RemoveListener(_playerEntitiesManager);
        if (_teamsManager) layer->RemoveListener(_teamsManager);
    }
    MatchService::UnregisterMatchManager(*this);
}

void MatchManager::SetStatus(const std::string& status) const {
    // Without a server link the status line is simply dropped, so the steps of the match can
    // report from any environment.
    if (auto* link = Harlo::Quindle::Quindle::ServerLink()) link->SetStatusLine(status);
}

Engine::Routine MatchManager::AuthorityInitializeMatch() {
    SetStatus("Getting arena skin day-of-week seeds...");
    // A request that fails or does not finish in time must not keep the server from its match:
    // the arenas then use skin seed 0.
    auto seedsDone = std::make_shared<bool>(false);
    // Both callbacks share ownership of the flag, because the reply can arrive after the wait
    // below has given up and the routine's own variables are gone.
    ArenaMatchHooks::GetSeedDataAndCacheIfNeeded().Done([seedsDone] { *seedsDone = true; },
                                                        [seedsDone](const Engine::Error& e) {
                                                            // If the deadline has already set the flag, the
                                                            // fallback to seed 0 has been logged, and a late
                                                            // failure adds no second line.
                                                            if (*seedsDone) return;
                                                            *seedsDone = true;
                                                            Log::Error(Stamp() + "MatchManager: arena skin seeds failed (" +
                                                                       Engine::ErrorMessage(e) + "); using seed 0");
                                                        });
    float waited = 0.0f;
    // Waits a frame at a time and adds up frame times. With the default limit of 10 seconds and
    // frames of 0.5 seconds, the sum reaches 10 after 20 frames and the next test gives up. The
    // flag is tested before the limit, so a reply that arrives in that last frame still counts as
    // success.
    while (!*seedsDone) {
        if (waited >= ArenaSkinSeedsDeadlineSeconds) {
            *seedsDone = true;
            Log::Error(Stamp() + "MatchManager: arena skin seeds did not arrive in time; using seed 0");
            break;
        }
        co_await Engine::NextFrame{};
        waited += Engine::Time::DeltaTime();
    }
    SetStatus("Initializing match, waiting for configuration...");
    // Unlike the seeds, the configuration has no deadline: the loop below yields frame after frame
    // until a text has been set.
    Log::Info(Stamp() + "MatchManager: Waiting for match configuration... ");
    while (!MatchService::HasMatchConfigurationString()) co_await Engine::NextFrame{};
    SetStatus("Initializing match, received configuration...");
    const std::string text = MatchService::PopMatchConfigurationString().value_or(std::string());
    // The raw text carries the players' secrets, so the log gets only what WithoutSecrets returns.
    Log::Info(Stamp() + "MatchManager: Received match configuration: " + MatchConfigValidator::WithoutSecrets(text));
    try {
        _generalMatchConfig = AbstractMatchConfig::Parse(text);
    } catch (const std::exception& e) {
        // An unreadable text ends the routine here: no processor is attached, no secrets are
        // passed to the layer, no match flow runs, and DidAuthorityFlowStart stays false.
        Log::Error(Stamp() + "MatchManager: the match configuration cannot be read: " + e.what());
        co_return;
    }
    SetStatus("Initializing match, starting processor...");
    // Only an authority without a client half takes the match settings from the configuration.
    // With a client in the same process the store is left as it is.
    if (MatchService::EnvironmentIsAuthorityOnly()) MatchSettingsStore::SetData(_generalMatchConfig->models.match_settings_v1);
    ClientAndAuthorityAddProcessor();
    BotHooks::ResetMapper();
    // Only the configured humans may connect: the network layer's handshake accepts their
    // secrets and no other.
    if (auto* layer = Layer()) {
        // A player with an empty secret adds nothing to the list, in line with
        // IsMatchSecretBelongsToHumanPlayer, which refuses an empty secret.
        std::vector<std::string> secrets;
        for (const auto& player : _generalMatchConfig->players)
            if (!player.secret.empty()) secrets.push_back(player.secret);
        layer->SetAcceptedSecrets(secrets);
    }
    // With the default countdown of 5 seconds, an authority-only process passes 5 to the flow and
    // a process that is also the client passes 7.
    const float countdown = _matchStartCountdownTime + (MatchService::EnvironmentIsAuthorityAndClient() ? 2.0f : 0.0f);
    auto flow = std::make_shared<AuthorityMatchFlow>(_waitForPlayersTimeout, _timeToWaitAfterAllPlayersWereCreated, countdown);
    flow->Execute();
    DidAuthorityFlowStart = true;
}

// A missing match type, template or processor component is logged and not thrown, which leaves
// _currentProcessor null. Code that uses the processor therefore tests it first.
void MatchManager::ClientAndAuthorityAddProcessor() {
    const auto* type = MatchTypeData();
    if (!type) {
        Log::Error("MatchManager: no match type to attach a processor for");
        return;
    }
    if (!Engine::SceneManager::HasTemplate(type->ProcessorTemplate())) {
        Log::Error("MatchManager: no processor template \"" + type->ProcessorTemplate() + "\"");
        return;
    }
    Engine::GameObject* object = Engine::SceneManager::Instantiate(type->ProcessorTemplate(), &GetGameObject());
    _currentProcessor = object ? object->GetComponent<BaseMatchTypeProcessor>() : nullptr;
    if (!_currentProcessor) Log::Error("MatchManager: template \"" + type->ProcessorTemplate() + "\" holds no processor");
}

// ---- network callbacks

void MatchManager::Connected(Engine::Net::Connection& connection) {
    // Any process with a client half stops here, client-only or local play, so the connect flow
    // runs only on an authority without a client.
    if (MatchService::EnvironmentHasClient()) return;
    Log::Info("New connection");
    AuthorityConnectPlayerFlow(connection).Execute();
}

IPlayer* MatchManager::AuthorityPlayerOfConnection(const Engine::Net::Connection& connection) const {
    // The pointer form of any_cast yields null instead of throwing when UserData is empty or holds
    // another type, so the lookup can fall through to the record kept under the connection's id.
    if (auto* bound = std::any_cast<IPlayer*>(&connection.UserData); bound && *bound) return *bound;
    if (!AuthorityMatchPlayerManager) return nullptr;
    try {
        return AuthorityMatchPlayerManager->GetDataOfConnectionId(connection.Id()).PlayerInstance;
    } catch (const NoSuchPlayerException&) {
        return nullptr;
    }
}

void MatchManager::Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason&) {
    // On a client-only process the drop means the server is gone. Once the match has ended this
    // needs no handling, so it is ignored.
    if (MatchService::EnvironmentIsClientOnly()) {
        if (!MatchEnded()) ClientLostServer();
        return;
    }
    IPlayer* player = AuthorityPlayerOfConnection(connection);
    if (!player) {
        Log::Error("Could not find Player of connection " + std::to_string(connection.Id()) + ", " +
                   "cannot execute disconnect flow!");
        return;
    }
    // Starts as true so that a player without a record, or a match without a player manager, still
    // goes through the disconnect flow.
    bool current = true;
    if (AuthorityMatchPlayerManager) {
        try {
            // Copied before ConnectionClosed runs, so the comparison uses the slot as it stood
            // when the drop came in. If connection 7 has taken over the slot and connection 4 then
            // drops, 7 is not 4 and the disconnect flow is skipped.
            const MatchPlayerData record = AuthorityMatchPlayerManager->GetDataOfPlayer(player);
            // A connection the slot has already replaced (a reconnect, or a second connection
            // with the same secret) no longer plays it: its drop must not take the entity from
            // the connection that does.
            current = record.ConnectionId == connection.Id();
        } catch (const NoSuchPlayerException&) {
        }
        // Called for a replaced connection too, since the early return for that case comes only
        // afterwards.
        AuthorityMatchPlayerManager->ConnectionClosed(connection);
    }
    if (!current) {
        Log::Info("Connection " + std::to_string(connection.Id()) + " was replaced; its slot stays with the newer one");
        return;
    }
    PlayerDisconnectedFlow(player).Execute();
}

// Guards handlers that belong to one side only. A process that is both authority and client counts
// as having authority, so it passes when true is expected; a mismatch throws.
void MatchManager::VerifyAuhtorityMode(const std::string& eventName, bool isAuthority) const {
    const bool has = MatchService::EnvironmentHasAuthority();
    if (has == isAuthority) return;
    throw std::runtime_error("MatchManager: Got event " + eventName + " when IsAuthority=" + (has ? "True" : "False") +
                             ", " + "expected IsAuthority=" + (isAuthority ? "True" : "False"));
}

void MatchManager::OnEvent(Net::PlayerReadyForMatchEvent& event) {
    VerifyAuhtorityMode("PlayerReadyForMatchEvent", true);
    Log::Info("MatchManager: Player ready event received by server");
    // An event without a sending connection is dropped, as there would be no slot to mark and
    // nobody to send the snapshots to.
    if (Engine::Net::Connection* connection = event.RaisedBy()) AuthorityPlayerReady(*connection);
}

// Marks the sender's slot ready, then brings that one client up to date: its own player data
// first, control and shields next, the arena state last.
void MatchManager::AuthorityPlayerReady(Engine::Net::Connection& readyConnection) {
    Engine::Net::Connection* connection = &readyConnection;
    if (!AuthorityMatchPlayerManager) return;
    MatchPlayerData before;
    try {
        // The record is copied before the slot is marked ready; read afterwards, the status could
        // no longer tell a first ready event from a repeated one.
        before = AuthorityMatchPlayerManager->GetDataOfConnectionId(connection->Id());
    } catch (const NoSuchPlayerException&) {
        Log::Warning("MatchManager: ready event from a connection without a slot");
        return;
    }
    // A repeated ready event of the same connection sends nothing again: the snapshots below
    // would duplicate the arena state on that client.
    if (before.ConnectionStatus == ConnectionStatus::READY) return;
    AuthorityMatchPlayerManager->SetPlayerReadyForMatch(*connection);
    IPlayer* player = before.PlayerInstance;
    auto* layer = Layer();
    // If the record has no player entity, the personal data and control steps are skipped, but the
    // arena state below is still sent.
    if (layer && player) {
        auto data = Net::PlayerConnectionDataEvent::Create(*layer, *connection);
        data->SetPlayerId(player->Id());
        data->SetRespawnServerTime(player->AuthorityRespawnServerTime());
        data->SetIsTournament(IsTournament());
        data.Send(*layer);
    }
    if (player) {
        player->AuthoritySetReassignControlIfNeeded(*connection);
        PlayerMatchHooks::AuthorityCreateBubbleShieldEventsOnReconnect(*player);
    }
    // Without a processor no arena state is sent at all, including the entities, which do not come
    // from the processor. With one, a missing manager skips only its own snapshot.
    if (_currentProcessor) {
        if (auto* pickups = _currentProcessor->PickupsManager()) pickups->AuthoritySendLayoutToPlayer(*connection);
        ArenaMatchHooks::AuthoritySendAllEntitiesToPlayer(*connection);
        if (auto* doors = _currentProcessor->DoorsManager()) doors->AuthoritySendOpenedDoorsToPlayer(*connection);
        if (auto* crates = _currentProcessor->ArenaCratesManager()) crates->SendInitialCratesLayoutToPlayer(*connection);
    }
}

void MatchManager::OnEvent(Net::PlayerConnectedEvent& event) {
    VerifyAuhtorityMode("PlayerConnectedEvent", true);
    Log::Info("MatchManager: Player connected event received by server");
    if (Engine::Net::Connection* connection = event.RaisedBy()) AuthorityPlayerConnected(*connection);
}

// Updates the slot only. The snapshots wait for the ready event handled by AuthorityPlayerReady.
void MatchManager::AuthorityPlayerConnected(Engine::Net::Connection& connection) {
    if (!AuthorityMatchPlayerManager) return;
    try {
        AuthorityMatchPlayerManager->SetPlayerConnected(connection);
    } catch (const NoSuchPlayerException&) {
        Log::Warning("MatchManager: connected event from a connection without a slot");
    }
}

// ---- authority operations

void MatchManager::AuthorityEndMatch(std::shared_ptr<IEndMatchFlow> endMatchFlowToExecute) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("AuthorityEndMatch called by client, but why?");
        return;
    }
    // The first call decides how the match ends: a later one is logged and its flow is never
    // executed.
    if (_authorityMatchEnded) {
        Log::Error("AuthorityEndMatch was already called");
        return;
    }
    // Both flags change before the end flow runs, so AuthorityMatchFightingStarted() is already
    // false for whatever the flow calls.
    MatchFightingEnabled = false;
    _authorityMatchEnded = true;
    int currency = 0;
    // The currency is read now, before the end flow runs, whereas rank and kills are read from the
    // record after the flow has finished.
    if (MatchService::EnvironmentIsAuthorityAndClient() && LocalPlayer()) currency = LocalPlayer()->AuthorityCurrency();
    // A null flow still leaves the match marked as ended; only the end sequence and the local
    // player's result are skipped.
    if (!endMatchFlowToExecute) return;
    // The callback holds the flow so that it lives until its promise settles. It does not capture
    // this manager, which may be destroyed by then, but looks it up again through Current().
    endMatchFlowToExecute->Execute().Done([flow = endMatchFlowToExecute, currency] {
        if (!MatchService::EnvironmentIsAuthorityAndClient()) return;
        MatchManager* manager = Current();
        if (!manager || !manager->AuthorityMatchPlayerManager || !manager->LocalPlayer()) return;
        try {
            const auto record = manager->AuthorityMatchPlayerManager->GetDataOfPlayer(manager->LocalPlayer());
            if (OnLocalPlayerLastMatchData) OnLocalPlayerLastMatchData(currency, record.Rank, record.Kills);
        } catch (const NoSuchPlayerException&) {
        }
    });
}

void MatchManager::AuthoritySetMatchFightingStarted() {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("AuthoritySetMatchFightingStarted called by client, but why?");
        return;
    }
    // The layer masks and teleporters are set up before the flag and the callbacks, so a listener
    // of OnAuthorityMatchFightingEnabled finds them done and MatchFightingEnabled true.
    if (_playerEntitiesManager) _playerEntitiesManager->AuthoritySetPlayersSurfaceLayerMask();
    if (_currentProcessor)
        if (auto* crates = _currentProcessor->ArenaCratesManager()) crates->AuthoritySetPlayersSurfaceLayerMask();
    ArenaMatchHooks::AuthorityTeleportersFightingStarted();
    MatchFightingEnabled = true;
    OnAuthorityMatchFightingEnabled.Invoke();
}

void MatchManager::AuthoritySetMatchTimeValues(float matchInitStartTime, float matchFightingStartTime) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("AuthoritySetMatchTimeValues called by client, but why?");
        return;
    }
    // The fields start as an empty optional and -1, values that cannot be mistaken for a real
    // start time of 0.
    AuthorityMatchInitStartTime = matchInitStartTime;
    AuthorityMatchFightingStartTime = matchFightingStartTime;
}

// Takes the first value on a 0 to 100 scale and the second on 0 to 1, and keeps a bot that
// replaces a human no harder than the regular ones. Inputs 80 and 0.1 give 0.8 and 0.1; inputs 5
// and 0.1 give 0.05 for both.
void MatchManager::AuthoritySetBotDifficulty(float percent100, float humanReplacementBotDifficulty01) {
    BotDifficulty01 = percent100 / 100.0f;
    HumanRepalcementBotDifficulty01 = std::min(BotDifficulty01, humanReplacementBotDifficulty01);
}

bool MatchManager::IsMatchSecretBelongsToHumanPlayer(const std::string& secret) const {
    // The empty secret is refused outright, because it would otherwise match a configured player
    // whose secret is empty. Before the configuration is parsed the answer is false.
    if (!_generalMatchConfig || secret.empty()) return false;
    for (const auto& player : _generalMatchConfig->players)
        if (player.secret == secret) return true;
    return false;
}

std::string MatchManager::LocateAccountIdOfSecret(const std::string& secret) const {
    if (_generalMatchConfig && !secret.empty())
        for (const auto& player : _generalMatchConfig->players)
            if (player.secret == secret) return player.id;
    // Also reached when the secret is empty or no configuration has been parsed. The message
    // leaves the secret out, so it can be logged.
    throw NoSuchPlayerException("No configured player has that secret");
}

// Returns the team of the first configured player with this id, and throws as well when no
// configuration has been parsed yet.
int MatchManager::LocateTeamIdOfAccount(const std::string& accountId) const {
    if (_generalMatchConfig)
        for (const auto& player : _generalMatchConfig->players)
            if (player.id == accountId) return player.team_id;
    throw NoSuchPlayerException("No configured player with account id " + accountId);
}

int MatchManager::AuthorityGetCurrencyToDropWhenPlayerIsKilled(int rank) const {
    const auto* type = MatchTypeData();
    // An unknown match type is passed on as an empty ID, so the amount is still decided by
    // MatchUtils from the rank and the tournament flag.
    return MatchUtils::AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled(type ? type->ID() : std::string(), rank,
                                                                         IsTournament());
}

}  // namespace Ruvo::Match
