/*
 * Keeps one connection to a socket.io server going for a set of namespace sockets, driven by
 * polling. Poll() takes events from the transport: text goes through HandleEngineText, binary
 * frames go to the packet decoder, and a completed packet goes to the socket registered for its
 * namespace. Trouble ends in SessionEnded when the session was up and in AttemptFailed when it was
 * not. Both ask AfterFailure for the next state, pass it to Enter, and only then tell listeners
 * and sockets. A callback may change the state again, so follow-up events are sent only after
 * another look at _state.
 */
#include "engine/socketio/Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/IdleWait.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/socketio/Socket.h"
#include "engine/socketio/ws/WebSocketTransport.h"

namespace Engine::SocketIO {

const char* DisconnectReasonText(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::ServerDisconnect: return "io server disconnect";
        case DisconnectReason::ClientDisconnect: return "io client disconnect";
        case DisconnectReason::PingTimeout: return "ping timeout";
        case DisconnectReason::TransportClose: return "transport close";
        case DisconnectReason::TransportError: return "transport error";
        case DisconnectReason::ParseError: return "parse error";
    }
    // The switch has no default, so a compiler can warn when an enumerator is added without a
    // text. This line serves values outside the enum.
    return "?";
}

const char* AckStatusText(AckStatus status) {
    switch (status) {
        case AckStatus::Ok: return "ok";
        case AckStatus::Timeout: return "timeout";
        case AckStatus::Disconnected: return "disconnected";
        case AckStatus::Refused: return "refused";
    }
    return "?";
}

namespace {

// Fixed to milliseconds for the log: 1.5 gives "1.500 s".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", s);
    return buf;
}

// The engine's unscaled real time as an IClock.
class RuntimeClock final : public IClock {
public:
    static const RuntimeClock& Instance() {
        static const RuntimeClock clock;
        return clock;
    }
    double NowSeconds() const override { return Time::RealtimeSinceStartup(); }
};

// The manager keeps only a raw pointer to its clock, so the default clocks are statics that
// outlive the call that picks them.
const SteadyClock& SteadyDefault() {
    static const SteadyClock clock;
    return clock;
}

// Gives each namespace one spelling, since the result is the key in _sockets: "" becomes "/",
// "chat" becomes "/chat", and "/chat" stays as it is. Without this, "chat" and "/chat" would get
// two sockets.
std::string NormalizeNamespace(const std::string& nsp) {
    if (nsp.empty()) return "/";
    if (nsp.front() == '/') return nsp;
    return "/" + nsp;
}

}  // namespace

const char* ManagerStateName(ManagerState state) {
    switch (state) {
        case ManagerState::Idle: return "idle";
        case ManagerState::Opening: return "opening";
        case ManagerState::Open: return "open";
        case ManagerState::ReconnectWait: return "waiting to reconnect";
        case ManagerState::Reconnecting: return "reconnecting";
        case ManagerState::Closed: return "closed";
    }
    return "?";
}

// Registration happens here and not in the constructor because the hooks need a weak_ptr, which
// exists only once a shared_ptr owns the manager. The hooks hold it weakly so that the frame loop
// does not keep the manager alive, and the lock keeps it alive during the call. Without
// pollFromFrameLoop or a Runtime, the owner has to call Poll() or PollFor().
std::shared_ptr<Manager> Manager::Create(const std::string& url, ManagerOptions options) {
    ServerUrl server;
    std::string error;
    if (!ParseServerUrl(url, server, error))
        throw std::invalid_argument("SocketIO: cannot use the address '" + url + "': " + error);
    std::shared_ptr<Manager> m(new Manager(std::move(server), std::move(options)));
    if (m->_options.pollFromFrameLoop && Runtime::Exists()) {
        std::weak_ptr<Manager> weak = m;
        m->_hook = FrameLoop::AddHook(LoopPhase::Poll, "socketio", [weak] {
            if (auto self = weak.lock()) self->Poll();
        });
        m->_waitSource = IdleWait::AddSource("socketio", [weak](WaitTargets& targets) {
            if (auto self = weak.lock()) self->AddWaitTargets(targets);
        });
    }
    return m;
}

