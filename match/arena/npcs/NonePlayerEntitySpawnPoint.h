#pragma once
// Where a non-player entity (an unarmed robot) is created on the authority.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match {

class NonePlayerEntitySpawnPoint : public Engine::Component {
public:
    Data::NonePlayerArenaEntityType _type = Data::NonePlayerArenaEntityType::SmallUnarmedRobot1;

    Data::NonePlayerArenaEntityType Type() const { return _type; }
    glm::vec3 Position() const { return GetTransform().Position(); }
};

}  // namespace Ruvo::Match
