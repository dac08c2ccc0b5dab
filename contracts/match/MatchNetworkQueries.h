#pragma once
// What the match network service asks of the match it serves: the side this process plays, the
// registered match manager, the waiting match configuration and the client's connect time-out.
// Match core answers them (Ruvo::Match::InstallNetworkQueries, which the match's composition
// calls); until then each gives the answer of a dedicated server with no match yet.
#include <functional>
#include <optional>

#include "contracts/match/MatchEnvironment.h"

namespace Ruvo::Match {

class MatchNetworkQueries {
public:
    // MatchService.Environment.
    static inline std::function<MatchEnvironment()> Environment = [] { return MatchEnvironment::AuthorityOnly; };
    // MatchService.HasManager: a match manager is registered and its object lives.
    static inline std::function<bool()> HasManager = [] { return false; };
    // MatchService.IsInMatch: from the manager's registration to its unregistration.
    static inline std::function<bool()> IsInMatch = [] { return false; };
    // The registered manager's component is active and enabled.
    static inline std::function<bool()> ManagerActive = [] { return false; };
    // MatchService.HasMatchConfigurationString: a configuration waits for the match scene.
    static inline std::function<bool()> HasMatchConfiguration = [] { return false; };
    // The client setting "match_connect_timeout" when above 0, else 20 s; none before the
    // client settings are cached.
    static inline std::function<std::optional<float>()> ConnectTimeout = [] { return std::optional<float>{}; };
};

}  // namespace Ruvo::Match
