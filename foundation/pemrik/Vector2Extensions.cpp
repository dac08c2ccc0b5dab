/*
 * Converts between 2D vectors and degrees counted from up; SmallestDeltaAngle subtracts two
 * ToAngle results and wraps the difference.
 */
#include "foundation/pemrik/Vector2Extensions.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Pemrik::Extensions {
namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kPi = 3.14159274f;
}  // namespace

float Vector2Extensions::ToAngle(const glm::vec2& v) {
    const float degrees = static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x))) * kRadToDeg;
    // Adding 270 rather than subtracting 90 keeps the dividend positive, since fmod keeps its
    // sign: (0, 1) gives 90 + 270 = 360, which becomes 0.
    return std::fmod(degrees + (CIRCLE_DEGS - ENGINE_ROTATION_ANGLE_OFFSET), CIRCLE_DEGS);
}

glm::vec2 Vector2Extensions::FromAngle(const glm::vec2& v, float angle) {
    const float a = (angle + ENGINE_ROTATION_ANGLE_OFFSET) * (kPi / HALF_CIRCLE_DEGS);
    return glm::vec2(static_cast<float>(std::cos(static_cast<double>(a))), static_cast<float>(std::sin(static_cast<double>(a)))) *
           glm::length(v);
}

float Vector2Extensions::SmallestDeltaAngle(const glm::vec2& source, const glm::vec2& target) {
    const float d = ToAngle(source) - ToAngle(target);
    // Source 350 and target 10 give d = 340, which wraps to -20.
    if (std::fabs(d) > HALF_CIRCLE_DEGS) return (std::fabs(d) - CIRCLE_DEGS) * (d > 0.0f ? 1.0f : -1.0f);
    return d;
}

}  // namespace Pemrik::Extensions
