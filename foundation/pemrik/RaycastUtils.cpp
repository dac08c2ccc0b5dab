#include "foundation/pemrik/RaycastUtils.h"

#include "foundation/pemrik/Vector2Extensions.h"

namespace Pemrik::Utils {

using Extensions::Vector2Extensions;

std::vector<glm::vec2> RaycastUtils::GetConeDirections2D(const glm::vec2& direction, float coneAngle, int segmentCount) {
    std::vector<glm::vec2> directions;
    if (segmentCount <= 0) return directions;
    const float centre = Vector2Extensions::ToAngle(direction);
    if (segmentCount == 1) {
        directions.push_back(Vector2Extensions::FromAngle({0.0f, 1.0f}, centre));
        return directions;
    }
    const float start = centre - coneAngle / 2.0f;
    const float end = centre + coneAngle / 2.0f;
    directions.reserve(static_cast<size_t>(segmentCount));
    for (int i = 0; i < segmentCount; ++i) {
        const float angle = start + (end - start) * static_cast<float>(i) / static_cast<float>(segmentCount - 1);
        directions.push_back(Vector2Extensions::FromAngle({0.0f, 1.0f}, angle));
    }
    return directions;
}

}  // namespace Pemrik::Utils
