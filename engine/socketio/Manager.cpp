#include "engine/socketio/Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/core/FrameLoop.h"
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

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", s);
    return buf;
}

std::string NormalizeNamespace(const std::string& nsp) {
    if (nsp.empty()) return "/";
    if (nsp.front() == '/') return nsp;
    return "/" + nsp;
}

}  // namespace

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
    }
    return m;
}

Manager::Manager(ServerUrl server, ManagerOptions options)
    : _server(std::move(server)),
      _options(std::move(options)),
      _backoff(_options.reconnectionDelaySeconds, _options.reconnectionDelayMaxSeconds, 2.0,
               _options.randomizationFactor) {
    if (!_options.clock) {
        _options.clock = [] { return Engine::Time::RealtimeSinceStartup(); };
        if (!Runtime::Exists() && Engine::Time::RealtimeSinceStartup() == 0.0)
            Log::Warning(_options.logName +
                         ": no Engine::Runtime yet, so Time::RealtimeSinceStartup stands still and no timer "
                         "(heartbeat, reconnection, ack time-out) can fire; pass ManagerOptions::clock");
    }
    if (!_options.random) {
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        _options.random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
    if (!_options.transportFactory) _options.transportFactory = [] { return CreateWebSocketTransport(); };
    _transport = _options.transportFactory();
    if (!_transport) throw std::invalid_argument("SocketIO: the transport factory made no transport");
    _engineUrl = BuildEngineUrl(_server, _options.path, _options.query);
}

Manager::~Manager() {
    if (_hook) FrameLoop::RemoveHook(_hook);
    if (_transport) _transport->Close();
}

double Manager::Now() const { return _options.clock(); }

void Manager::LogInfo(const std::string& text) const { Log::Info(_options.logName + ": " + text); }
void Manager::LogDebug(const std::string& text) const { Log::Debug(_options.logName + ": " + text); }
void Manager::LogWarning(const std::string& text) const { Log::Warning(_options.logName + ": " + text); }

template <class List, class... A>
void Manager::Fire(const List& listeners, const char* what, const A&... args) {
    // Copy: a listener may add listeners.
    auto copy = listeners;
    for (auto& fn : copy) {
        try {
            fn(args...);
        } catch (const std::exception& e) {
            Log::Error(_options.logName + ": " + what + " listener threw: " + e.what());
        } catch (...) {
            Log::Error(_options.logName + ": " + what + " listener threw");
        }
    }
}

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
    const bool autoConnect = options.autoConnect;
    std::shared_ptr<Socket> socket(new Socket(shared_from_this(), nsp, std::move(options)));
    _sockets[nsp] = socket;
    if (autoConnect && !_closedForGood) socket->Connect();
    return socket;
}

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
    if (!live || live.get() == socket) _sockets.erase(it);
}

void Manager::Open() {
    if (_closedForGood) {
        LogDebug("not opening: the client was closed");
        return;
    }
    if (_state != State::Closed) return;
    OpenConnection();
}

void Manager::OpenConnection() {
    _skipReconnect = false;
    _state = State::Opening;
    _decoder.Reset();
    const double timeout = _options.connectTimeoutSeconds;
    _openDeadline = timeout > 0.0 ? Now() + timeout : std::numeric_limits<double>::infinity();
    TransportOpenRequest request;
    request.url = _engineUrl;
    request.headers = _options.headers;
    request.caFile = _options.caFile;
    request.openTimeoutSeconds = timeout;
    // Not the whole address: its query may carry credentials.
    LogDebug("opening " + std::string(_server.secure ? "wss://" : "ws://") + _server.host + ":" +
             std::to_string(_server.port) + _options.path);
    _connection = _transport->Open(request);
}

void Manager::Close() {
    if (_closedForGood) return;
    _closedForGood = true;
    LogDebug("closing the client");
    for (auto& s : LiveSockets()) s->Disconnect();
    _reconnecting = false;
    _reconnectArmed = false;
    if (_state != State::Closed) CloseConnection(DisconnectReason::ClientDisconnect, "client closed");
}

