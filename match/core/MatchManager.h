#pragma once
// The one component of the match scene that runs a match, on the authority, on each client and
// in local play. When it starts it registers with the match service and starts the authority
// half, the client half or both, by the match environment. It holds the match's managers, the
// parsed configuration (authority), the attached processor, the match clock values, the ended
// flags and the bot difficulty, and it is the match's global listener of the network layer.
//
// The authority half is defined in MatchManager.cpp (and MatchManagerQueries.cpp for the
// questions every match class asks); the client half lives in its own source file. Main
// thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contracts/match/IMatchManager.h"
#include "contracts/match/IMatchManagerArenaQueries.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/core/Handle.h"
#include "match/core/AuthorityMatchPlayerManager.h"
#include "match/core/MatchPingAnalyticsManager.h"
#include "match/core/config/AbstractMatchConfig.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Match {

class BaseMatchTypeProcessor;
class IEndMatchFlow;
class MatchTeamsManager;
class PlayerEntitiesManager;
class IPlayer;
class IMatchEffectsManager;

// On a client: when the fight starts, in server time.
struct ClientSideGameStartData {
    float GameStartTime = 0.0f;
};

class MatchManager : public Net::GlobalEventListener, public IMatchManager, public IMatchManagerArenaQueries {
public:
    static constexpr int LOCAL_PLAY_CREATING_ASSETS_GRACE_PERIOD = 2;
    static constexpr float CLIENT_DELAY_BEFORE_EXITING_MATCH = 3.5f;
    static constexpr float DEFAULT_BOT_DIFFICULTY = 0.31337f;
    static constexpr float DEFAULT_HUMAN_REPLACEMENT_BOT_DIFFICULTY = 0.1f;
    static constexpr float StormRadiusShaderValue = 500.0f;

    // The template name of the processor of a match type (MatchTypeData's processor template)
    // is instantiated as a child of the manager's object.

    // The match service's manager as a MatchManager (null when none).
    static MatchManager* Current();
    // Local play: the end flow hands the end to the client half directly (the client half
    // installs its LocalPlayMatchEnded here).
    static inline std::function<void(MatchManager&, int winningTeamId)> OnLocalPlayMatchEnded;
    // Local play: LocalPlayManager.SetLocalPlayerLastMatchData(coins, rank, kills) (installed by
    // local play).
    static inline std::function<void(int collectedRuvoCoins, int rank, int kills)> OnLocalPlayerLastMatchData;
    // A client-only process: the last started match type and arena layout seed of the match
    // context (the client side installs them).
    static inline std::function<std::string()> LastStartedMatchTypeId = [] { return std::string(); };
    static inline std::function<int()> LastArenaLayoutSeed = [] { return 0; };

    // ---- engine lifecycle
    void Start() override;
    void OnDestroy() override;

