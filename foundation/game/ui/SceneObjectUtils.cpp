/*
 * Switches a whole array of objects on or off in one call, passing over null entries.
 */
#include "foundation/game/ui/SceneObjectUtils.h"

#include "engine/core/Object.h"

namespace Ruvo::Utils {

void SceneObjectUtils::SetArrayElementsActive(std::span<Engine::GameObject* const> objects, bool activeGraphics) {
    for (auto* object : objects)
        if (object) object->SetActive(activeGraphics);
}

}  // namespace Ruvo::Utils