// _backoff reads the member _options, not the parameter, which has been moved from by then. This
// relies on _options being declared before _backoff in the class, as members are initialised in
// declaration order.
Manager::Manager(ServerUrl server, ManagerOptions options)
    : _server(std::move(server)),
      _options(std::move(options)),
      _backoff(_options.reconnectionDelaySeconds, _options.reconnectionDelayMaxSeconds, 2.0,
               _options.randomizationFactor) {
    // The clock is chosen once, so every deadline of this manager is on one time base.
    if (_options.clock) _clock = _options.clock;
    else if (Runtime::Exists()) _clock = &RuntimeClock::Instance();
    else _clock = &SteadyDefault();  // a tool without an engine loop
    if (!_options.random) {
        // The generator sits behind a shared_ptr because a std::function must be copyable; copies
        // of the function then draw from one sequence. The values lie in [0, 1).
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        _options.random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
    if (!_options.transportFactory) _options.transportFactory = [] { return CreateWebSocketTransport(); };
    _transport = _options.transportFactory();
    if (!_transport) throw std::invalid_argument("SocketIO: the transport factory made no transport");
    _engineUrl = BuildEngineUrl(_server, _options.path, _options.query);
}

// Goes straight to the transport without Enter or Fire, so no listener hears of it and no
// Disconnect packets are sent to the server. Call Close() first when that matters.
Manager::~Manager() {
    if (_hook) FrameLoop::RemoveHook(_hook);
    if (_waitSource) IdleWait::RemoveSource(_waitSource);
    if (_transport) _transport->Close();
}

double Manager::Now() const { return _clock->NowSeconds(); }

void Manager::LogInfo(const std::string& text) const { Log::Info(_options.logName + ": " + text); }
void Manager::LogDebug(const std::string& text) const { Log::Debug(_options.logName + ": " + text); }
void Manager::LogWarning(const std::string& text) const { Log::Warning(_options.logName + ": " + text); }

// The loop walks a copy, so a listener added while it runs is first called at the next event of
// that kind. The copy also keeps a running function alive if the original list reallocates.
template <class List, class... A>
void Manager::Fire(const List& listeners, const char* what, const A&... args) {
    if (listeners.empty()) return;
    // Copy: a listener may add listeners.
    auto copy = listeners;
    const std::string context = _options.logName + ": " + what + " listener threw";
    for (auto& fn : copy) GuardedCall(context, [&] { fn(args...); });
}

// Listeners are only ever appended and live as long as the manager. One that captures a shared_ptr
// to this manager forms a cycle, and the destructor would then never run; capture a weak_ptr
// instead.
void Manager::OnOpen(std::function<void()> fn) { _onOpen.push_back(std::move(fn)); }
void Manager::OnClose(std::function<void(DisconnectReason, const std::string&)> fn) { _onClose.push_back(std::move(fn)); }
void Manager::OnError(std::function<void(const std::string&)> fn) { _onError.push_back(std::move(fn)); }
void Manager::OnPing(std::function<void()> fn) { _onPing.push_back(std::move(fn)); }
void Manager::OnReconnectAttempt(std::function<void(int)> fn) { _onReconnectAttempt.push_back(std::move(fn)); }
void Manager::OnReconnect(std::function<void(int)> fn) { _onReconnect.push_back(std::move(fn)); }
void Manager::OnReconnectError(std::function<void(const std::string&)> fn) { _onReconnectError.push_back(std::move(fn)); }
void Manager::OnReconnectFailed(std::function<void()> fn) { _onReconnectFailed.push_back(std::move(fn)); }

std::shared_ptr<Socket> Manager::GetSocket(std::string nsp, SocketOptions options) {
    nsp = NormalizeNamespace(nsp);
    if (auto it = _sockets.find(nsp); it != _sockets.end())
        if (auto existing = it->second.lock()) return existing;
    // Read before `options` is moved into the socket on the next line.
    const bool autoConnect = options.autoConnect;
    auto socket = std::make_shared<Socket>(shared_from_this(), static_cast<ISocketHost&>(*this), nsp, std::move(options));
    // Registered before Connect(), so that the socket is already found by LiveSockets() and
    // HandleSocketPacket() when connecting causes events. This also overwrites an expired entry of
    // the same namespace. On a closed manager the socket is still made, but not connected.
    _sockets[nsp] = socket;
    if (autoConnect && !IsClosed()) socket->Connect();
    return socket;
}

// Returns strong references, so callers can run callbacks while looping: a socket released by a
// callback survives until the loop is done, and changes to _sockets do not disturb the iteration.
// Expired entries are removed on the way.
std::vector<std::shared_ptr<Socket>> Manager::LiveSockets() {
    std::vector<std::shared_ptr<Socket>> out;
    out.reserve(_sockets.size());
    for (auto it = _sockets.begin(); it != _sockets.end();) {
        if (auto s = it->second.lock()) {
            out.push_back(std::move(s));
            ++it;
        } else {
            it = _sockets.erase(it);
        }
    }
    return out;
}

void Manager::ForgetSocket(const std::string& nsp, const Socket* socket) {
    auto it = _sockets.find(nsp);
    if (it == _sockets.end()) return;
    auto live = it->second.lock();
    // The pointer is compared because the namespace may by now belong to a newer socket, whose
    // entry must stay. An expired entry is removed whichever socket asks.
    if (!live || live.get() == socket) _sockets.erase(it);
}

// ---- the state machine -----------------------------------------------------------------

namespace {

// kAllowed[from][to], in the order of ManagerState (see the table in Manager.h).
constexpr bool kAllowed[6][6] = {
    //            Idle   Opening Open   Wait   Reconn Closed
    /* Idle    */ {false, true,  false, false, false, true},
    /* Opening */ {true,  false, true,  true,  false, true},
    /* Open    */ {true,  false, false, true,  false, true},
    /* Wait    */ {true,  false, false, false, true,  true},
    /* Reconn  */ {true,  false, true,  true,  false, true},
    /* Closed  */ {false, false, false, false, false, false},
};

// The states between StartConnection() and StopConnection(). Enter uses this to decide whether
// leaving a state has a connection to shut down.
bool HasConnection(ManagerState s) {
    return s == ManagerState::Opening || s == ManagerState::Open || s == ManagerState::Reconnecting;
}

}  // namespace

// Checks first, so a refused transition throws with the state unchanged: Idle to Open, for
// example, reads kAllowed[0][2], which is false. The old connection is then stopped before the new
// state's work begins. No listeners are called from here; the callers do that once Enter has
// returned and the state is consistent.
void Manager::Enter(State next) {
    const State from = _state;
    if (!kAllowed[static_cast<int>(from)][static_cast<int>(next)])
        throw std::logic_error(_options.logName + ": no transition from " + ManagerStateName(from) + " to " +
                               ManagerStateName(next));
    _state = next;
    // Leaving the connection (anything but the handshake completing) closes it.
    if (HasConnection(from) && next != State::Open) StopConnection();
    switch (next) {
        case State::Idle:
            // Idle forgets earlier failures, so a later Open() starts with a fresh count and the
            // shortest delay. Callers that report the count must read it before entering.
            _backoff.Reset();
            break;
        case State::Opening:
        case State::Reconnecting:
            StartConnection();
            break;
        case State::Open:
            _backoff.Reset();
            // With a ping interval of 25 s and a timeout of 20 s, the first ping must arrive
            // within 45 s of the handshake.
            _pingDeadline = Now() + _handshake.pingIntervalSeconds + _handshake.pingTimeoutSeconds;
            break;
        case State::ReconnectWait: {
            const double delay = _backoff.Duration(_options.random());
            _reconnectAt = Now() + delay;
            LogDebug("reconnecting in " + Seconds(delay));
            break;
        }
        case State::Closed:
            break;
    }
}

// Decides only; the caller enters the result. A negative reconnectionAttempts means no limit. With
// a limit of 3, a count of 2 still leads to ReconnectWait and a count of 3 gives up; with 0, the
// first failure gives up. `gaveUp` stays false when reconnection is switched off or not wanted, so
// no "reconnect_failed" is sent then.
Manager::State Manager::AfterFailure(bool retry, bool& gaveUp) const {
    gaveUp = false;
    if (!retry || !_options.reconnection) return State::Idle;
    if (_options.reconnectionAttempts >= 0 && _backoff.Attempts() >= _options.reconnectionAttempts) {
        gaveUp = true;
        return State::Idle;
    }
    return State::ReconnectWait;
}

void Manager::StartConnection() {
    _decoder.Reset();
    const double timeout = _options.connectTimeoutSeconds;
    // A timeout of zero or less means no deadline: the clock never reaches infinity, and
    // NextDeadlineWithin() is not shortened by it.
    _openDeadline = timeout > 0.0 ? Now() + timeout : std::numeric_limits<double>::infinity();
    TransportOpenRequest request;
    request.url = _engineUrl;
    request.headers = _options.headers;
    request.caFile = _options.caFile;
    request.openTimeoutSeconds = timeout;
    // Not the whole address: its query may carry credentials.
    LogDebug("opening " + std::string(_server.secure ? "wss://" : "ws://") + _server.host + ":" +
             std::to_string(_server.port) + _options.path);
    // Poll() compares this id with that of each event, which is how events of an earlier
    // connection are told apart from those of this one.
    _connection = _transport->Open(request);
}

void Manager::StopConnection() {
    // Zero means there is nothing to close, as after the transport itself reported the end. The
    // decoder is reset in either case, so a packet still waiting for attachments does not leak
    // into the next connection.
    if (_connection != 0) {
        _transport->Close();
        _connection = 0;
    }
    _decoder.Reset();
}

void Manager::Open() {
    switch (_state) {
        case State::Closed:
            LogDebug("not opening: the client was closed");
            return;
        case State::Idle:
            Enter(State::Opening);
            return;
        // Skips the rest of the wait but still counts as a reconnection, so the listeners for
        // attempts and for success are told as usual.
        case State::ReconnectWait:
            StartReconnectAttempt();
            return;
        case State::Opening:
        case State::Open:
        case State::Reconnecting:
            return;
    }
}

void Manager::Close() {
    if (_state == State::Closed) return;
    LogDebug("closing the client");
    const bool wasOpen = _state == State::Open;
    // Taken before anything changes; the strong references keep the sockets alive until the last
    // one has been told.
    auto sockets = LiveSockets();
    // The namespaces leave on the open session, then it closes; the sockets are told after.
    if (wasOpen) {
        for (auto& s : sockets) {
            if (!s->Connected()) continue;
            SocketPacket leave;
            leave.type = SocketPacketType::Disconnect;
            leave.nsp = s->Namespace();
            SendPacket(leave);
        }
    }
    // The leave packets must be handed over before this, since entering Closed closes the
    // transport. From here on SendPacket returns NotOpen and Open() does nothing, so the
    // Disconnect() calls below cannot send or reopen anything.
    Enter(State::Closed);
    for (auto& s : sockets) s->Disconnect();
    if (wasOpen) {
        LogInfo(std::string("connection closed: ") + DisconnectReasonText(DisconnectReason::ClientDisconnect) +
                " (client closed)");
        Fire(_onClose, "close", DisconnectReason::ClientDisconnect, std::string("client closed"));
    }
}

// One active socket is enough to keep the connection. An open session ends with a "close" event,
// while an attempt or a wait is dropped without telling listeners. Neither leads to a
// reconnection.
void Manager::CloseIfIdle() {
    for (auto& s : LiveSockets())
        if (s->Active()) return;
    switch (_state) {
        case State::Open:
            SessionEnded(DisconnectReason::ClientDisconnect, "no namespace is connected", /*intentional=*/true);
            return;
        case State::Opening:
        case State::Reconnecting:
        case State::ReconnectWait:
            Enter(State::Idle);
            return;
        case State::Idle:
        case State::Closed:
            return;
    }
}

void Manager::SessionEnded(DisconnectReason reason, const std::string& detail, bool intentional) {
    if (_state != State::Open) return;
    bool gaveUp = false;
    // Saved now because entering Idle resets the backoff, and the log line below would report 0.
    const int attempts = _backoff.Attempts();
    Enter(AfterFailure(!intentional, gaveUp));
    LogInfo(std::string("connection closed: ") + DisconnectReasonText(reason) + (detail.empty() ? "" : " (" + detail + ")"));
    Fire(_onClose, "close", reason, detail);
    for (auto& s : LiveSockets()) static_cast<ISocketEndpoint&>(*s).OnManagerClose(reason, detail);
    // A "close" listener or a socket may have called Open() in the meantime; then the failure is
    // out of date and is not announced.
    if (gaveUp && _state == State::Idle) {
        LogInfo("reconnection failed after " + std::to_string(attempts) + " attempts");
        Fire(_onReconnectFailed, "reconnect_failed");
    }
}

// Handles first attempts and reconnections alike; in other states it does nothing. All failures
// reach "error" listeners and the sockets, while "reconnect_error" is kept for reconnections. The
// later events are skipped when a callback has moved the manager out of the state entered here.
void Manager::AttemptFailed(const std::string& error) {
    if (_state != State::Opening && _state != State::Reconnecting) return;
    const bool wasReconnecting = _state == State::Reconnecting;
    bool gaveUp = false;
    const int attempts = _backoff.Attempts();
    const State next = AfterFailure(true, gaveUp);
    Enter(next);
    LogInfo("could not connect to " + _server.host + ":" + std::to_string(_server.port) + ": " + error);
    Fire(_onError, "error", error);
    for (auto& s : LiveSockets()) static_cast<ISocketEndpoint&>(*s).OnManagerError(error);
    if (gaveUp) {
        if (_state != State::Idle) return;
        LogInfo("reconnection failed after " + std::to_string(attempts) + " attempts");
        Fire(_onReconnectFailed, "reconnect_failed");
    }
    if (wasReconnecting && _state == next) Fire(_onReconnectError, "reconnect_error", error);
}

void Manager::StartReconnectAttempt() {
    const int attempt = _backoff.Attempts();
    LogInfo("reconnection attempt " + std::to_string(attempt));
    Fire(_onReconnectAttempt, "reconnect_attempt", attempt);
    // A listener may have closed or reopened in the meantime.
    if (_state == State::ReconnectWait) Enter(State::Reconnecting);
}

// ---- I/O -------------------------------------------------------------------------------

void Manager::Poll() {
    if (_inPoll) return;  // a callback polled again: the outer Poll goes on
    // Keeps the manager alive if a callback drops the last outside reference. It is declared
    // before `reset`, so it is destroyed after it, and the flag is cleared while the manager still
    // exists.
    auto self = shared_from_this();
    _inPoll = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_inPoll};

    std::vector<TransportEvent> events;
    _transport->Poll(events);
    // One event can end the connection for the rest of the batch. If the first of three frames is
    // malformed, _connection becomes 0 and the other two are skipped.
    for (auto& e : events) {
        if (_connection == 0 || e.connection != _connection) continue;  // from an abandoned connection
        HandleTransportEvent(e);
    }
    // Timers are checked after the events, so a ping that arrived during a long frame moves the
    // deadline before it is tested.
    const double now = Now();
    CheckTimers(now);
    for (auto& s : LiveSockets()) static_cast<ISocketEndpoint&>(*s).CheckTimers(now);
    // What the callbacks sent leaves now, not a frame later.
    _transport->Flush();
}

