#pragma once
// The client's road from a matchmaking request to a connection with the dedicated match
// server: loads the character data and content, waits for the backend's "match pending start"
// and "match started", records the match, waits for the start-up's permission, shows the match
// loading screen and has the connection service connect with the server's address and the
// player's match secret. Registered with the listener registry while it runs, so the backend's
// match events reach it.
//
// A newer flow withdraws every older one that is still waiting for "match started": each
// "match started" reaches every registered flow, and a stale one (from a matchmaking that
// failed or was aborted) would otherwise connect as well. Once a flow has shown the loading
// screen, a failure no longer ends it silently: it is logged and the application resets with
// the reason, so nobody is left on the loading screen.
//
//   ConnectToRemoteServerFlow::Create(false)->Execute();
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "engine/core/Promise.h"
#include "match/net/connection/MatchNetworkService.h"

class ConnectToRemoteServerFlow : public Harlo::Quindle::Lobby::IQuindleMatchHandler,
                                  public std::enable_shared_from_this<ConnectToRemoteServerFlow> {
public:
    using ConnectToServerData = Ruvo::Match::Networking::ConnectToServerData;

    // The flow is kept alive by the set of running flows until it ends.
    static std::shared_ptr<ConnectToRemoteServerFlow> Create(bool isTournament);
    explicit ConnectToRemoteServerFlow(bool isTournament);
    ~ConnectToRemoteServerFlow() override;

    // Runs the flow once; resolves when it has ended, connected or not.
    Engine::Promise<void> Execute();

    // IQuindleMatchHandler; the operations this flow does not support throw.
    void OnMatchSearchStart(const std::string& gameTypeName) override;
    void OnMatchSearchAborted(const std::string& reason) override;
    void OnMatchSearchFailed(Harlo::Quindle::Lobby::QuindleResponseStatus status) override;
    void OnMatchPlayerJoined(const Harlo::Quindle::Lobby::PlayerJoinedEvent& evt) override;
    void OnMatchPlayerLeft(const Harlo::Quindle::Lobby::PlayerLeftEvent& evt) override;
    void OnMatchPlayerReady(const Harlo::Quindle::Lobby::PlayerReadyEvent& evt) override;
    void OnMatchAborted() override;
    void OnQuindleMatchStartRequested(const Harlo::Quindle::Lobby::MatchPendingData& response) override;
    void OnQuindleMatchStarted(const Harlo::Quindle::Lobby::MatchStartedEvent& evt) override;
    void OnQuindleMatchFinished(const Harlo::Quindle::Lobby::MatchFinishedEvent& evt) override;
    void CustomMatchStartFailed(Harlo::Quindle::Lobby::QuindleResponseStatus status) override;

    bool IsTournament() const { return _isTournament; }
    bool HasEnded() const { return _ended; }
    bool GotMatchStarted() const { return _matchStartedEvent.has_value(); }
    // The address and secret handed to the connection service (empty before).
    const ConnectToServerData& ConnectData() const { return _connectToServerData; }
    // Ends the flow where it stands: unregistered, its waits settled, its promise resolved.
    void End();
    // Flows started and not ended yet.
    static size_t RunningFlowCount();
    // An address the connection service may be given: a port 1-65535, a host and a secret.
    static bool IsValidConnectData(const ConnectToServerData& data);

private:
    Engine::Promise<void> LoadDataAndContent();
    Engine::Promise<void> Connect();
    // The connection service's connect (resolved once connected and the match manager exists).
    static Engine::Promise<void> ConnectToServer(const ConnectToServerData& data);
    void ClientSetIsTournamentOnReconnect();
    void WithdrawOlderWaitingFlows();
    void Fail(const Engine::Error& error);

    Engine::Promise<Harlo::Quindle::Lobby::MatchPendingData> _matchStartRequestedPromise;
    Engine::Promise<Harlo::Quindle::Lobby::MatchStartedEvent> _matchStartedPromise;
    std::optional<Harlo::Quindle::Lobby::MatchStartedEvent> _matchStartedEvent;
    ConnectToServerData _connectToServerData;
    bool _isTournament = false;

    Engine::Promise<void> _done;
    bool _registered = false;
    bool _ended = false;
    bool _showedLoadingScreen = false;
};
