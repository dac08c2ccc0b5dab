#pragma once
// Engine.IO protocol 4 packets as they travel over the WebSocket transport: one packet
// per WebSocket frame. A text frame is a one-digit packet type followed by its data; a
// binary frame is a message packet whose data is the frame's bytes.
//
// Pure code (no I/O, no asio): the fuzz target links it on its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::SocketIO {

enum class EnginePacketType : uint8_t { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

const char* EnginePacketTypeName(EnginePacketType type);

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Noop;
    std::string data;
};

// Decodes one text frame. Returns false and sets `error` for an empty frame or an
// unknown packet type; never throws.
bool DecodeEnginePacket(std::string_view frame, EnginePacket& out, std::string& error);

// The text frame for a packet: its type digit followed by `data`.
std::string EncodeEnginePacket(EnginePacketType type, std::string_view data = {});

// The session parameters of the server's `open` packet.
struct EngineHandshake {
    std::string sid;
    double pingIntervalSeconds = 25.0;
    double pingTimeoutSeconds = 20.0;
    // The largest payload the server accepts, in bytes (0 when the server gave none).
    size_t maxPayload = 0;
    std::vector<std::string> upgrades;
};

// Parses the JSON data of an `open` packet: sid (non-empty text), pingInterval and
// pingTimeout (positive numbers of milliseconds), maxPayload (optional, non-negative)
// and upgrades (optional array of texts). Returns false and sets `error` otherwise.
bool ParseEngineHandshake(std::string_view json, EngineHandshake& out, std::string& error);

}  // namespace Engine::SocketIO