// Returns 0 when something is overdue. With maxSeconds 5, a clock at 100 and a ping deadline at
// 103, the result is 3; a socket timer at 99 would make it 0. A socket without a pending timer
// reports NaN, which is skipped.
double Manager::NextDeadlineWithin(double maxSeconds) {
    double wait = std::max(0.0, maxSeconds);
    const double now = Now();
    auto until = [&](double t) {
        if (!std::isnan(t)) wait = std::min(wait, std::max(0.0, t - now));
    };
    if (_state == State::Opening || _state == State::Reconnecting) until(_openDeadline);
    if (_state == State::Open) until(_pingDeadline);
    if (_state == State::ReconnectWait) until(_reconnectAt);
    for (auto& s : LiveSockets()) until(static_cast<const ISocketEndpoint&>(*s).NextTimerDue());
    return wait;
}

void Manager::PollFor(double maxSeconds) {
    _transport->Wait(NextDeadlineWithin(maxSeconds));
    Poll();
}

void Manager::AddWaitTargets(WaitTargets& targets) {
    // POLLOUT is asked for only while the transport wants it. A socket is writable nearly all the
    // time, so watching for that constantly would end every wait at once.
    targets.Watch(_transport->WaitHandle(), _transport->WaitForWritable() ? POLLIN | POLLOUT : POLLIN);
    const double within = NextDeadlineWithin(WaitTargets::Never);
    if (within != WaitTargets::Never) targets.WakeWithin(within);
}

