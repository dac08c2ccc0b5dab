#pragma once
// Collider shapes. Every shape stands upright: a capsule's axis is vertical and a box
// turns only about the vertical axis (yaw), which is all a game on flat levels needs,
// while heights still count (a low wall stops a projectile at 0.2 but not a sight line at 1).
#include <cstdint>

#include <glm/vec3.hpp>

namespace Engine::Physics {

enum class ShapeType : uint8_t { Sphere, Capsule, Box };

struct Shape {
    ShapeType type = ShapeType::Sphere;
    // Sphere and capsule radius.
    float radius = 0.5f;
    // Capsule: full height, caps included (at least 2 x radius; less is read as a sphere).
    float height = 0.0f;
    // Box: half the size along its local x, y and z.
    glm::vec3 halfExtents{0.5f};

    static Shape Sphere(float radius) { return Shape{ShapeType::Sphere, radius, 0.0f, glm::vec3(0.0f)}; }
    static Shape Capsule(float radius, float height) { return Shape{ShapeType::Capsule, radius, height, glm::vec3(0.0f)}; }
    static Shape Box(const glm::vec3& halfExtents) { return Shape{ShapeType::Box, 0.0f, 0.0f, halfExtents}; }

    bool operator==(const Shape&) const = default;
};

}  // namespace Engine::Physics
