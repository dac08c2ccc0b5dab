#include "engine/socketio/protocol/JsonText.h"

namespace Engine::SocketIO {

namespace {

struct Scan {
    bool depthWithinLimit = true;
    bool surrogateEscape = false;  // a \uD800..\uDFFF escape (paired or not) appears in a string
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The code unit of the "\uXXXX" escape starting at text[at], or -1 when there is none.
int EscapedUnit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (size_t k = at + 2; k < at + 6; ++k) {
        if (!IsHexDigit(text[k])) return -1;
        unit = unit * 16 + HexValue(text[k]);
    }
    return unit;
}

bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass: the longest run of open brackets outside strings (stopping early past the
// limit) and whether a string holds a surrogate escape at all (rare: the repair pass runs
// only then).
Scan ScanText(std::string_view text) {
    Scan scan;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // "\u" followed by 'd'/'D' and 8..f: a surrogate code unit.
                if (i + 3 < text.size() && text[i + 1] == 'u' && (text[i + 2] | 0x20) == 'd') {
                    const char third = static_cast<char>(text[i + 3] | 0x20);
                    if ((third >= '8' && third <= '9') || (third >= 'a' && third <= 'f')) scan.surrogateEscape = true;
                }
                ++i;  // the escaped character
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > MaxJsonDepth) {
                    scan.depthWithinLimit = false;
                    return scan;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return scan;
}

}  // namespace

std::string ReplaceUnpairedSurrogateEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!inString) {
            if (c == '"') inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += c;
            ++i;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        const int unit = EscapedUnit(text, i);
        if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, i + 6))) {
            out.append(text.substr(i, 12));  // a proper pair
            i += 12;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out += "\\ufffd";
            i += 6;
        } else {
            // Any other escape: the backslash and the escaped character, as they are.
            out.append(text.substr(i, 2));
            i += 2;
        }
    }
    return out;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    const Scan scan = ScanText(text);
    if (!scan.depthWithinLimit) {
        error = "JSON nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
        return false;
    }
    if (scan.surrogateEscape) {
        const std::string repaired = ReplaceUnpairedSurrogateEscapes(text);
        out = nlohmann::json::parse(repaired.begin(), repaired.end(), nullptr, /*allow_exceptions=*/false);
    } else {
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    }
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
