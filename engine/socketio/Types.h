#pragma once
// Values and callback types of the socket.io client.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::SocketIO {

class Socket;

// The arguments of an event or an acknowledgement, in order.
using Args = std::vector<nlohmann::json>;

// Why a namespace socket stopped being connected (the JavaScript client's reason texts).
enum class DisconnectReason {
    ServerDisconnect,  // "io server disconnect": the server disconnected this namespace
    ClientDisconnect,  // "io client disconnect": Socket::Disconnect or Manager::Close
    PingTimeout,       // "ping timeout": no ping within ping interval + ping timeout
    TransportClose,    // "transport close": the connection was closed
    TransportError,    // "transport error": the connection failed
    ParseError,        // "parse error": the peer sent a malformed frame
};

const char* DisconnectReasonText(DisconnectReason reason);

enum class AckStatus {
    Ok,            // the peer acknowledged; the arguments are its reply
    Timeout,       // the emit's own time-out passed first
    Disconnected,  // the connection dropped after the emit was sent, so no reply can come
    Refused,       // never sent: the payload exceeds the server's maximum, or the client was closed
};

const char* AckStatusText(AckStatus status);

struct AckResult {
    AckStatus status = AckStatus::Ok;
    nlohmann::json args = nlohmann::json::array();  // the reply's arguments (an array)
    bool Ok() const { return status == AckStatus::Ok; }
};

using AckCallback = std::function<void(const AckResult&)>;

// Answers a server's acknowledgement request. Copies share one state: the first Send wins,
// later ones are ignored; a reply for a connection that has since dropped is not sent.
class AckResponder {
public:
    AckResponder() = default;
    bool Requested() const { return _state != nullptr; }
    bool Sent() const { return _state && _state->sent; }
    void Send(Args args = {}) const;

private:
    friend class Socket;
    struct State {
        std::weak_ptr<Socket> socket;
        uint64_t id = 0;
        uint64_t session = 0;
        bool sent = false;
    };
    std::shared_ptr<State> _state;
};

struct Event {
    std::string name;
    nlohmann::json args = nlohmann::json::array();  // the event's arguments (an array)
    AckResponder ack;                               // Requested() when the server wants a reply

    // The i-th argument, or null when there are fewer.
    const nlohmann::json& Arg(size_t i) const;
};

using EventHandler = std::function<void(const Event&)>;
using HandlerId = uint64_t;

// What an emit does while its socket is not connected.
enum class OfflineEmit {
    Default,  // the socket's setting (EmitOptions only)
    Buffer,   // kept in order and sent once the socket connects (the JavaScript default)
    Drop,     // dropped without an error (an ack with a time-out then times out)
};

struct EmitOptions {
    // Seconds to wait for the acknowledgement (0: wait forever). Counted from the emit.
    double ackTimeoutSeconds = 0.0;
    OfflineEmit offline = OfflineEmit::Default;
};

}  // namespace Engine::SocketIO
