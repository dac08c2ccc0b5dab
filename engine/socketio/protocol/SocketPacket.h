#pragma once
// Socket.IO protocol 5 packets, carried in Engine.IO message packets:
//
//   <type>[<attachments>-][<namespace>,][<ack id>][<JSON data>]
//
// The namespace is written only when it is not "/". Binary attachments (types 5 and 6)
// travel as the binary frames that follow the text frame; in the JSON data each one is a
// placeholder {"_placeholder":true,"num":n}, and decoded packets carry them as JSON
// binary values (nlohmann::json::binary_t) in the placeholders' places.
//
// Pure code (no I/O, no asio): the fuzz target links it on its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::SocketIO {

enum class SocketPacketType : uint8_t {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

const char* SocketPacketTypeName(SocketPacketType type);

// Event names a peer may not use: the client's own lifecycle events.
bool IsReservedEventName(std::string_view name);

// Ack ids are non-negative integers below 2^53 (what a JavaScript peer can represent).
inline constexpr uint64_t MaxAckId = (uint64_t{1} << 53) - 1;

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Event;
    std::string nsp = "/";
    std::optional<uint64_t> id;
    // Null when the packet carries no data (DISCONNECT, a CONNECT without auth).
    nlohmann::json data;
};

struct EncodedSocketPacket {
    std::string text;  // the Socket.IO text (without the Engine.IO message prefix)
    std::vector<std::vector<uint8_t>> attachments;
};

// Encodes a packet. An EVENT or ACK whose data holds JSON binary values is written as
// BINARY_EVENT / BINARY_ACK with placeholders, the values moved to `attachments`.
EncodedSocketPacket EncodeSocketPacket(const SocketPacket& packet);

// Same, appending the Socket.IO text to `prefix` (so a caller can write the Engine.IO
// message type first without another copy).
EncodedSocketPacket EncodeSocketPacket(const SocketPacket& packet, std::string prefix);

// Decodes a stream of Socket.IO frames. A text frame is a packet, unless it announces
// binary attachments, in which case the packet is complete after that many binary frames.
// Packets are validated as the JavaScript client does: a known type, a namespace that
// starts with "/", an ack id only on events and acks, and data of the right shape for the
// type (EVENT: an array whose first element is a non-reserved event name; ACK: an array;
// CONNECT: an object or nothing; CONNECT_ERROR: an object or a text; DISCONNECT: nothing).
class SocketPacketDecoder {
public:
    enum class Result { Packet, NeedMore, Error };

    // Maximum binary attachments one packet may announce.
    static constexpr size_t MaxAttachments = 1000;

    Result AddText(std::string_view frame, SocketPacket& out, std::string& error);
    Result AddBinary(const uint8_t* data, size_t size, SocketPacket& out, std::string& error);
    // Drops a packet waiting for attachments (the transport closed).
    void Reset();
    bool AwaitingAttachments() const { return _pending.has_value(); }

private:
    Result Finish(SocketPacket& out, std::string& error);

    std::optional<SocketPacket> _pending;
    size_t _expected = 0;
    std::vector<std::vector<uint8_t>> _buffers;
};

}  // namespace Engine::SocketIO