    // ---- network layer callbacks
    void Connected(Engine::Net::Connection& connection) override;
    void Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason& reason) override;
    // Authority handlers.
    void OnEvent(Net::PlayerReadyForMatchEvent& event) override;
    void OnEvent(Net::PlayerConnectedEvent& event) override;
    using Net::GlobalEventListener::OnEvent;
    // What the two authority handlers do for the sending connection.
    void AuthorityPlayerReady(Engine::Net::Connection& connection);
    void AuthorityPlayerConnected(Engine::Net::Connection& connection);
    // Client handlers (the client half's source file).
    void OnEvent(Net::PlayerConnectionDataEvent& event) override;
    void OnEvent(Net::MatchFightingStartedEvent& event) override;
    void OnEvent(Net::MatchEndedEvent& event) override;

    // ---- authority operations (ClientOnly: only the error line)
    void AuthorityEndMatch(std::shared_ptr<IEndMatchFlow> endMatchFlowToExecute);
    void AuthoritySetMatchFightingStarted();
    void AuthoritySetMatchTimeValues(float matchInitStartTime, float matchFightingStartTime);
    // Other authority operations (no environment check).
    void AuthoritySetBotDifficulty(float percent100, float humanReplacementBotDifficulty01);
    void AuthoritySetWaitingForPlayersToJoinIsOver() { AuthorityWaitingForPlayersToJoin = false; }
    bool IsMatchSecretBelongsToHumanPlayer(const std::string& secret) const;
    // NoSuchPlayerException when no configured player has it.
    std::string LocateAccountIdOfSecret(const std::string& secret) const;
    int LocateTeamIdOfAccount(const std::string& accountId) const;
    int AuthorityGetCurrencyToDropWhenPlayerIsKilled(int rank) const;
    // Attaches the match type's processor (authority initialisation; a client-only process
    // attaches its own copy in the client initialisation).
    void ClientAndAuthorityAddProcessor();
    // The connection's player entity: its user data, else its record's entity; null when none.
    IPlayer* AuthorityPlayerOfConnection(const Engine::Net::Connection& connection) const;

    // ---- client operations (the client half's source file)
    void ClientInitializeMatch();
    void HandleClientGotMatchResults();
    void LocalPlayMatchEnded(int winningTeamId);
    void ActivateSpectateMode();
    void ExitSpectateMode();
    void ManualQuitMatch();
    void QuindleQuitMatch();
    void RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason reason);
    void ClientSetIsTournament(bool isTournament);
    void ClientSetIsTournamentOnReconnect(bool isTournament);
    void PlayEndMatchClip(bool isWinner);
    // The server went away during the match (a client-only process).
    void ClientLostServer();
    // Forwards a scene load's progress to the main loading screen.
    static void OnSceneLoadProgressChanged(float progress);
    // The network layer's server time (0 without a running layer) and whether the match's
    // network session is up (a client connected, or the local host running).
    double ClientServerTime() const;
    bool ClientNetworkConnected() const;
    bool ClientMatchRemoved() const { return _clientMatchRemoved; }
    float ClientExitMatchMinTime() const { return _clientExitMatchMinTime; }

    // ---- questions about the match
    const AbstractMatchConfig* GeneralMatchConfig() const;
    const ::Ruvo::Data::MatchTypeData* MatchTypeData() const;
    bool IsTeamsMatch() const override;
    bool IsCaptureCoinMatch() const;
    bool IsBaseBustersMatch() const;
    bool IsQuickAndDirtyMatch() const;
    bool IsTerritoryControlMatch() const;
    bool IsCointRushMatch() const;
    bool IsRespawnMatch() const;
    bool ArePlayersInvincibleWhenMatchStarts() const;
    bool RandomizePlayerSpawnPoints() const override { return !IsCaptureCoinMatch(); }
    bool IsSpectatableMatch() const { return !IsCaptureCoinMatch() && !IsBaseBustersMatch(); }
    bool MatchHasPickups() const;
    bool MatchHasCrates() const;
    bool IsTournamentAuthority() const;
    bool IsTournament() const { return IsTournamentAuthority() || IsTournamentClient; }
    int CurrentArenaLayoutSeed() const;
    bool MatchEnded() const override;
    bool AuthorityMatchFightingStarted() const override { return MatchFightingEnabled && !_authorityMatchEnded; }
    // ---- IMatchManagerArenaQueries (with the two above)
    bool IsTournamentMatch() const override { return IsTournament(); }
    double FightingStartServerTime() const override { return AuthorityMatchFightingStartTime; }
    float ElapsedTimeInMatch() const;
    const IPlayer* LocalPlayer() const override;
    int LocalPlayerTeamId() const;
    // The network layer of the match (null when none runs).
    Engine::Net::NetworkLayer* Layer() const;

    // The scene-wired managers.
    Match::PlayerEntitiesManager* PlayerEntitiesManager() const { return _playerEntitiesManager; }
    MatchTeamsManager* TeamsManager() const { return _teamsManager; }
    Engine::Component* MatchCamera() const { return _matchCamera; }
    Engine::Component* DestructiblesManager() const { return _destructablesManager; }
    Engine::Component* PlayersInvincibilityManager() const { return _playersInvincibilityManager; }
    // The match's client effects (the presentation's; none on a headless process).
    IMatchEffectsManager* MatchEffectsManager() const { return _matchEffectsManager; }
    void SetMatchEffectsManager(IMatchEffectsManager* effects) { _matchEffectsManager = effects; }
    Engine::Component* PlayerTeleportManager() const { return _playerTeleportManager; }
    Engine::Component* PlayerEventsManager() const { return _playerEventsManager; }
    Engine::Component* AttackEventsManager() const { return _attackEventsManager; }
    Engine::Component* NonePlayerEntitiesManager() const { return _nonePlayerEntitiesManager; }
    // The match scene wires its managers (and tests their doubles).
    void WireManagers(Match::PlayerEntitiesManager* playerEntities, MatchTeamsManager* teams);
    // The scene's match camera (the presentation's; none on a headless client).
    void SetMatchCamera(Engine::Component* camera) { _matchCamera = camera; }

    // ---- IMatchManager
    Engine::Component& ManagerComponent() override { return *this; }
    IMatchTypeProcessor* CurrentProcessor() const override;
    BaseMatchTypeProcessor* Processor() const { return _currentProcessor; }
    bool TeamsClientInitialized() const override;
    bool TeamsAuthorityInitialized() const override;
    IPlayerEntitiesManager* PlayerEntities() override;

    // ---- tunable times (scene values)
    float WaitForPlayersTimeout() const { return _waitForPlayersTimeout; }
    void SetWaitForPlayersTimeout(float seconds) { _waitForPlayersTimeout = seconds; }
    void SetTimeToWaitAfterAllPlayersWereCreated(float seconds) { _timeToWaitAfterAllPlayersWereCreated = seconds; }
    void SetMatchStartCountdownTime(float seconds) { _matchStartCountdownTime = seconds; }
    float MatchStartCountdownTime() const { return _matchStartCountdownTime; }
    // Longest wait for the arena skin seeds before the match goes on with seed 0.
    static inline float ArenaSkinSeedsDeadlineSeconds = 10.0f;

    // ---- properties over fields
    bool IsSpectateMode = false;
    std::string MatchUITemplate;  // the in-match UI template (client)
    std::string WinMatchAudioClip, LossMatchAudioClip;
    Engine::Component* MatchUI = nullptr;  // the instantiated in-match UI (client)
    // MatchUI while its object lives, else none (and MatchUI is cleared): the UI can go before
    // the manager (a match left over a lost server, then an application reset).
    Engine::Component* LiveMatchUI();
    std::unique_ptr<Match::AuthorityMatchPlayerManager> AuthorityMatchPlayerManager;
    std::optional<float> AuthorityMatchInitStartTime;
    float AuthorityMatchFightingStartTime = -1.0f;
    bool DidAuthorityFlowStart = false;
    bool MatchFightingEnabled = false;
    float BotDifficulty01 = DEFAULT_BOT_DIFFICULTY;
    float HumanRepalcementBotDifficulty01 = DEFAULT_HUMAN_REPLACEMENT_BOT_DIFFICULTY;
    std::optional<ClientSideGameStartData> ClientGameStartData;
    bool AuthorityWaitingForPlayersToJoin = true;
    bool IsTournamentClient = false;
    Engine::CallbackList<> OnAuthorityMatchFightingEnabled;

