#pragma once
// A team's base structure in base busters: the fields an arena layout sets. Its behaviour (hit
// points, currency spill, status events) is added next to these fields.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class TeamBaseStructure : public Engine::Component {
public:
    int _teamId = 0;
    // Index within the team, 0..n-1 without gaps.
    int _teamStructureId = 0;
    // Half the x size of the structure's box collider.
    float _hitRadius = 1.0f;

    int TeamId() const { return _teamId; }
    int TeamStructureId() const { return _teamStructureId; }
    float HitRadius() const { return _hitRadius; }
    glm::vec3 Position() const { return GetTransform().Position(); }
};

}  // namespace Ruvo::Match
