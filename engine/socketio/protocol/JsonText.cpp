#include "engine/socketio/protocol/JsonText.h"

namespace Engine::SocketIO {

namespace {

// Longest run of open brackets outside strings, stopping early past the limit.
bool DepthWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > MaxJsonDepth) return false;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return true;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (!DepthWithinLimit(text)) {
        error = "JSON nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
        return false;
    }
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        error = "invalid JSON";
        return false;
    }
    return true;
}

void AppendJsonText(const nlohmann::json& value, std::string& out) {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WriteJsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Engine::SocketIO
