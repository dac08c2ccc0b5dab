#pragma once
// Server addresses of the socket.io client. Pure code.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::SocketIO {

struct ServerUrl {
    bool secure = false;      // https / wss
    std::string host;         // without brackets for IPv6 literals
    uint16_t port = 0;        // the scheme's default when the address gave none
    std::string path;         // "/" when the address gave none
    std::string query;        // without the leading '?', may be empty
};

// Accepts http, https, ws and wss addresses ("https://host:443/mm?x=1"). A missing port is
// the scheme's default. Returns false and sets `error` for anything else.
bool ParseServerUrl(std::string_view url, ServerUrl& out, std::string& error);

// Percent-encodes a query component (RFC 3986 unreserved characters pass).
std::string EncodeQueryComponent(std::string_view text);

// The WebSocket address of an Engine.IO 4 session on `server`:
//   ws[s]://host:port<path>?<server query>&<extra query>&EIO=4&transport=websocket
// `enginePath` is the Engine.IO endpoint ("/socket.io/").
std::string BuildEngineUrl(const ServerUrl& server, std::string_view enginePath,
                           const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace Engine::SocketIO
