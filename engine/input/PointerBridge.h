#pragma once
// Feeds this frame's touches and mouse buttons to the current UI event system: a touch's
// finger id is its pointer id; the left, right and middle mouse buttons are pointers -1,
// -2 and -3. Touches are fed in touch-list order, then the mouse. Emulated touches are
// skipped: the mouse that makes them is fed as itself.
#include <glm/glm.hpp>

namespace Engine {

class PointerBridge {
public:
    // `previousMousePosition` tells whether the mouse moved this frame.
    static void Feed(const glm::vec2& previousMousePosition);
};

}  // namespace Engine
