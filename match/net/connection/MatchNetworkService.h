#pragma once
// The one place that starts and stops the match's network layer. Here, the hosting side: on
// the dedicated server LaunchNetwork starts the layer as the match host on the command line's
// port and the start-up chain starts the host's match scene ahead (StartMatchSceneAhead), whose
// manager takes the configuration from the match service when the backend has sent it; then
// StartQuindleServer runs the server launch routine that watches the layer until the match
// manager is active (local play's routine starts the scene itself).
// One instance for the whole run, kept across scene changes. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/net/connection/NetworkStateType.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

namespace Ruvo::Match::Networking {

// Where a client connects: the match server and this player's match secret (never logged).
struct ConnectToServerData {
    std::string hostname;
    int port = 0;
    std::string secret;
};

class MatchNetworkService : public Ruvo::Match::Net::GlobalEventListener {
public:
    static constexpr const char* MatchSceneName = "Match";
    static constexpr int ServerLaunchRetries = 3;
    static constexpr int ServerLaunchPolls = 7;
    static constexpr float ServerLaunchPollSeconds = 2.0f;

    static MatchNetworkService* Instance() { return _instance.Get(); }
    // A new persistent object "MatchNetworkService" with the service (the one instance).
    static MatchNetworkService* CreateNew();

    // Starts the layer as the match host at `port` with the scene "Match": on every IPv4
    // address for a dedicated server, on loopback only for local play (no one else may join a
    // phone's own match). `hostname` is not used. Returns whether the layer started.
    bool LaunchNetwork(const std::string& hostname, int port);
    // The address the host binds in the current match environment.
    static std::string HostBindAddress();

    // ---- client
    static constexpr float MAX_CONNECTION_ABORT_TIME = 20.0f;
    static constexpr float ClientStartAttemptSeconds = 3.0f;
    // The client setting "match_connect_timeout" when above 0, else 20 s.
    static float MatchConnectionAbortTimeout();
    // Connects as a client with a connect token carrying `data.secret`; resolves once connected
    // and a match manager exists. Not done within MatchConnectionAbortTimeout: the application
    // resets with the pop-up "Restart required!" / "Timeout trying to connect" and the promise
    // rejects with "Timeout trying to connect".
    Engine::Promise<void> ConnectToRemoteServerInternal(const ConnectToServerData& data);
    // The match the client last joined, for ReconnectToLastMatch.
    void SetLastMatchStarted(const ConnectToServerData& data) { _lastMatchStarted = data; }
    const std::optional<ConnectToServerData>& LastMatchStarted() const { return _lastMatchStarted; }
    // Connects again to the recorded match (host, port, secret) through the connect routine;
    // fails with "No last match defined, cannot reconnect" when none was recorded.
    Engine::Promise<void> ReconnectToLastMatch();
    void CancelConnectTimeout() { _nextAbortTime = -1.0; }
    double NextAbortTime() const { return _nextAbortTime; }
    // The client's character index and name in the connect token (the account installs them).
    static inline std::function<int()> ConnectTokenRuvanIndex = [] { return 0; };
    static inline std::function<std::string()> ConnectTokenPlayerName = [] { return std::string(); };
    // Starts the server launch routine on the service. A host that is not also a client (the
    // dedicated server) plays one match in its life: once its match server has been started,
    // a further start is refused with an error line (SecondMatchRefusedText) and answers false;
    // the running match goes on untouched.
    bool StartQuindleServer();
    static constexpr const char* SecondMatchRefusedText =
        "This server has started its match already: no second match starts";
    // Starts the host's match scene before the match configuration has come: its manager gets
    // ready meanwhile and takes the configuration as soon as the match service has it. The
    // server launch routine then starts no scene of its own. False when no match scene is
    // registered or, on the dedicated server, one was started before.
    bool StartMatchSceneAhead();
    // The host's match scene has been started (ahead, or by the server launch routine).
    bool MatchSceneStarted() const { return _matchSceneStarted; }
    // StartQuindleServer has started the match server (on the dedicated server, its one match).
    bool MatchServerStarted() const { return _matchServerStarted; }

