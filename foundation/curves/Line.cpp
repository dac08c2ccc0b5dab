/*
 * Measures and samples a straight line; its direction is the zero vector when both ends coincide,
 * avoiding NaN.
 */
#include "foundation/curves/Line.h"

#include <glm/geometric.hpp>

float Line2::Length() const { return glm::distance(p0, p1); }

glm::vec3 Line2::GetPoint(float t) const { return p0 + (p1 - p0) * t; }

glm::vec3 Line2::GetDirection(float) const {
    const glm::vec3 d = p1 - p0;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : glm::vec3(0.0f);
}
