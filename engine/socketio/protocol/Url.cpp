/*
 * Splits a server address into scheme, host, port, path and query, and builds the WebSocket
 * address of an Engine.IO session from the result. ParseServerUrl cuts views out of its input,
 * fills a local ServerUrl and moves it to `out` only at the end, so a refused address leaves `out`
 * untouched. BuildEngineUrl puts back the brackets and the '?' that parsing removed. Only the
 * extra query pairs are percent-encoded there; host, engine path and server query are copied as
 * they are.
 */
#include "engine/socketio/protocol/Url.h"

#include <cctype>

namespace Engine::SocketIO {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool ValidHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '%';
}

}  // namespace

bool ParseServerUrl(std::string_view url, ServerUrl& out, std::string& error) {
    ServerUrl r;
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        error = "address without a scheme";
        return false;
    }
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme == "http" || scheme == "ws") {
        r.secure = false;
        r.port = 80;
    } else if (scheme == "https" || scheme == "wss") {
        r.secure = true;
        r.port = 443;
    } else {
        error = "unsupported scheme '" + scheme + "'";
        return false;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // The fragment goes first, so that a '/' or '?' inside it cannot be taken for the end of the
    // authority.
    const auto fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        error = "user information in the address is not supported";
        return false;
    }
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unterminated IPv6 address";
            return false;
        }
        r.host.assign(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                error = "junk after the IPv6 address";
                return false;
            }
            portText = after.substr(1);
        }
        for (char c : r.host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '%') {
                error = "invalid IPv6 address";
                return false;
            }
    } else {
        // An IPv6 literal without brackets is refused: "fe80::1" splits at its last colon into
        // port "1" and host "fe80:", and ValidHostChar rejects the remaining colon.
        const auto colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            authority = authority.substr(0, colon);
        }
        r.host = Lower(authority);
        for (char c : r.host)
            if (!ValidHostChar(c)) {
                error = "invalid host name";
                return false;
            }
    }
    if (r.host.empty()) {
        error = "address without a host";
        return false;
    }
    // An empty port text, from "host" or "host:", keeps the scheme's default set above.
    if (!portText.empty()) {
        // Five digits at most keep the sum below at 99999 or less, so it cannot overflow before
        // the range check, which in turn makes the cast to uint16_t lossless.
        if (portText.size() > 5) {
            error = "invalid port";
            return false;
        }
        unsigned value = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                error = "invalid port";
                return false;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) {
            error = "invalid port";
            return false;
        }
        r.port = static_cast<uint16_t>(value);
    }
    const auto q = tail.find('?');
    r.path.assign(q == std::string_view::npos ? tail : tail.substr(0, q));
    if (q != std::string_view::npos) r.query.assign(tail.substr(q + 1));
    if (r.path.empty()) r.path = "/";
    out = std::move(r);
    return true;
}

std::string EncodeQueryComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: a space (0x20) becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string BuildEngineUrl(const ServerUrl& server, std::string_view enginePath,
                           const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url = server.secure ? "wss://" : "ws://";
    // Only an IPv6 literal can have a colon in a parsed host, and without brackets its colons
    // would run into the port's.
    if (server.host.find(':') != std::string::npos) {
        url += '[';
        url += server.host;
        url += ']';
    } else {
        url += server.host;
    }
    url += ':';
    url += std::to_string(server.port);
    if (enginePath.empty() || enginePath[0] != '/') url += '/';
    url += enginePath;
    url += '?';
    if (!server.query.empty()) {
        url += server.query;
        url += '&';
    }
    // Every pair ends with '&' because the fixed parameters always follow: the pair a = "b c"
    // yields "a=b%20c&EIO=4&transport=websocket".
    for (const auto& [k, v] : query) {
        url += EncodeQueryComponent(k);
        url += '=';
        url += EncodeQueryComponent(v);
        url += '&';
    }
    url += "EIO=4&transport=websocket";
    return url;
}

}  // namespace Engine::SocketIO
