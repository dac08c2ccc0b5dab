/*
 * Classifies text as an address literal by letting inet_pton parse a null-terminated copy.
 */
#include "engine/dns/IpLiteral.h"

#include <arpa/inet.h>

#include <string>

namespace Engine {

bool IsIpv4Literal(std::string_view text) {
    if (text.empty() || text.size() > 15) return false;
    std::string s(text);
    in_addr a{};
    return inet_pton(AF_INET, s.c_str(), &a) == 1;
}

bool IsIpv6Literal(std::string_view text) {
    if (text.empty() || text.size() > 80) return false;
    std::string s(text);
    auto zone = s.find('%');
    // The zone is cut off before parsing; an empty one, "fe80::1%", is refused.
    if (zone != std::string::npos) {
        if (zone + 1 == s.size()) return false;
        s.resize(zone);
    }
    in6_addr a{};
    return inet_pton(AF_INET6, s.c_str(), &a) == 1;
}

bool IsIpLiteral(std::string_view text) { return IsIpv4Literal(text) || IsIpv6Literal(text); }

}  // namespace Engine
