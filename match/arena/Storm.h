#pragma once
// The shrinking safe circle of the royale-like match types: one networked entity per match.
// The authority settles the radius on the initial radius after the activation delay, then
// shrinks it and hits every match player outside the circle once per damage period; clients
// follow the replicated radius.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class Storm : public Engine::Component {
public:
    // The storm of the process, or null.
    static Storm* Instance();
    // Whether a position lies outside the safe circle: the XZ distance to the centre strictly
    // greater than SafeRadius - buffer. False without a live storm attached to the network.
    static bool IsPositionInStorm(const glm::vec3& position, float buffer);
};

}  // namespace Ruvo::Match
