#pragma once
// The socket.io client's connection manager (the JavaScript client's Manager): one
// Engine.IO 4 session over WebSocket to one server, shared by the namespace sockets made
// from it, with the handshake, the heartbeat and the automatic reconnection.
//
// Threading: nothing runs in the background. All I/O progresses inside Poll() (called by a
// per-frame hook of the frame loop, LoopPhase::Poll, or by the owner), on the caller's
// thread; every callback of the manager and of its sockets runs inside Poll() or inside
// the call that caused it (Connect, Disconnect, Close) - on the main thread.
//
// Heartbeat: the server pings, the client answers. The link counts as dead when no ping
// (or, before the first, the handshake) arrived within ping interval + ping timeout; only
// inbound pings re-arm that timer.
//
// Reconnection (when on): after a lost connection or a failed attempt, the next attempt
// waits reconnectionDelay * 2^n, +/- randomizationFactor, capped at reconnectionDelayMax;
// the count restarts after a successful reconnection. A manager that was Close()d never
// reconnects and cannot be reopened.
//
// Lifetime: use through std::shared_ptr. Sockets keep their manager alive; the manager
// holds its sockets weakly. Destroying the last reference drops the connection.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IdleWait.h"
#include "engine/socketio/Options.h"
#include "engine/socketio/SocketSeam.h"
#include "engine/socketio/Transport.h"
#include "engine/socketio/Types.h"
#include "engine/socketio/protocol/Backoff.h"
#include "engine/socketio/protocol/EnginePacket.h"
#include "engine/socketio/protocol/SocketPacket.h"
#include "engine/socketio/protocol/Url.h"

namespace Engine::SocketIO {

// Connection states. Every change goes through Manager::Enter, which checks it against
// the table below and does what entering the state means (opening or closing the
// transport, arming the heartbeat or the reconnection timer, resetting the backoff).
// Listeners are told after the state they announce has been entered, so they see where
// the event leads (a "close" listener already sees ReconnectWait when a retry is due).
//
//   from \ to      Idle  Opening  Open  ReconnectWait  Reconnecting  Closed
//   Idle             .      O       .         .              .          C
//   Opening         F X     .       H         F              .          C
//   Open            L X     .       .         L              .          C
//   ReconnectWait    X      .       .         .             T O         C
//   Reconnecting    F X     .       H         F              .          C
//   Closed           .      .       .         .              .          .
//
//   O Open()        H the handshake completed     T the reconnection wait is over
//   F an attempt failed (F -> Idle: reconnection off or out of attempts)
//   L the open session ended (L -> Idle: reconnection off or out of attempts)
//   X no socket wants the connection any more     C Close()
enum class ManagerState {
    Idle,           // no connection and none under way
    Opening,        // an attempt after Open(): TCP, TLS, the upgrade, the Engine.IO handshake
    Open,           // the session is up
    ReconnectWait,  // lost or failed; the next attempt is due at NextReconnectTime()
    Reconnecting,   // a reconnection attempt is under way
    Closed,         // Close(): for good
};

const char* ManagerStateName(ManagerState state);

class Manager : public std::enable_shared_from_this<Manager>, private ISocketHost {
public:
    using State = ManagerState;

    // `url`: http, https, ws or wss address of the server; its path is not used (the
    // Engine.IO endpoint is options.path), its query is sent. Throws std::invalid_argument
    // for an address it cannot use.
    static std::shared_ptr<Manager> Create(const std::string& url, ManagerOptions options = {});
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The socket of namespace `nsp` ("/" when empty; a leading "/" is added when missing).
    // While it lives, the same namespace gives the same socket (and `options` are ignored).
    std::shared_ptr<Socket> GetSocket(std::string nsp = "/", SocketOptions options = {});

    // Opens the connection when there is none (sockets call this when they connect).
    // During a reconnection wait, the attempt starts at once.
    void Open();
    // Disconnects every socket and closes for good: no reconnection, no reopening.
    void Close();
    bool IsClosed() const { return _state == State::Closed; }

    // Runs the I/O that is ready and delivers what happened; fires due timers.
    void Poll();
    // Blocks until I/O is ready, a timer is due or `maxSeconds` passed, then polls. For
    // tools, tests and benchmarks; the game never blocks.
    void PollFor(double maxSeconds);
    // What the idle wait between frames watches for this manager: its connection's socket,
    // and its next deadline (connect, heartbeat, reconnect, acknowledgement time-outs).
    void AddWaitTargets(WaitTargets& targets);

