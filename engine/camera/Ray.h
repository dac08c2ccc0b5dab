#pragma once
// A half-line from an origin along a unit direction, and a plane it can meet.
#include <cmath>

#include <glm/glm.hpp>

namespace Engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(glm::length(d) > 0.0f ? glm::normalize(d) : d) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance = 0.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    // The plane through `point` facing `inNormal` (normalised).
    Plane(const glm::vec3& inNormal, const glm::vec3& point)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(glm::normalize(inNormal), point)) {}

    float GetDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const glm::vec3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    glm::vec3 ClosestPointOnPlane(const glm::vec3& p) const { return p - normal * GetDistanceToPoint(p); }

    // True when the ray meets the plane in front of its origin; `enter` is the distance
    // along the ray (0 for a ray parallel to the plane, negative when the plane is behind).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = glm::dot(ray.direction, normal);
        const float toPlane = -glm::dot(ray.origin, normal) - distance;
        if (std::fabs(along) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = toPlane / along;
        return enter > 0.0f;
    }
};

}  // namespace Engine
