#pragma once
// Straight lines from p0 to p1: a scene component and a plain object. t is not clamped, so a
// point past t = 1 lies beyond p1.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "foundation/korvel/ITraversable.h"

class Line2 : public ITraversable {
public:
    glm::vec3 p0{0.0f};
    glm::vec3 p1{0.0f};

    Line2() = default;
    Line2(const glm::vec3& start, const glm::vec3& end) : p0(start), p1(end) {}

    float Length() const override;
    glm::vec3 GetPoint(float t) const override;
    glm::vec3 GetDirection(float t) const override;
};

class Line : public Engine::Component, public ITraversable {
public:
    glm::vec3 p0{0.0f};
    glm::vec3 p1{0.0f};

    float Length() const override { return Line2(p0, p1).Length(); }
    glm::vec3 GetPoint(float t) const override { return Line2(p0, p1).GetPoint(t); }
    glm::vec3 GetDirection(float t) const override { return Line2(p0, p1).GetDirection(t); }
};
