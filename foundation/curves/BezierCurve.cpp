/*
 * Carries the cubic formulas from the component's local points into world space through its
 * Transform; direction builds on velocity.
 */
#include "foundation/curves/BezierCurve.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "foundation/curves/Bezier.h"

glm::vec3 BezierCurve::GetUpDirection(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // Blended without normalising: halfway from (0, 1, 0) to (1, 0, 0) is (0.5, 0.5, 0), shorter
    // than 1.
    return startUp + (endUp - startUp) * t;
}

glm::vec3 BezierCurve::GetPoint(float t) const {
    return GetTransform().TransformPoint(Bezier::GetPoint(points[0], points[1], points[2], points[3], t));
}

glm::vec3 BezierCurve::GetVelocity(float t) const {
    const Engine::Transform& transform = GetTransform();
    // TransformPoint also adds the position, which a derivative must not carry, so it is
    // subtracted again.
    return transform.TransformPoint(Bezier::GetFirstDerivative(points[0], points[1], points[2], points[3], t)) -
           transform.Position();
}

glm::vec3 BezierCurve::GetDirection(float t) const {
    const glm::vec3 v = GetVelocity(t);
    const float length = glm::length(v);
    // Coinciding control points can make the velocity zero; the zero vector then avoids a division
    // by zero.
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

float BezierCurve::Length() const { return Bezier::GetLength(points[0], points[1], points[2], points[3]); }

void BezierCurve::Reset() {
    startUp = endUp = glm::vec3(0.0f, 1.0f, 0.0f);
    points = {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0), glm::vec3(3, 0, 0)};
}
