#pragma once
// Reading and writing the transform property a tweener targets.
#include <glm/vec3.hpp>

#include "foundation/curves/tweener/TweenTypes.h"

namespace Engine {
class Transform;
}

namespace Korvel::TWeener {

// Both throw std::invalid_argument("Invalid space") for a value outside Target.
glm::vec3 ReadTarget(const ::Engine::Transform& transform, Target target);
void WriteTarget(::Engine::Transform& transform, Target target, const glm::vec3& value);

}  // namespace Korvel::TWeener
