#pragma once
// A transform's pose relative to its parent as a matrix. Transform::LocalToWorldMatrix is the
// parent's matrix times this one, so a walk down the tree that carries the parent's product
// gets the same matrices without a walk up per object.
#include <glm/glm.hpp>

namespace Engine {

class Transform;

glm::mat4 LocalMatrix(const Transform& transform);

}  // namespace Engine
