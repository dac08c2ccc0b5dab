#pragma once
// Resets of a transform's local pose. (The rendered-bounds helpers join with the renderer.)
#include "engine/core/Object.h"

namespace Pemrik::Extensions {

class TransformExtensions {
public:
    static void ResetPosition(Engine::Transform& transform) { transform.SetLocalPosition(glm::vec3(0.0f)); }
    static void ResetRotation(Engine::Transform& transform) {
        transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    static void ResetScale(Engine::Transform& transform) { transform.SetLocalScale(glm::vec3(1.0f)); }
};

}  // namespace Pemrik::Extensions
