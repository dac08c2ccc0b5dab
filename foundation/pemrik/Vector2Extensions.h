#pragma once
// 2D directions and angles. Angles are in degrees, counter-clockwise from up (0, 1):
// (0, 1) is 0, (-1, 0) is 90, (0, -1) is 180 and (1, 0) is 270.
#include <glm/vec2.hpp>

namespace Pemrik::Extensions {

class Vector2Extensions {
public:
    static constexpr float ENGINE_ROTATION_ANGLE_OFFSET = 90.0f;
    static constexpr float HALF_CIRCLE_DEGS = 180.0f;
    static constexpr float CIRCLE_DEGS = 360.0f;

    // From 0 (inclusive) to 360 (exclusive).
    static float ToAngle(const glm::vec2& v);
    // A vector of v's length at `angle`; inverts ToAngle for unit vectors.
    static glm::vec2 FromAngle(const glm::vec2& v, float angle);
    // The signed angle from `target` to `source`, from -180 to 180.
    static float SmallestDeltaAngle(const glm::vec2& source, const glm::vec2& target);
};

}  // namespace Pemrik::Extensions
