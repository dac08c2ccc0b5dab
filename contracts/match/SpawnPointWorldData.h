#pragma once
// Where a player is (re)placed: a world position and rotation.
#include "engine/core/Object.h"  // glm vectors and quaternions

namespace Ruvo::Match {

struct SpawnPointWorldData {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Ruvo::Match