private:
    Engine::Routine AuthorityInitializeMatch();
    // The client half's steps.
    void ClientOnlyFlow();
    // Adds and starts the ping analytics when the client settings switch them on.
    void ActivatePingAnalytics();
    void LocalPlayClientFlow();
    void LocalPlaySendInitialArenaData();
    void MatchEndedSub(int winningTeamId);
    void RemoveMatchClearAssets(RemoveMatchReason reason);
    void RemoveMatchLoadNextSceneBundle(RemoveMatchReason reason);
    void ClientFlowFailed(const std::string& step, const Engine::Error& error);
    void SetStatus(const std::string& status) const;
    void VerifyAuhtorityMode(const std::string& eventName, bool isAuthority) const;

    // Scene-wired references.
    Match::PlayerEntitiesManager* _playerEntitiesManager = nullptr;
    Engine::Component* _matchCamera = nullptr;
    Engine::Component* _destructablesManager = nullptr;
    Engine::Component* _playersInvincibilityManager = nullptr;
    IMatchEffectsManager* _matchEffectsManager = nullptr;
    Engine::Component* _playerTeleportManager = nullptr;
    Engine::Component* _playerEventsManager = nullptr;
    Engine::Component* _attackEventsManager = nullptr;
    MatchTeamsManager* _teamsManager = nullptr;
    Engine::Component* _nonePlayerEntitiesManager = nullptr;
    float _waitForPlayersTimeout = 20.0f;
    float _timeToWaitAfterAllPlayersWereCreated = 1.0f;
    float _matchStartCountdownTime = 5.0f;

    BaseMatchTypeProcessor* _currentProcessor = nullptr;
    std::optional<AbstractMatchConfig> _generalMatchConfig;
    bool _authorityMatchEnded = false;
    bool _clientMatchEnded = false;
    mutable const ::Ruvo::Data::MatchTypeData* _matchTypeData = nullptr;
    bool _clientMatchFightingStartedReceived = false;
    float _clientExitMatchMinTime = 0.0f;
    bool _clientMatchRemoved = false;
    Engine::Component* _matchUIKnown = nullptr;  // the MatchUI _matchUIHandle was taken from
    Engine::Handle<Engine::Component> _matchUIHandle;
    Engine::Handle<Ruvo::Analytics::MatchPingAnalyticsManager> _clientPingAnalyticsManager;
    // Set while this client takes its own match down: the layer's disconnect on the way is ours.
    bool _clientLeavingMatch = false;
};

}  // namespace Ruvo::Match
