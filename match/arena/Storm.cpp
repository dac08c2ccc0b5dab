#include "match/arena/Storm.h"

namespace Ruvo::Match {

Storm* Storm::Instance() { return nullptr; }

bool Storm::IsPositionInStorm(const glm::vec3&, float) { return false; }

}  // namespace Ruvo::Match
