#pragma once
#include <cstdint>

namespace Ruvo::Match {

// On which side or sides this process plays the current match.
enum class MatchEnvironment : int32_t { AuthorityOnly = 0, ClientOnly = 1, AuthorityAndClient = 2 };

}  // namespace Ruvo::Match
