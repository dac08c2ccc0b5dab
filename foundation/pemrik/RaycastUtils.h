#pragma once
// Fans of 2D directions for cone casts. (The cast itself joins with the physics queries.)
#include <vector>

#include <glm/vec2.hpp>

namespace Pemrik::Utils {

class RaycastUtils {
public:
    // `segmentCount` unit directions spread evenly over the cone of `coneAngle` degrees around
    // `direction`, both edges included, from the clockwise edge on. One segment gives the
    // cone's centre (the even spread leaves it undefined); none gives none.
    static std::vector<glm::vec2> GetConeDirections2D(const glm::vec2& direction, float coneAngle, int segmentCount);
};

}  // namespace Pemrik::Utils
