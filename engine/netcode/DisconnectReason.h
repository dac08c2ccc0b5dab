#pragma once
// Why a start failed, a connection was refused or a connection ended.
#include <cstdint>
#include <string>

namespace Engine::Net {

enum class ReasonCode : uint8_t {
    Unknown = 0,
    Refused = 1,          // the server's game code refused the connection
    SchemaMismatch = 2,   // the peers' schema hashes differ
    UnknownSecret = 3,    // the handshake proved no secret the server accepts
    ServerFull = 4,
    Timeout = 5,
    Shutdown = 6,         // the other side shut down
    Kicked = 7,           // disconnected by the other side's game code
    ProtocolError = 8,    // malformed or unauthentic handshake
    ConnectFailed = 9,    // the endpoint never answered
    BindFailed = 10,      // start: the port could not be bound
    VersionMismatch = 11,
    Closed = 12,          // closed by this side
};

const char* ReasonCodeName(ReasonCode code);

struct DisconnectReason {
    ReasonCode code = ReasonCode::Unknown;
    std::string message;

    // "<code name>: <message>" or the code name alone.
    std::string ToString() const;
};

}  // namespace Engine::Net
