#pragma once
// A path in 3D space sampled by a parameter t from 0 to 1 (lines and curves).
#include <glm/vec3.hpp>

class ITraversable {
public:
    virtual ~ITraversable() = default;
    virtual float Length() const = 0;
    virtual glm::vec3 GetPoint(float t) const = 0;
    // A unit direction.
    virtual glm::vec3 GetDirection(float t) const = 0;
};
