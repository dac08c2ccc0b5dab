#pragma once
// The rendered bounds of a hierarchy.
#include "engine/core/Object.h"
#include "engine/render/Bounds.h"

namespace Pemrik::Extensions {

enum class Space { World, Self };

class TransformBoundsExtensions {
public:
    // The world-space box around the root's position and the world bounds of every active
    // renderer on the root and its descendants. Fails with an invalid-operation error when
    // nothing there is rendered.
    static Engine::Bounds CalculateBoundsRecursive(const Engine::Transform& rootParent);
    // The centre of that box, in world space or in the root's local space.
    static glm::vec3 CalculateAverageBoundsCenter(const Engine::Transform& rootParent, Space space = Space::World);
};

}  // namespace Pemrik::Extensions
