#pragma once
// A team's currency drop area in coin capture: the fields an arena layout sets. Its behaviour
// (damage, safe levels, team currency) is added next to these fields.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class TeamBaseDropArea : public Engine::Component {
public:
    int _teamId = 0;
    // Radius of the collider projectiles hit.
    float _hitRadius = 1.0f;

    int TeamId() const { return _teamId; }
    float HitRadius() const { return _hitRadius; }
    glm::vec3 Position() const { return GetTransform().Position(); }
};

}  // namespace Ruvo::Match
