/*
 * Splits the direction asked of a stick into a unit direction and a pull from 0 to 1.
 */
#include "tests/support/headless/ScriptedMatchUI.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Ruvo::Testing::Headless {

void ScriptedJoystick::Hold(const glm::vec2& direction) {
    const float length = glm::length(direction);
    if (!std::isfinite(length) || length <= 0.0f) {
        _direction = glm::vec2(0.0f);
        _pull = 0.0f;
        return;
    }
    // (3, 4) becomes (0.6, 0.8) with a pull of 1.
    _direction = direction / length;
    _pull = std::fmin(length, 1.0f);
}

}  // namespace Ruvo::Testing::Headless