void Manager::CloseIfIdle() {
    for (auto& s : LiveSockets())
        if (s->Active()) return;
    _reconnecting = false;
    _reconnectArmed = false;
    _skipReconnect = true;
    if (_state != State::Closed) CloseConnection(DisconnectReason::ClientDisconnect, "no namespace is connected");
}

void Manager::CloseConnection(DisconnectReason reason, const std::string& detail) {
    _skipReconnect = true;
    _reconnecting = false;
    _reconnectArmed = false;
    if (_state == State::Open) {
        OnConnectionClosed(reason, detail);
    } else if (_state == State::Opening) {
        _transport->Close();
        _connection = 0;
        _state = State::Closed;
    }
}

void Manager::Poll() {
    if (_inPoll) return;  // a callback polled again: the outer Poll goes on
    auto self = shared_from_this();
    _inPoll = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_inPoll};

    std::vector<TransportEvent> events;
    _transport->Poll(events);
    for (auto& e : events) {
        if (_connection == 0 || e.connection != _connection) continue;  // from an abandoned connection
        HandleTransportEvent(e);
    }
    const double now = Now();
    CheckTimers(now);
    for (auto& s : LiveSockets()) s->CheckTimers(now);
}

void Manager::PollFor(double maxSeconds) {
    double wait = std::max(0.0, maxSeconds);
    const double now = Now();
    auto until = [&](double t) {
        if (std::isfinite(t)) wait = std::min(wait, std::max(0.0, t - now));
    };
    if (_state == State::Opening) until(_openDeadline);
    if (_state == State::Open) until(_pingDeadline);
    if (_reconnectArmed) until(_reconnectAt);
    for (auto& s : LiveSockets()) {
        if (!s->_failed.empty()) wait = 0.0;
        if (!s->_ackTimers.empty()) until(s->_ackTimers.begin()->first);
    }
    _transport->Wait(wait);
    Poll();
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
            auto r = _decoder.AddBinary(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size(), packet, error);
            if (r == SocketPacketDecoder::Result::Error) Malformed(error);
            else if (r == SocketPacketDecoder::Result::Packet) HandleSocketPacket(std::move(packet));
            break;
        }
        case TransportEvent::Kind::Closed:
        case TransportEvent::Kind::Failed: {
            const bool failed = e.kind == TransportEvent::Kind::Failed;
            _connection = 0;
            if (_state == State::Open)
                OnConnectionClosed(failed ? DisconnectReason::TransportError : DisconnectReason::TransportClose, e.data);
            else if (_state == State::Opening)
                OnOpenFailed(e.data);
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
    if (_state == State::Opening) {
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
            _transport->Close();
            _connection = 0;
            OnConnectionClosed(DisconnectReason::TransportClose, "the server closed the session");
            return;
        case EnginePacketType::Pong:
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            return;
    }
}

void Manager::HandleHandshake(const std::string& json) {
    EngineHandshake h;
    std::string error;
    if (!ParseEngineHandshake(json, h, error)) {
        Malformed(error);
        return;
    }
    _handshake = std::move(h);
    _state = State::Open;
    _pingDeadline = Now() + _handshake.pingIntervalSeconds + _handshake.pingTimeoutSeconds;
    LogInfo("connected to " + _server.host + ":" + std::to_string(_server.port) + " (ping interval " +
            Seconds(_handshake.pingIntervalSeconds) + ", ping timeout " + Seconds(_handshake.pingTimeoutSeconds) +
            ", max payload " + std::to_string(_handshake.maxPayload) + ")");
    const bool wasReconnecting = _reconnecting;
    const int attempts = _backoff.Attempts();
    _reconnecting = false;
    _reconnectArmed = false;
    _backoff.Reset();
    Fire(_onOpen, "open");
    for (auto& s : LiveSockets()) {
        if (_state != State::Open) return;
        s->OnManagerOpen();
    }
    if (wasReconnecting && _state == State::Open) Fire(_onReconnect, "reconnect", attempts);
}