    NetworkStateType PackageState() const { return _packageState; }
    // The layer (none before the first launch).
    Engine::Net::NetworkLayer* Layer() const { return _layer.get(); }
    void TryShutdown();

    // Layer callbacks.
    void StartDone() override;
    void Update() override;
    void StartFailed(const Engine::Net::DisconnectReason& reason) override;
    // A client joined to a match server loads the server's match scene.
    void SceneLoadRequested(const std::string& sceneName) override;

    // ---- the server's welcome and its announcements of the match's players (client)
    // One announced player, as every player-connect listener was told it.
    struct AnnouncedPlayer {
        int playerId = 0;
        int ruvanIndex = 0;
        int teamId = 0;
        std::string playerName;
        std::string skinId;
        bool operator==(const AnnouncedPlayer&) const = default;
    };
    static constexpr int TeamIdNotSet = -1;
    // The welcome's team id goes to every IPlayerConnectListener (LocalClientConnectionAck);
    // each announced player's five values too (PlayerRuvanInfoReceived). Both are kept for
    // the match's screens, until the next connect attempt starts.
    void OnEvent(Ruvo::Match::Net::LocalClientConnectionReceivedEvent& event) override;
    void OnEvent(Ruvo::Match::Net::PlayerRuvanInfoEvent& event) override;
    using Ruvo::Match::Net::GlobalEventListener::OnEvent;
    int LocalTeamId() const { return _localTeamId; }
    // In the order announced; a player announced again (a reconnection) replaces its entry.
    const std::vector<AnnouncedPlayer>& AnnouncedPlayers() const { return _announcedPlayers; }

    void Start() override;
    void OnDestroy() override;

    // Tests: the settings of layers made from now on.
    static inline Engine::Net::NetSettings LayerSettings;
    // Runs once on the layer the service makes, before it starts (the match's composition
    // installs the player entities' set-up here).
    static inline std::function<void(Engine::Net::NetworkLayer&)> OnLayerMade = [](Engine::Net::NetworkLayer&) {};
    // Raised just before the service destroys its layer (the service's own end: the layer is
    // made once and never replaced).
    static inline std::function<void(Engine::Net::NetworkLayer&)> OnLayerGoing = [](Engine::Net::NetworkLayer&) {};

private:
    // Makes the layer when there is none yet (the host's launch and the client's connect).
    void EnsureLayer();
    Engine::Routine ServerLaunchRoutine();
    Engine::Routine ConnectRoutine(ConnectToServerData data, Engine::Promise<void> done);
    // Starts loading the host's match scene; false when none is registered or, on a host
    // that plays one match, when it was started before.
    bool StartMatchScene();
    bool RefusesSecondMatch() const;
    bool RefusesSecondScene() const;

    static inline Engine::Handle<MatchNetworkService> _instance;
    NetworkStateType _packageState = NetworkStateType::None;
    bool _immediatelyAbortServerStartup = false;
    bool _matchSceneStarted = false;
    // Started by StartMatchSceneAhead and not yet taken by a server launch routine.
    bool _matchSceneAhead = false;
    bool _matchServerStarted = false;
    double _nextAbortTime = -1.0;
    std::unique_ptr<Engine::Net::NetworkLayer> _layer;
    std::unique_ptr<Engine::Net::FrameLoopDriver> _driver;
    Ruvo::Match::Net::NetworkTokenRegistrer* _tokenRegistrer = nullptr;
    std::optional<ConnectToServerData> _lastMatchStarted;
    // The promise of the running connect attempt; none before the first.
    std::optional<Engine::Promise<void>> _pendingConnect;
    Engine::RoutineHandle _connectRoutine;
    int _localTeamId = TeamIdNotSet;
    std::vector<AnnouncedPlayer> _announcedPlayers;
};

}  // namespace Ruvo::Match::Networking
