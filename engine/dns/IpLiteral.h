#pragma once
// Recognising IP address literals (no name service involved).
#include <string_view>

namespace Engine {

// Dotted-quad IPv4 ("127.0.0.1"; not the short forms "127.1").
bool IsIpv4Literal(std::string_view text);
// Any textual IPv6 form ("::1", "fe80::1%eth0" with a zone); no brackets.
bool IsIpv6Literal(std::string_view text);
bool IsIpLiteral(std::string_view text);

}  // namespace Engine
