#pragma once
// One touch as the touch manager offers it to a control: where it is on the screen and which
// finger it is (0 for the mouse).
#include <glm/vec2.hpp>

namespace Ruvo::Match {

struct TouchInfo {
    // Screen pixels from the lower-left corner.
    glm::vec2 Position{0.0f};
    int TouchId = 0;
};

}  // namespace Ruvo::Match