void Manager::HandleTransportEvent(TransportEvent& e) {
    switch (e.kind) {
        case TransportEvent::Kind::Open:
            LogDebug("WebSocket open, waiting for the handshake");
            break;
        case TransportEvent::Kind::Text:
            HandleEngineText(e.data);
            break;
        case TransportEvent::Kind::Binary: {
            if (_state != State::Open) {
                Malformed("binary frame before the handshake");
                return;
            }
            SocketPacket packet;
            std::string error;
            // A binary frame is an attachment of the packet begun by an earlier text frame. Until
            // the last one is in, the decoder returns neither Error nor Packet, and nothing is
            // delivered.
            auto r = _decoder.AddBinary(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size(), packet, error);
            if (r == SocketPacketDecoder::Result::Error) Malformed(error);
            else if (r == SocketPacketDecoder::Result::Packet) HandleSocketPacket(std::move(packet));
            break;
        }
        case TransportEvent::Kind::Closed:
        case TransportEvent::Kind::Failed: {
            const bool failed = e.kind == TransportEvent::Kind::Failed;
            _connection = 0;  // the transport has ended it: nothing to close
            if (_state == State::Open)
                SessionEnded(failed ? DisconnectReason::TransportError : DisconnectReason::TransportClose, e.data);
            else
                AttemptFailed(e.data);
            break;
        }
    }
}

