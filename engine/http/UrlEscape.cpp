/*
 * Percent-encodes a value byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "engine/http/UrlEscape.h"

namespace Engine {

std::string UrlEscape(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // A negative char would give a negative table index after the shift; as unsigned, 0xC3
        // splits into 12 and 3, giving "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace Engine
