/*
 * Builds a form body by joining percent-encoded names and values in the order they were added;
 * repeated names stay separate pairs.
 */
#include "foundation/korvel/net/WWWForm.h"

namespace Korvel::Net {

namespace {
void AppendEncoded(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    // Unsigned, so that bytes from 0x80 up give a valid index when shifted below.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // A space (0x20) becomes "%20". '&' and '=' inside a field become "%26" and "%3D", so
            // they cannot be mistaken for the separators that Data adds.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
}
}  // namespace

std::vector<uint8_t> WWWForm::Data() const {
    std::string body;
    for (size_t i = 0; i < _fields.size(); ++i) {
        if (i) body += '&';
        AppendEncoded(body, _fields[i].first);
        body += '=';
        AppendEncoded(body, _fields[i].second);
    }
    return std::vector<uint8_t>(body.begin(), body.end());
}

HeaderDict WWWForm::Headers() const {
    HeaderDict headers;
    headers.Set("Content-Type", "application/x-www-form-urlencoded");
    return headers;
}

}  // namespace Korvel::Net