void Manager::HandleEngineText(const std::string& frame) {
    EnginePacket packet;
    std::string error;
    if (!DecodeEnginePacket(frame, packet, error)) {
        Malformed(error);
        return;
    }
    // The handshake has to be the first packet of a connection. Any other type at this point fails
    // the attempt, and a second handshake on an open session ends that session.
    if (_state == State::Opening || _state == State::Reconnecting) {
        if (packet.type != EnginePacketType::Open) {
            Malformed(std::string("'") + EnginePacketTypeName(packet.type) + "' packet before the handshake");
            return;
        }
        HandleHandshake(packet.data);
        return;
    }
    if (_state != State::Open) return;
    switch (packet.type) {
        case EnginePacketType::Open:
            Malformed("second handshake on one session");
            return;
        case EnginePacketType::Ping:
            // The pong carries the ping's data back. The deadline is moved before the listeners
            // run, so it does not depend on what they do.
            _transport->SendText(EncodeEnginePacket(EnginePacketType::Pong, packet.data));
            _pingDeadline = Now() + _handshake.pingIntervalSeconds + _handshake.pingTimeoutSeconds;
            Fire(_onPing, "ping");
            return;
        case EnginePacketType::Message: {
            SocketPacket sp;
            auto r = _decoder.AddText(packet.data, sp, error);
            if (r == SocketPacketDecoder::Result::Error) Malformed(error);
            else if (r == SocketPacketDecoder::Result::Packet) HandleSocketPacket(std::move(sp));
            return;
        }
        case EnginePacketType::Close:
            SessionEnded(DisconnectReason::TransportClose, "the server closed the session");
            return;
        case EnginePacketType::Pong:
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            return;
    }
}

