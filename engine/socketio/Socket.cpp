/*
 * Runs one namespace of a shared connection: it joins and leaves the namespace, hands incoming
 * packets to handlers, and matches acks to emits. The manager drives it through the OnManager
 * calls, OnPacket and CheckTimers, while outgoing packets leave through the host. Handlers and ack
 * callbacks can re-enter the socket, so state is settled before they run, lists are copied or
 * moved out first, and a local shared_ptr keeps the object alive. Failed acks are queued and
 * handed out by CheckTimers, while replies are delivered at once. Emits made while disconnected
 * wait in a buffer that OnConnected flushes.
 */
#include "engine/socketio/Socket.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/socketio/Manager.h"

namespace Engine::SocketIO {

// An index past the end, or args that are not an array, yields a shared static null, so handlers
// can test the type of an argument without checking the count first.
const nlohmann::json& Event::Arg(size_t i) const {
    static const nlohmann::json null;
    return args.is_array() && i < args.size() ? args[i] : null;
}

// The state is shared by copies of the responder, so the first Send through any copy uses it up
// and later calls do nothing. It is marked as sent even when the socket has already gone.
void AckResponder::Send(Args args) const {
    if (!_state || _state->sent) return;
    _state->sent = true;
    auto socket = _state->socket.lock();
    if (!socket) return;
    socket->SendAckReply(_state->id, _state->session, std::move(args));
}

Socket::Socket(std::shared_ptr<Manager> manager, ISocketHost& host, std::string nsp, SocketOptions options)
    : _manager(std::move(manager)), _host(host), _nsp(std::move(nsp)), _options(std::move(options)) {
    _ackContext = _manager->Options().logName + ": " + _nsp + ": ack callback threw";
}

// Cannot go through Disconnect(): EndNamespace calls shared_from_this(), which throws once the
// last owner has gone. The DISCONNECT packet and the state changes are therefore done here
// directly.
Socket::~Socket() {
    // No callbacks from a destructor: pending acks simply go.
    if (_connected && _manager->IsOpen()) {
        SocketPacket p;
        p.type = SocketPacketType::Disconnect;
        p.nsp = _nsp;
        _host.SendPacket(p);
    }
    const bool wasActive = _active;
    _active = false;
    _connected = false;
    _host.ForgetSocket(_nsp, this);
    if (wasActive) _host.CloseIfIdle();
}

// ---- connection ------------------------------------------------------------------------

void Socket::Connect() {
    if (_connected) return;
    if (_manager->IsClosed()) {
        Log::Warning(_manager->Options().logName + ": " + _nsp + ": Connect() on a closed client is ignored");
        return;
    }
    // Set before Open(), because OnManagerOpen sends CONNECT only for an active socket and would
    // skip this one if the open were reported during the call.
    _active = true;
    // While the manager is reconnecting, the attempt is left to it and OnManagerOpen sends CONNECT
    // later. If the connection is already open, the next line sends it; _connectSent prevents a
    // second CONNECT when OnManagerOpen got there first.
    if (!_manager->IsReconnecting()) _manager->Open();
    if (_manager->IsOpen() && !_connectSent) SendConnect();
}

void Socket::Disconnect() {
    const bool wasConnected = _connected;
    if (_connected) {
        SocketPacket p;
        p.type = SocketPacketType::Disconnect;
        p.nsp = _nsp;
        _host.SendPacket(p);
    }
    EndNamespace(wasConnected, DisconnectReason::ClientDisconnect);
}

// _sendBuffer and the acks of unsent emits are left alone, so emits made before a Disconnect()
// still go out after a later Connect(). Events held in _receiveBuffer belong to the ended
// connection and are dropped.
void Socket::EndNamespace(bool wasConnected, DisconnectReason reason) {
    _active = false;
    _connected = false;
    _connectSent = false;
    _id.clear();
    _receiveBuffer.clear();
    // A disconnect handler may release the last outside reference; this one keeps the members
    // valid until the function returns.
    auto keep = shared_from_this();
    if (wasConnected) {
        FailSentAcks();
        FireLifecycle("disconnect", nlohmann::json::array({DisconnectReasonText(reason), ""}));
    }
    // Comes after the handlers, so that a Connect() made inside a disconnect handler has already
    // made the socket active again when the manager looks for idle sockets.
    _host.CloseIfIdle();
}

void Socket::SendConnect() {
    SocketPacket p;
    p.type = SocketPacketType::Connect;
    p.nsp = _nsp;
    nlohmann::json auth = _options.auth;
    if (_options.authProvider) {
        // A provider that throws does not stop the connection: CONNECT goes out without a payload,
        // and the static auth is not used in its place.
        if (!GuardedCall(_manager->Options().logName + ": " + _nsp + ": auth provider threw",
                         [&] { auth = _options.authProvider(); }))
            auth = nullptr;
    }
    if (!auth.is_null() && !auth.is_object()) {
        Log::Error(_manager->Options().logName + ": " + _nsp + ": the auth payload must be a JSON object; sent none");
        auth = nullptr;
    }
    p.data = std::move(auth);
    // Set before the send, so that a close reported during it, which clears the flag, is not
    // overwritten afterwards. Any result but Sent clears it too, which lets the next open try
    // again.
    _connectSent = true;
    if (_host.SendPacket(p) != ISocketHost::SendResult::Sent) _connectSent = false;
}

void Socket::OnManagerOpen() {
    if (_active && !_connected && !_connectSent) SendConnect();
}

// _active stays as it is, which is what makes OnManagerOpen send CONNECT again after a
// reconnection. A socket that was still waiting for its CONNECT reply gets no disconnect event,
// since it never was connected.
void Socket::OnManagerClose(DisconnectReason reason, const std::string& detail) {
    _connectSent = false;
    _receiveBuffer.clear();
    if (!_connected) return;
    _connected = false;
    _id.clear();
    auto keep = shared_from_this();
    FailSentAcks();
    FireLifecycle("disconnect", nlohmann::json::array({DisconnectReasonText(reason), detail}));
}

// Only a socket that wants a connection and has none hears of the error; a connected one learns of
// a loss through OnManagerClose.
void Socket::OnManagerError(const std::string& error) {
    if (!_active || _connected) return;
    auto keep = shared_from_this();
    FireLifecycle("connect_error", nlohmann::json{{"message", error}});
}

void Socket::OnConnected(const std::string& sid) {
    _connected = true;
    _connectSent = false;
    _id = sid;
    // Ack replies carry the session in which their event arrived. A new number here makes
    // SendAckReply drop those left over from the previous connection.
    ++_session;
    Log::Debug(_manager->Options().logName + ": " + _nsp + ": connected");
    auto keep = shared_from_this();
    // _connected is already true, so an emit made in a connect handler is sent at once, ahead of
    // the emits buffered earlier.
    FireLifecycle("connect", nlohmann::json::array());
    // Events that came before the CONNECT reply, then emits made while disconnected.
    auto received = std::move(_receiveBuffer);
    _receiveBuffer.clear();
    for (auto& packet : received) {
        // If a handler disconnected the socket, the remaining received events are dropped, while
        // _sendBuffer has not been touched yet and waits whole for the next connection.
        if (!_connected) return;
        DispatchEvent(std::move(packet));
    }
    auto buffered = std::move(_sendBuffer);
    _sendBuffer.clear();
    for (size_t i = 0; i < buffered.size(); ++i) {
        if (!_connected) {
            // Disconnected by a handler: keep the rest for the next connection.
            for (size_t j = i; j < buffered.size(); ++j) _sendBuffer.push_back(std::move(buffered[j]));
            return;
        }
        SendNow(buffered[i].packet, buffered[i].ackId);
    }
}

void Socket::OnServerDisconnect() {
    Log::Info(_manager->Options().logName + ": " + _nsp + ": the server disconnected the namespace");
    EndNamespace(_connected, DisconnectReason::ServerDisconnect);
}

void Socket::OnPacket(SocketPacket&& packet) {
    switch (packet.type) {
        case SocketPacketType::Connect: {
            auto sid = packet.data.is_object() ? packet.data.find("sid") : packet.data.end();
            if (!packet.data.is_object() || sid == packet.data.end() || !sid->is_string()) {
                Log::Warning(_manager->Options().logName + ": " + _nsp +
                             ": CONNECT reply without a socket id (not a Socket.IO 3+ server?)");
                if (_active && !_connected) {
                    auto keep = shared_from_this();
                    FireLifecycle("connect_error",
                                  nlohmann::json{{"message", "CONNECT reply without a socket id"}});
                }
                return;
            }
            if (!_active) {
                // Disconnect() came while the CONNECT was on its way: leave again.
                SocketPacket leave;
                leave.type = SocketPacketType::Disconnect;
                leave.nsp = _nsp;
                _host.SendPacket(leave);
                _connectSent = false;
                return;
            }
            // A repeated CONNECT reply is ignored; otherwise it would raise the session,
            // invalidate open ack responders and fire "connect" twice.
            if (_connected) return;
            OnConnected(sid->get<std::string>());
            return;
        }
        case SocketPacketType::Disconnect:
            OnServerDisconnect();
            return;
        case SocketPacketType::ConnectError: {
            Log::Info(_manager->Options().logName + ": " + _nsp + ": the server refused the connection");
            const bool wasWanted = _active;
            // A refusal ends the wish to connect, so reconnections of the manager do not retry
            // this namespace until Connect() is called again.
            _active = false;
            _connected = false;
            _connectSent = false;
            _id.clear();
            auto keep = shared_from_this();
            // Handlers get an object for text and empty refusals as well: "no" becomes {"message":
            // "no"}, and a null payload becomes {"message": "connection refused"}. Other payloads
            // pass through unchanged.
            nlohmann::json error = packet.data.is_string() ? nlohmann::json{{"message", packet.data}} : packet.data;
            if (error.is_null()) error = nlohmann::json{{"message", "connection refused"}};
            if (wasWanted) FireLifecycle("connect_error", error);
            _host.CloseIfIdle();
            return;
        }
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
            if (_connected) {
                DispatchEvent(std::move(packet));
            } else if (_active) {
                // The server may send events before its CONNECT reply has been handled. They are
                // held for OnConnected, so handlers see "connect" first; for an inactive socket
                // they are discarded.
                _receiveBuffer.push_back(std::move(packet));
            }
            return;
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck:
            HandleAck(std::move(packet));
            return;
    }
}

// ---- handlers --------------------------------------------------------------------------

HandlerId Socket::On(const std::string& event, EventHandler handler) {
    auto h = std::make_shared<Handler>();
    h->id = _nextHandlerId++;
    h->event = event;
    h->context = _manager->Options().logName + ": " + _nsp + ": handler of '" + event + "' threw";
    h->fn = std::move(handler);
    _handlers[event].push_back(h);
    return h->id;
}

// The context is left empty because the event name is known only at the call; CallHandler then
// builds the log text from the event being delivered.
HandlerId Socket::OnAny(EventHandler handler) {
    auto h = std::make_shared<Handler>();
    h->id = _nextHandlerId++;
    h->fn = std::move(handler);
    _anyHandlers.push_back(h);
    return h->id;
}

HandlerId Socket::OnConnect(std::function<void()> handler) {
    return On("connect", [handler = std::move(handler)](const Event&) { handler(); });
}

// The event carries the reason as text, so it is mapped back to the enum by comparing it with the
// text of each candidate. Text that matches none is reported as TransportClose.
HandlerId Socket::OnDisconnect(std::function<void(DisconnectReason, const std::string&)> handler) {
    return On("disconnect", [handler = std::move(handler)](const Event& e) {
        const std::string reason = e.Arg(0).is_string() ? e.Arg(0).get<std::string>() : "";
        const std::string detail = e.Arg(1).is_string() ? e.Arg(1).get<std::string>() : "";
        DisconnectReason r = DisconnectReason::TransportClose;
        for (auto candidate : {DisconnectReason::ServerDisconnect, DisconnectReason::ClientDisconnect,
                               DisconnectReason::PingTimeout, DisconnectReason::TransportClose,
                               DisconnectReason::TransportError, DisconnectReason::ParseError})
            if (reason == DisconnectReasonText(candidate)) r = candidate;
        handler(r, detail);
    });
}

HandlerId Socket::OnConnectError(std::function<void(const nlohmann::json&)> handler) {
    return On("connect_error", [handler = std::move(handler)](const Event& e) { handler(e.Arg(0)); });
}

// An id does not tell which event it belongs to, so all lists are searched. The removed flag
// matters besides the erasure: a dispatch in progress works on a copy of the list, and CallHandler
// skips flagged entries there.
void Socket::Off(HandlerId id) {
    for (auto it = _handlers.begin(); it != _handlers.end();) {
        auto& list = it->second;
        for (auto& h : list)
            if (h->id == id) h->removed = true;
        std::erase_if(list, [](const std::shared_ptr<Handler>& h) { return h->removed; });
        // Empty lists are erased with their key, so a key found in _handlers has at least one
        // handler.
        it = list.empty() ? _handlers.erase(it) : std::next(it);
    }
    for (auto& h : _anyHandlers)
        if (h->id == id) h->removed = true;
    std::erase_if(_anyHandlers, [](const std::shared_ptr<Handler>& h) { return h->removed; });
}

void Socket::OffEvent(const std::string& event) {
    auto it = _handlers.find(event);
    if (it == _handlers.end()) return;
    for (auto& h : it->second) h->removed = true;
    _handlers.erase(it);
}

void Socket::CallHandler(const Handler& h, const Event& e) {
    if (h.removed) return;
    if (!h.context.empty()) {
        GuardedCall(h.context, [&] { h.fn(e); });
        return;
    }
    GuardedCall(_manager->Options().logName + ": " + _nsp + ": handler of '" + e.name + "' threw", [&] { h.fn(e); });
}

void Socket::FireLifecycle(const std::string& name, const nlohmann::json& args) {
    auto it = _handlers.find(name);
    if (it == _handlers.end()) return;
    // The copy keeps the loop valid when a handler calls On or Off. Handlers added meanwhile run
    // from the next event on.
    auto snapshot = it->second;
    Event e;
    e.name = name;
    // A single value is wrapped so that it becomes Arg(0): the error object {"message": "x"} is
    // passed as [{"message": "x"}], while an array is taken as the argument list itself.
    e.args = args.is_array() ? args : nlohmann::json::array({args});
    for (auto& h : snapshot) CallHandler(*h, e);
}

void Socket::DispatchEvent(SocketPacket&& packet) {
    Event e;
    auto& data = packet.data;
    // The first element is the name and the rest are the arguments: ["chat", "hi", 3] gives name
    // "chat" and args ["hi", 3]. A name that is not a string is turned into its JSON text, so 7 is
    // looked up as "7".
    e.name = data[0].is_string() ? data[0].get<std::string>() : data[0].dump();
    data.erase(data.begin());
    e.args = std::move(data);
    if (packet.id) {
        e.ack._state = std::make_shared<AckResponder::State>();
        // Held weakly, so a responder that a handler stores away does not keep the socket alive.
        e.ack._state->socket = weak_from_this();
        e.ack._state->id = *packet.id;
        e.ack._state->session = _session;
    }
    auto keep = shared_from_this();
    if (!_anyHandlers.empty()) {
        auto snapshot = _anyHandlers;
        for (auto& h : snapshot) CallHandler(*h, e);
    }
    // Looked up only after the any-handlers have run, since they may add or remove handlers and so
    // invalidate an earlier iterator.
    auto it = _handlers.find(e.name);
    if (it == _handlers.end()) {
        if (_anyHandlers.empty())
            Log::Debug(_manager->Options().logName + ": " + _nsp + ": no handler for event '" + e.name + "'");
        return;
    }
    if (it->second.size() == 1) {
        // With one handler, copying its shared_ptr is enough to keep it alive if it removes
        // itself, and spares the copy of the list.
        auto only = it->second.front();
        CallHandler(*only, e);
        return;
    }
    auto snapshot = it->second;
    for (auto& h : snapshot) CallHandler(*h, e);
}

void Socket::SendAckReply(uint64_t id, uint64_t session, Args&& args) {
    // Both checks are needed: after a reconnection the socket is connected again, but an event
    // that came in session 2 must not be answered in session 3.
    if (!_connected || session != _session) {
        Log::Debug(_manager->Options().logName + ": " + _nsp + ": dropping an ack reply for a connection that has gone");
        return;
    }
    SocketPacket p;
    p.type = SocketPacketType::Ack;
    p.nsp = _nsp;
    p.id = id;
    p.data = nlohmann::json::array();
    for (auto& a : args) p.data.push_back(std::move(a));
    if (_host.SendPacket(p) == ISocketHost::SendResult::TooLarge)
        Log::Warning(_manager->Options().logName + ": " + _nsp + ": ack reply too large for the server; dropped");
}

// ---- emits and acks --------------------------------------------------------------------

void Socket::Emit(const std::string& event, Args args, EmitOptions options) {
    Emit(event, std::move(args), AckCallback{}, options);
}

void Socket::Emit(const std::string& event, Args args, AckCallback ack, EmitOptions options) {
    // Checked before anything is changed, so a throw leaves no ack or timer behind.
    if (IsReservedEventName(event))
        throw std::invalid_argument("SocketIO: '" + event + "' is a reserved event name");
    SocketPacket p;
    p.type = SocketPacketType::Event;
    p.nsp = _nsp;
    p.data = nlohmann::json::array();
    p.data.get_ref<nlohmann::json::array_t&>().reserve(args.size() + 1);
    p.data.push_back(event);
    for (auto& a : args) p.data.push_back(std::move(a));

    std::optional<uint64_t> ackId;
    if (ack) {
        const uint64_t id = _nextAckId++;
        // Ids start at 0, so whether there is an ack is told by the optional and not by the value
        // of the id.
        ackId = id;
        p.id = id;
        PendingAck pending;
        pending.callback = std::move(ack);
        // Zero or less in the emit's options means the socket's default. With a default of 3 and
        // the clock at 10, the deadline is 13. It counts from the emit, so time spent in the
        // buffer uses it up too.
        const double timeout =
            options.ackTimeoutSeconds > 0.0 ? options.ackTimeoutSeconds : _options.defaultAckTimeoutSeconds;
        if (timeout > 0.0) {
            pending.timed = true;
            // The multimap allows equal deadlines, and its iterators stay valid while other
            // entries come and go, so the stored one cancels exactly this timer.
            pending.timer = _ackTimers.emplace(_manager->Now() + timeout, id);
        }
        // Registered before the send, because SendNow and Complete find the callback through
        // _acks.
        _acks.emplace(id, std::move(pending));
    }
    const OfflineEmit mode = options.offline == OfflineEmit::Default ? _options.offline : options.offline;
    SendOrBuffer(std::move(p), ackId, mode);
}

// The offline mode matters only when the socket is not connected and the client is not closed. A
// dropped emit with a time-out keeps its entry, so its callback still gets Timeout.
void Socket::SendOrBuffer(SocketPacket&& packet, std::optional<uint64_t> ackId, OfflineEmit mode) {
    if (_connected) {
        SendNow(packet, ackId);
        return;
    }
    if (_manager->IsClosed()) {
        // Nothing will ever send it.
        if (ackId) Complete(*ackId, AckStatus::Refused);
        return;
    }
    if (mode == OfflineEmit::Drop) {
        if (ackId) {
            auto it = _acks.find(*ackId);
            // Without a time-out nothing could ever complete it: forget it.
            if (it != _acks.end() && !it->second.timed) _acks.erase(it);
        }
        return;
    }
    _sendBuffer.push_back({std::move(packet), ackId});
}

bool Socket::SendNow(const SocketPacket& packet, std::optional<uint64_t> ackId) {
    const auto result = _host.SendPacket(packet);
    if (!ackId) return result == ISocketHost::SendResult::Sent;
    auto it = _acks.find(*ackId);
    if (it == _acks.end()) return result == ISocketHost::SendResult::Sent;
    if (result == ISocketHost::SendResult::Sent) {
        // Marks the emit as lost if the connection goes: FailSentAcks fails only sent ones, while
        // unsent ones stay pending with their buffered packets.
        it->second.sent = true;
        return true;
    }
    Complete(*ackId, AckStatus::Refused);
    return false;
}

void Socket::HandleAck(SocketPacket&& packet) {
    auto it = _acks.find(*packet.id);
    if (it == _acks.end()) {
        Log::Debug(_manager->Options().logName + ": " + _nsp + ": ack " + std::to_string(*packet.id) +
                   " matches no emit (late or unknown)");
        return;
    }
    // The callback is moved out and the entry and timer are erased before the call, so the
    // callback can emit again or disconnect without touching a live iterator, and a second reply
    // with this id finds nothing.
    AckCallback cb = std::move(it->second.callback);
    if (it->second.timed) _ackTimers.erase(it->second.timer);
    _acks.erase(it);
    AckResult result;
    result.status = AckStatus::Ok;
    result.args = std::move(packet.data);
    auto keep = shared_from_this();
    GuardedCall(_ackContext, [&] { cb(result); });
}

// Queues the callback instead of calling it, so a refused Emit never runs user code before it
// returns. CheckTimers delivers it.
void Socket::Complete(uint64_t ackId, AckStatus status) {
    auto it = _acks.find(ackId);
    if (it == _acks.end()) return;
    if (it->second.timed) _ackTimers.erase(it->second.timer);
    _failed.emplace_back(std::move(it->second.callback), status);
    _acks.erase(it);
}

void Socket::FailSentAcks() {
    // Ids are collected first because Complete erases from _acks during the walk. Sorting them
    // restores the order of the emits, which an unordered_map does not keep.
    std::vector<uint64_t> sent;
    for (auto& [id, ack] : _acks)
        if (ack.sent) sent.push_back(id);
    std::sort(sent.begin(), sent.end());
    for (auto id : sent) Complete(id, AckStatus::Disconnected);
}

double Socket::NextTimerDue() const {
    // Minus infinity makes queued failures due at once, ahead of any deadline; plus infinity means
    // there is nothing to wait for.
    if (!_failed.empty()) return -std::numeric_limits<double>::infinity();
    if (!_ackTimers.empty()) return _ackTimers.begin()->first;
    return std::numeric_limits<double>::infinity();
}

void Socket::CheckTimers(double now) {
    auto keep = shared_from_this();
    auto deliver = [&](AckCallback& cb, AckStatus status) {
        AckResult result;
        result.status = status;
        GuardedCall(_ackContext, [&] { cb(result); });
    };
    if (!_failed.empty()) {
        // Moved out first, because a callback may cause new failures. Those collect in the emptied
        // _failed and are delivered by the next call.
        auto failed = std::move(_failed);
        _failed.clear();
        for (auto& [cb, status] : failed) deliver(cb, status);
    }
    // Reads the earliest entry afresh on each pass, since callbacks may add or cancel timers. A
    // deadline equal to now counts as reached: one of 13 fires at 13.
    while (!_ackTimers.empty() && _ackTimers.begin()->first <= now) {
        const uint64_t id = _ackTimers.begin()->second;
        _ackTimers.erase(_ackTimers.begin());
        auto it = _acks.find(id);
        if (it == _acks.end()) continue;
        AckCallback cb = std::move(it->second.callback);
        // A timed-out emit still waiting in the buffer is not sent any more.
        if (!it->second.sent)
            std::erase_if(_sendBuffer, [id](const Buffered& b) { return b.ackId && *b.ackId == id; });
        _acks.erase(it);
        deliver(cb, AckStatus::Timeout);
    }
}

}  // namespace Engine::SocketIO
