#pragma once
// Distances between rays and points.
#include <glm/glm.hpp>

#include "engine/camera/Ray.h"

namespace Pemrik::Utils {

class RayMath {
public:
    // The distance from `point` to the infinite line through `ray` (points behind the ray's
    // origin measure to the line as well): |direction × (point - origin)| with the unit
    // direction.
    static float GetDistanceBetweenRayAndPoint(const Engine::Ray& ray, const glm::vec3& point) {
        return glm::length(glm::cross(ray.direction, point - ray.origin));
    }
};

}  // namespace Pemrik::Utils