// Stores the handshake before entering Open, because Enter computes the ping deadline from it. The
// attempt count is read beforehand too, since Enter resets it.
void Manager::HandleHandshake(const std::string& json) {
    EngineHandshake h;
    std::string error;
    if (!ParseEngineHandshake(json, h, error)) {
        Malformed(error);
        return;
    }
    const bool wasReconnecting = _state == State::Reconnecting;
    const int attempts = _backoff.Attempts();
    _handshake = std::move(h);
    Enter(State::Open);
    LogInfo("connected to " + _server.host + ":" + std::to_string(_server.port) + " (ping interval " +
            Seconds(_handshake.pingIntervalSeconds) + ", ping timeout " + Seconds(_handshake.pingTimeoutSeconds) +
            ", max payload " + std::to_string(_handshake.maxPayload) + ")");
    Fire(_onOpen, "open");
    for (auto& s : LiveSockets()) {
        // Checked for each socket, as the previous one's callback may have closed the connection;
        // the remaining sockets must not be told of a session that is gone.
        if (_state != State::Open) return;
        static_cast<ISocketEndpoint&>(*s).OnManagerOpen();
    }
    if (wasReconnecting && _state == State::Open) Fire(_onReconnect, "reconnect", attempts);
}

void Manager::HandleSocketPacket(SocketPacket&& packet) {
    auto it = _sockets.find(packet.nsp);
    // The strong reference keeps the socket alive while it handles the packet, even if a callback
    // releases it.
    std::shared_ptr<Socket> socket = it == _sockets.end() ? nullptr : it->second.lock();
    if (!socket) {
        LogDebug(std::string("ignoring a ") + SocketPacketTypeName(packet.type) + " packet for namespace " +
                 packet.nsp + " (no socket)");
        return;
    }
    static_cast<ISocketEndpoint&>(*socket).OnPacket(std::move(packet));
}

