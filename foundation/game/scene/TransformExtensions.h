#pragma once
// Helpers over a transform's children.
#include <vector>

#include "engine/core/Object.h"

namespace Ruvo::Utils {

class TransformExtensions {
public:
    // Destroys the object of every direct child (the destruction completes at the end of the
    // frame) and returns the same transform.
    static Engine::Transform& DestroyChildren(Engine::Transform& transform) {
        const std::vector<Engine::GameObject*> children = transform.Owner().Children();
        for (Engine::GameObject* child : children)
            if (child && !child->IsDestroyRequested()) Engine::Destroy(child);
        return transform;
    }
};

}  // namespace Ruvo::Utils
