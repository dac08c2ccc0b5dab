#pragma once
// The build's own module names, which the network layer would search for token and
// listener types. Our layer is handed its tables and token classes directly, so the
// list only names the modules that declare them.
#include <string>
#include <vector>

namespace Ruvo::Match::Net::NetworkAssemblies {

inline const std::vector<std::string>& AllAssemblies() {
    static const std::vector<std::string> modules = {"engine_netcode", "match_net_schema"};
    return modules;
}

}  // namespace Ruvo::Match::Net::NetworkAssemblies