void Manager::HandleSocketPacket(SocketPacket&& packet) {
    auto it = _sockets.find(packet.nsp);
    std::shared_ptr<Socket> socket = it == _sockets.end() ? nullptr : it->second.lock();
    if (!socket) {
        LogDebug(std::string("ignoring a ") + SocketPacketTypeName(packet.type) + " packet for namespace " +
                 packet.nsp + " (no socket)");
        return;
    }
    socket->OnPacket(std::move(packet));
}

void Manager::Malformed(const std::string& what) {
    LogWarning("malformed frame from the server (" + what + "): closing the connection");
    _transport->Close();
    _connection = 0;
    if (_state == State::Open) OnConnectionClosed(DisconnectReason::ParseError, what);
    else if (_state == State::Opening) OnOpenFailed("parse error: " + what);
}

void Manager::CheckTimers(double now) {
    if (_state == State::Opening && now >= _openDeadline) {
        _transport->Close();
        _connection = 0;
        OnOpenFailed("timeout");
    } else if (_state == State::Open && now >= _pingDeadline) {
        LogInfo("no ping from the server within " +
                Seconds(_handshake.pingIntervalSeconds + _handshake.pingTimeoutSeconds) + ": the link is dead");
        _transport->Close();
        _connection = 0;
        OnConnectionClosed(DisconnectReason::PingTimeout, "no ping within ping interval + ping timeout");
    }
    if (_reconnectArmed && now >= _reconnectAt) {
        _reconnectArmed = false;
        if (_skipReconnect || _closedForGood) {
            _reconnecting = false;
            return;
        }
        const int attempt = _backoff.Attempts();
        LogInfo("reconnection attempt " + std::to_string(attempt));
        Fire(_onReconnectAttempt, "reconnect_attempt", attempt);
        if (_skipReconnect || _closedForGood || !_reconnecting) return;
        if (_state == State::Closed) OpenConnection();
    }
}

void Manager::OnConnectionClosed(DisconnectReason reason, const std::string& detail) {
    if (_state != State::Open) return;
    if (_connection != 0) {
        _transport->Close();
        _connection = 0;
    }
    _state = State::Closed;
    _decoder.Reset();
    _backoff.Reset();
    LogInfo(std::string("connection closed: ") + DisconnectReasonText(reason) + (detail.empty() ? "" : " (" + detail + ")"));
    Fire(_onClose, "close", reason, detail);
    for (auto& s : LiveSockets()) s->OnManagerClose(reason, detail);
    if (_options.reconnection && !_skipReconnect && !_closedForGood) Reconnect();
}

void Manager::OnOpenFailed(const std::string& error) {
    if (_state != State::Opening) return;
    _state = State::Closed;
    _connection = 0;
    _decoder.Reset();
    LogInfo("could not connect to " + _server.host + ":" + std::to_string(_server.port) + ": " + error);
    Fire(_onError, "error", error);
    for (auto& s : LiveSockets()) s->OnManagerError(error);
    if (_closedForGood || _skipReconnect || !_options.reconnection) {
        _reconnecting = false;
        return;
    }
    if (_reconnecting) {
        _reconnecting = false;
        Reconnect();
        Fire(_onReconnectError, "reconnect_error", error);
    } else if (_backoff.Attempts() == 0) {
        Reconnect();
    }
}

void Manager::Reconnect() {
    if (_reconnecting || _skipReconnect || _closedForGood) return;
    if (_options.reconnectionAttempts >= 0 && _backoff.Attempts() >= _options.reconnectionAttempts) {
        LogInfo("reconnection failed after " + std::to_string(_backoff.Attempts()) + " attempts");
        _backoff.Reset();
        _reconnecting = false;
        Fire(_onReconnectFailed, "reconnect_failed");
        return;
    }
    const double delay = _backoff.Duration(_options.random());
    _reconnecting = true;
    _reconnectArmed = true;
    _reconnectAt = Now() + delay;
    LogDebug("reconnecting in " + Seconds(delay));
}

Manager::SendResult Manager::SendPacket(const SocketPacket& packet) {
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
    for (const auto& a : encoded.attachments)
        if (!_transport->SendBinary(a)) break;
    return SendResult::Sent;
}

}  // namespace Engine::SocketIO
