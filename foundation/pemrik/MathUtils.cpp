/*
 * Maps values between ranges and measures or picks points on the ground plane, leaving height out.
 * The random pick draws a direction first, then optionally a distance, and leaves the geometry to
 * the fixed-angle overload.
 */
#include "foundation/pemrik/MathUtils.h"

#include <algorithm>
#include <cmath>

#include "foundation/pemrik/GlobalRandom.h"

namespace Pemrik::Utils {
namespace {
constexpr float kDegToRad = 0.0174532924f;
}

float MathUtils::Remap(float value, const glm::vec2& inMinMax, const glm::vec2& outMinMax) {
    const float span = inMinMax.y - inMinMax.x;
    // Value 15 from {10, 20} to {0, 100} has fraction 0.5 and gives 50; 25 clamps to 1 and gives
    // 100.
    const float fraction = span == 0.0f ? 0.0f : std::clamp((value - inMinMax.x) / span, 0.0f, 1.0f);
    return outMinMax.x + (outMinMax.y - outMinMax.x) * fraction;
}

float MathUtils::GetXZDistance(const glm::vec3& pos1, const glm::vec3& pos2) {
    return glm::length(glm::vec3(pos2.x - pos1.x, 0.0f, pos2.z - pos1.z));
}

glm::vec3 MathUtils::GetRandomXZPositionInRadius(float radius, bool randomizeRadius) {
    const int yaw = GlobalRandom::Range(0, 360);
    const float distance = randomizeRadius ? GlobalRandom::Range(0.0f, radius) : radius;
    // An uncast int would convert equally well to bool or float, making the call ambiguous.
    return GetRandomXZPositionInRadius(distance, static_cast<float>(yaw));
}

glm::vec3 MathUtils::GetRandomXZPositionInRadius(float radius, float yAngle) {
    const float a = yAngle * kDegToRad;
    return {std::sin(a) * radius, 0.0f, std::cos(a) * radius};
}

}  // namespace Pemrik::Utils
