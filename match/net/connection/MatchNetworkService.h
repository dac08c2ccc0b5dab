#pragma once
// The one place that starts and stops the match's network layer. Here, the hosting side: on
// the dedicated server LaunchNetwork starts the layer as the match host on the command line's
// port, and StartQuindleServer, once the backend has sent the match configuration, starts the
// host's match scene (whose manager takes the configuration from the match service) and runs
// the server launch routine that watches the layer until the match manager is active.
// One instance for the whole run, kept across scene changes. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/net/connection/NetworkStateType.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

namespace Ruvo::Match::Networking {

class MatchNetworkService : public Ruvo::Match::Net::GlobalEventListener {
public:
    static constexpr const char* MatchSceneName = "Match";
    static constexpr int ServerLaunchRetries = 3;
    static constexpr int ServerLaunchPolls = 7;
    static constexpr float ServerLaunchPollSeconds = 2.0f;

    static MatchNetworkService* Instance() { return _instance.Get(); }
    // A new persistent object "MatchNetworkService" with the service (the one instance).
    static MatchNetworkService* CreateNew();

    // Starts the layer as the match host at `port`, with the scene "Match": on the loopback
    // address when `hostname` is "127.0.0.1" (local play), else on every IPv4 address.
    // Returns whether the layer started.
    bool LaunchNetwork(const std::string& hostname, int port);
    // Starts the server launch routine on the service.
    void StartQuindleServer();

    NetworkStateType PackageState() const { return _packageState; }
    // The layer (none before the first launch).
    Engine::Net::NetworkLayer* Layer() const { return _layer.get(); }
    void TryShutdown();

    // Layer callbacks.
    void StartDone() override;
    void StartFailed(const Engine::Net::DisconnectReason& reason) override;

    void Start() override;
    void OnDestroy() override;

    // Tests: the settings of layers made from now on.
    static inline Engine::Net::NetSettings LayerSettings;

private:
    Engine::Routine ServerLaunchRoutine();
    void StartMatchScene();

    static inline Engine::Handle<MatchNetworkService> _instance;
    NetworkStateType _packageState = NetworkStateType::None;
    bool _immediatelyAbortServerStartup = false;
    double _nextAbortTime = -1.0;
    std::unique_ptr<Engine::Net::NetworkLayer> _layer;
    std::unique_ptr<Engine::Net::FrameLoopDriver> _driver;
    Ruvo::Match::Net::NetworkTokenRegistrer* _tokenRegistrer = nullptr;
};

}  // namespace Ruvo::Match::Networking