    State GetState() const { return _state; }
    bool IsOpen() const { return _state == State::Open; }
    // Waiting for, or running, a reconnection attempt.
    bool IsReconnecting() const { return _state == State::ReconnectWait || _state == State::Reconnecting; }
    // Failed attempts since the last successful (re)connection.
    int ReconnectAttempts() const { return _backoff.Attempts(); }
    // When the pending reconnection attempt is due (the clock's time), or a negative value.
    double NextReconnectTime() const { return _state == State::ReconnectWait ? _reconnectAt : -1.0; }
    // The parameters of the current session (meaningful while open).
    const EngineHandshake& Handshake() const { return _handshake; }
    const ServerUrl& Server() const { return _server; }
    const std::string& EngineUrl() const { return _engineUrl; }
    const ManagerOptions& Options() const { return _options; }
    double Now() const;

    // Listeners (several may be added). A listener that throws is logged; the rest still run.
    void OnOpen(std::function<void()> fn);
    void OnClose(std::function<void(DisconnectReason, const std::string& detail)> fn);
    // An attempt to open failed (before the handshake completed).
    void OnError(std::function<void(const std::string& error)> fn);
    void OnPing(std::function<void()> fn);
    void OnReconnectAttempt(std::function<void(int attempt)> fn);
    void OnReconnect(std::function<void(int attempts)> fn);
    void OnReconnectError(std::function<void(const std::string& error)> fn);
    void OnReconnectFailed(std::function<void()> fn);

private:
    Manager(ServerUrl server, ManagerOptions options);

    // The one place the state changes (see the table above).
    void Enter(State next);
    // Where a lost session or a failed attempt leads: the next reconnection wait, or Idle
    // when reconnection is off (`retry` false) or out of attempts (`gaveUp` set).
    State AfterFailure(bool retry, bool& gaveUp) const;
    void StartConnection();
    void StopConnection();

    void HandleTransportEvent(TransportEvent& event);
    void HandleEngineText(const std::string& frame);
    void HandleHandshake(const std::string& json);
    void HandleSocketPacket(SocketPacket&& packet);
    void CheckTimers(double now);
    // The open session ended; `intentional`: closed by this side, so no reconnection.
    void SessionEnded(DisconnectReason reason, const std::string& detail, bool intentional = false);
    // An attempt to open ended before the handshake.
    void AttemptFailed(const std::string& error);
    void StartReconnectAttempt();
    void Malformed(const std::string& what);
    std::vector<std::shared_ptr<Socket>> LiveSockets();
    // The time to the next deadline of the manager or its sockets, at most `maxSeconds`.
    double NextDeadlineWithin(double maxSeconds);
    void LogInfo(const std::string& text) const;
    void LogDebug(const std::string& text) const;
    void LogWarning(const std::string& text) const;

    // ISocketHost
    SendResult SendPacket(const SocketPacket& packet) override;
    void ForgetSocket(const std::string& nsp, const Socket* socket) override;
    void CloseIfIdle() override;

    template <class List, class... A>
    void Fire(const List& listeners, const char* what, const A&... args);

    ServerUrl _server;
    ManagerOptions _options;
    const IClock* _clock = nullptr;  // options.clock, or the default chosen at construction
    std::string _engineUrl;
    std::unique_ptr<ITransport> _transport;
    uint64_t _connection = 0;  // the transport connection id of the current attempt/session
    State _state = State::Idle;
    EngineHandshake _handshake;
    SocketPacketDecoder _decoder;
    double _openDeadline = 0.0;   // Opening, Reconnecting
    double _pingDeadline = 0.0;   // Open
    double _reconnectAt = 0.0;    // ReconnectWait
    bool _inPoll = false;         // re-entrancy guard of Poll (not part of the state)
    Backoff _backoff;
    uint64_t _hook = 0;
    uint64_t _waitSource = 0;
    std::map<std::string, std::weak_ptr<Socket>> _sockets;

    std::vector<std::function<void()>> _onOpen;
    std::vector<std::function<void(DisconnectReason, const std::string&)>> _onClose;
    std::vector<std::function<void(const std::string&)>> _onError;
    std::vector<std::function<void()>> _onPing;
    std::vector<std::function<void(int)>> _onReconnectAttempt;
    std::vector<std::function<void(int)>> _onReconnect;
    std::vector<std::function<void(const std::string&)>> _onReconnectError;
    std::vector<std::function<void()>> _onReconnectFailed;
};

}  // namespace Engine::SocketIO
