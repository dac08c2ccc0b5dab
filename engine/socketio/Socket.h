#pragma once
// One socket.io namespace on a Manager's connection (the JavaScript client's Socket).
//
// Connect() asks the manager to open its connection and sends CONNECT (with the auth
// payload) once it is open; the server answers CONNECT (connected) or CONNECT_ERROR
// (refused: the socket stays disconnected until Connect() is called again). While the
// socket wants to be connected, every reconnection of the manager connects it again.
// Disconnect() leaves the namespace; when no socket of the manager wants a connection
// the manager closes it (a later Connect() opens it again).
//
// Lifecycle events, as "On" listeners or as the event names "connect", "disconnect"
// (args: reason text, detail) and "connect_error" (args: the error object).
//
// Acks: an emit with a callback gets exactly one call: the reply (Ok), its time-out
// (Timeout), the loss of the connection after it was sent (Disconnected) or a refusal
// (Refused: larger than the server's maxPayload, or the client was closed). Emits buffered
// while disconnected keep their callbacks and are sent on connect. Failures are delivered
// from Poll(); replies as they arrive.
//
// Handlers may capture the socket weakly only (a strong capture keeps it alive forever).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/socketio/Options.h"
#include "engine/socketio/SocketSeam.h"
#include "engine/socketio/Types.h"
#include "engine/socketio/protocol/SocketPacket.h"

namespace Engine::SocketIO {

class Manager;

class Socket : public std::enable_shared_from_this<Socket>, public ISocketEndpoint {
public:
    // Made by Manager::GetSocket, which hands the socket its side of the seam.
    Socket(std::shared_ptr<Manager> manager, ISocketHost& host, std::string nsp, SocketOptions options);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    const std::string& Namespace() const { return _nsp; }
    // The server's id of this socket while connected, otherwise empty.
    const std::string& Id() const { return _id; }
    bool Connected() const { return _connected; }
    // Connect() was called and neither Disconnect() nor a refusal followed.
    bool Active() const { return _active; }
    const std::shared_ptr<Manager>& Io() const { return _manager; }

    void Connect();
    void Disconnect();

    // Handlers of one event (including "connect", "disconnect", "connect_error").
    HandlerId On(const std::string& event, EventHandler handler);
    // Handlers of every server event (not the lifecycle events); run before On handlers.
    HandlerId OnAny(EventHandler handler);
    HandlerId OnConnect(std::function<void()> handler);
    HandlerId OnDisconnect(std::function<void(DisconnectReason, const std::string& detail)> handler);
    HandlerId OnConnectError(std::function<void(const nlohmann::json& error)> handler);
    void Off(HandlerId id);
    void OffEvent(const std::string& event);

    // Sends an event with its arguments. Throws std::invalid_argument for a reserved name.
    void Emit(const std::string& event, Args args = {}, EmitOptions options = {});
    // Same, asking the server to acknowledge; `ack` is called exactly once (see above).
    void Emit(const std::string& event, Args args, AckCallback ack, EmitOptions options = {});

    size_t PendingAckCount() const { return _acks.size(); }
    size_t BufferedEmitCount() const { return _sendBuffer.size(); }

private:
    friend class AckResponder;

    struct Handler {
        HandlerId id = 0;
        std::string event;  // empty: any
        std::string context;  // what a throw is logged as (named handlers; built once)
        EventHandler fn;
        bool removed = false;
    };
    struct PendingAck {
        AckCallback callback;
        bool sent = false;
        bool timed = false;
        std::multimap<double, uint64_t>::iterator timer;
    };

    // ISocketEndpoint: called by the manager only.
    void OnManagerOpen() override;
    void OnManagerClose(DisconnectReason reason, const std::string& detail) override;
    void OnManagerError(const std::string& error) override;
    void OnPacket(SocketPacket&& packet) override;
    void CheckTimers(double now) override;
    double NextTimerDue() const override;

    void SendConnect();
    void OnConnected(const std::string& sid);
    void OnServerDisconnect();
    // Leaves the namespace: state cleared, sent acks failed and "disconnect" told if it was connected.
    void EndNamespace(bool wasConnected, DisconnectReason reason);
    void DispatchEvent(SocketPacket&& packet);
    void HandleAck(SocketPacket&& packet);
    void SendOrBuffer(SocketPacket&& packet, std::optional<uint64_t> ackId, OfflineEmit mode);
    bool SendNow(const SocketPacket& packet, std::optional<uint64_t> ackId);
    void FailSentAcks();
    void Complete(uint64_t ackId, AckStatus status);
    void FireLifecycle(const std::string& event, const nlohmann::json& args);
    void CallHandler(const Handler& h, const Event& e);
    void SendAckReply(uint64_t id, uint64_t session, Args&& args);

    std::shared_ptr<Manager> _manager;
    ISocketHost& _host;  // the manager's side of the seam (alive as long as _manager)
    std::string _nsp;
    SocketOptions _options;
    std::string _ackContext;  // what a throwing ack callback is logged as
    std::string _id;
    bool _active = false;
    bool _connected = false;
    bool _connectSent = false;
    uint64_t _session = 0;  // increments at each successful CONNECT
    uint64_t _nextAckId = 0;
    HandlerId _nextHandlerId = 1;

    std::unordered_map<std::string, std::vector<std::shared_ptr<Handler>>> _handlers;
    std::vector<std::shared_ptr<Handler>> _anyHandlers;

    std::unordered_map<uint64_t, PendingAck> _acks;
    std::multimap<double, uint64_t> _ackTimers;
    std::vector<std::pair<AckCallback, AckStatus>> _failed;  // delivered by CheckTimers

    struct Buffered {
        SocketPacket packet;
        std::optional<uint64_t> ackId;
    };
    std::vector<Buffered> _sendBuffer;
    std::vector<SocketPacket> _receiveBuffer;
};

}  // namespace Engine::SocketIO
