#pragma once
#include <span>

namespace Engine {
class GameObject;
}

namespace Ruvo::Utils {

class SceneObjectUtils {
public:
    // Activates or deactivates every object of the array (missing entries are skipped).
    static void SetArrayElementsActive(std::span<Engine::GameObject* const> objects, bool activeGraphics);
};

}  // namespace Ruvo::Utils
