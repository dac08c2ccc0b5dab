#pragma once
// Answers the match network service's queries (contracts/match/MatchNetworkQueries.h) from the
// match service and the cached client settings. The match's composition calls it once at start;
// calling it again changes nothing.

namespace Ruvo::Match {

void InstallNetworkQueries();

}  // namespace Ruvo::Match