// Ends the connection, since the stream cannot be followed past a bad frame. This counts as a
// failure, not as an intentional close, so a reconnection may follow.
void Manager::Malformed(const std::string& what) {
    LogWarning("malformed frame from the server (" + what + "): closing the connection");
    if (_state == State::Open) SessionEnded(DisconnectReason::ParseError, what);
    else if (_state == State::Opening || _state == State::Reconnecting) AttemptFailed("parse error: " + what);
}

void Manager::CheckTimers(double now) {
    if ((_state == State::Opening || _state == State::Reconnecting) && now >= _openDeadline) {
        AttemptFailed("timeout");
    } else if (_state == State::Open && now >= _pingDeadline) {
        LogInfo("no ping from the server within " +
                Seconds(_handshake.pingIntervalSeconds + _handshake.pingTimeoutSeconds) + ": the link is dead");
        SessionEnded(DisconnectReason::PingTimeout, "no ping within ping interval + ping timeout");
    }
    // Not part of the chain above, so a wait entered just now is tested as well, against the same
    // `now`.
    if (_state == State::ReconnectWait && now >= _reconnectAt) StartReconnectAttempt();
}

// The limit applies to each frame, not to their sum, and a maxPayload of 0 means none. With a
// limit of 100, a text of 60 bytes with two attachments of 90 passes, while one attachment of 101
// refuses the whole packet. The check comes before the first write, so a refused packet is never
// partly sent.
ISocketHost::SendResult Manager::SendPacket(const SocketPacket& packet) {
    if (_state != State::Open) return SendResult::NotOpen;
    EncodedSocketPacket encoded = EncodeSocketPacket(packet, EncodeEnginePacket(EnginePacketType::Message));
    const size_t limit = _handshake.maxPayload;
    if (limit > 0) {
        bool tooLarge = encoded.text.size() > limit;
        for (const auto& a : encoded.attachments) tooLarge = tooLarge || a.size() > limit;
        if (tooLarge) {
            LogWarning("not sending a " + std::to_string(encoded.text.size()) + "-byte packet on " + packet.nsp +
                       ": the server accepts at most " + std::to_string(limit) + " bytes");
            return SendResult::TooLarge;
        }
    }
    // A failed write means the connection is going down; its close event follows.
    if (!_transport->SendText(encoded.text)) return SendResult::Sent;
    // Attachments follow their text frame directly and in order, because the receiver matches them
    // by arrival. Sent is returned even when a write fails, so it does not promise delivery.
    for (const auto& a : encoded.attachments)
        if (!_transport->SendBinary(a)) break;
    return SendResult::Sent;
}

}  // namespace Engine::SocketIO
