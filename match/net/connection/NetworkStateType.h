#pragma once
#include <cstdint>

namespace Ruvo::Match::Networking {

// The match network service's view of the network layer.
enum class NetworkStateType : int32_t { None = 0, Starting = 1, Started = 2 };

}  // namespace Ruvo::Match::Networking
