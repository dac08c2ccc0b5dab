/*
 * Reads and writes the one-digit framing of Engine.IO packets and parses the server's opening
 * handshake. A received text frame goes through DecodeEnginePacket, and the data of an open packet
 * can then go to ParseEngineHandshake. The functions keep no state between calls and report bad
 * input through their return value and an error text.
 */
#include "engine/socketio/protocol/EnginePacket.h"

#include <cmath>

#include "engine/socketio/protocol/JsonText.h"

namespace Engine::SocketIO {

const char* EnginePacketTypeName(EnginePacketType type) {
    switch (type) {
        case EnginePacketType::Open: return "open";
        case EnginePacketType::Close: return "close";
        case EnginePacketType::Ping: return "ping";
        case EnginePacketType::Pong: return "pong";
        case EnginePacketType::Message: return "message";
        case EnginePacketType::Upgrade: return "upgrade";
        case EnginePacketType::Noop: return "noop";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "?";
}

bool DecodeEnginePacket(std::string_view frame, EnginePacket& out, std::string& error) {
    if (frame.empty()) {
        error = "empty Engine.IO frame";
        return false;
    }
    const char c = frame[0];
    if (c < '0' || c > '6') {
        error = "unknown Engine.IO packet type";
        return false;
    }
    // The cast relies on the enumerators having the values of the wire digits, so '4' becomes
    // Message; the range test above keeps it within them.
    out.type = static_cast<EnginePacketType>(c - '0');
    out.data.assign(frame.substr(1));
    return true;
}

std::string EncodeEnginePacket(EnginePacketType type, std::string_view data) {
    std::string out;
    out.reserve(1 + data.size());
    out += static_cast<char>('0' + static_cast<int>(type));
    out += data;
    return out;
}

namespace {

// Both heartbeat fields are required, so a missing key fails just as a value of the wrong type
// does. A value of 25000 is stored as 25.0 seconds.
bool ReadMilliseconds(const nlohmann::json& doc, const char* key, double& seconds, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number()) {
        error = std::string("handshake without a numeric ") + key;
        return false;
    }
    const double ms = it->get<double>();
    // A day is far beyond any sane heartbeat; it also keeps the arithmetic finite.
    if (!std::isfinite(ms) || ms <= 0.0 || ms > 86'400'000.0) {
        error = std::string("handshake with an out-of-range ") + key;
        return false;
    }
    seconds = ms / 1000.0;
    return true;
}

}  // namespace

bool ParseEngineHandshake(std::string_view json, EngineHandshake& out, std::string& error) {
    nlohmann::json doc;
    if (!ParseJsonText(json, doc, error)) {
        error = "handshake: " + error;
        return false;
    }
    if (!doc.is_object()) {
        error = "handshake is not a JSON object";
        return false;
    }
    auto sid = doc.find("sid");
    // The order of the tests matters: get_ref throws on a value that is not a string.
    if (sid == doc.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        error = "handshake without a session id";
        return false;
    }
    // Filled on the side and moved out at the end, so a failure halfway, such as a bad upgrades
    // list after a good sid, leaves the caller's handshake as it was.
    EngineHandshake h;
    h.sid = sid->get<std::string>();
    if (!ReadMilliseconds(doc, "pingInterval", h.pingIntervalSeconds, error)) return false;
    if (!ReadMilliseconds(doc, "pingTimeout", h.pingTimeoutSeconds, error)) return false;
    // A null counts as a missing field and leaves the default of 0.
    if (auto mp = doc.find("maxPayload"); mp != doc.end() && !mp->is_null()) {
        if (!mp->is_number()) {
            error = "handshake with a non-numeric maxPayload";
            return false;
        }
        const double v = mp->get<double>();
        if (!std::isfinite(v) || v < 0.0) {
            error = "handshake with an out-of-range maxPayload";
            return false;
        }
        // Values from 1e15 up are clamped before the cast, because converting a double beyond the
        // range of size_t is undefined. Fractions are cut off, so 1000.9 becomes 1000.
        h.maxPayload = v >= 1e15 ? static_cast<size_t>(1e15) : static_cast<size_t>(v);
    }
    if (auto up = doc.find("upgrades"); up != doc.end() && !up->is_null()) {
        if (!up->is_array()) {
            error = "handshake with a non-array upgrades";
            return false;
        }
        for (const auto& u : *up) {
            if (!u.is_string()) {
                error = "handshake with a non-text upgrade";
                return false;
            }
            h.upgrades.push_back(u.get<std::string>());
        }
    }
    out = std::move(h);
    return true;
}

}  // namespace Engine::SocketIO
