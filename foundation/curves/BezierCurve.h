#pragma once
// One cubic Bézier curve whose four control points lie in the component's local space, with
// an up direction at each end.
#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "foundation/korvel/ITraversable.h"

class BezierCurve : public Engine::Component, public ITraversable {
public:
    std::array<glm::vec3, 4> points{glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0), glm::vec3(3, 0, 0)};
    glm::vec3 startUp{0.0f, 1.0f, 0.0f};
    glm::vec3 endUp{0.0f, 1.0f, 0.0f};

    glm::vec3 GetPoint(int index) const { return points.at(static_cast<size_t>(index)); }
    void SetPoint(int index, const glm::vec3& position) { points.at(static_cast<size_t>(index)) = position; }

    glm::vec3 GetStartUp() const { return startUp; }
    glm::vec3 GetEndUp() const { return endUp; }
    void SetStartUp(const glm::vec3& up) { startUp = up; }
    void SetEndUp(const glm::vec3& up) { endUp = up; }
    // From startUp to endUp, t clamped to [0, 1].
    glm::vec3 GetUpDirection(float t) const;

    // The point in world space.
    glm::vec3 GetPoint(float t) const override;
    // The derivative carried to world space (with the component's rotation and scale).
    glm::vec3 GetVelocity(float t) const;
    glm::vec3 GetDirection(float t) const override;
    // Measured in local space.
    float Length() const override;

    void Reset();
};
