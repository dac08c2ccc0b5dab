/*
 * Turns a disconnect reason into readable text, with ToString building on the name from
 * ReasonCodeName.
 */
#include "engine/netcode/DisconnectReason.h"

namespace Engine::Net {

const char* ReasonCodeName(ReasonCode code) {
    switch (code) {
        case ReasonCode::Unknown: return "unknown";
        case ReasonCode::Refused: return "refused";
        case ReasonCode::SchemaMismatch: return "schema mismatch";
        case ReasonCode::UnknownSecret: return "unknown secret";
        case ReasonCode::ServerFull: return "server full";
        case ReasonCode::Timeout: return "timeout";
        case ReasonCode::Shutdown: return "shutdown";
        case ReasonCode::Kicked: return "kicked";
        case ReasonCode::ProtocolError: return "protocol error";
        case ReasonCode::ConnectFailed: return "connect failed";
        case ReasonCode::BindFailed: return "bind failed";
        case ReasonCode::VersionMismatch: return "version mismatch";
        case ReasonCode::Closed: return "closed";
    }
    // Reached for a value outside the enumerators, which a cast from a raw byte can produce; it
    // reads the same as Unknown.
    return "unknown";
}

std::string DisconnectReason::ToString() const {
    std::string text = ReasonCodeName(code);
    // Kicked with the message "idle" gives "kicked: idle"; an empty message adds no colon.
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace Engine::Net
