#pragma once
// A spline component: the control points of a BezierSpline2 in the component's local space,
// sampled in world space, with an up vector per joint.
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/curves/BezierSpline2.h"
#include "foundation/korvel/ITraversable.h"
#include "foundation/korvel/engine/KorvSceneBehaviour.h"

class BezierSpline : public Korvel::Engine::KorvSceneBehaviour, public ITraversable {
public:
    BezierSpline() { Reset(); }

    int ControlPointCount() const { return _shape.ControlPointCount(); }
    int CurveCount() const { return _shape.CurveCount(); }
    glm::vec3 GetControlPoint(int index) const { return _shape.GetControlPoint(index); }
    void SetControlPoint(int index, const glm::vec3& point) { _shape.SetControlPoint(index, point); }
    BezierControlPointMode GetControlPointMode(int index) const { return _shape.GetControlPointMode(index); }
    void SetControlPointMode(int index, BezierControlPointMode mode) { _shape.SetControlPointMode(index, mode); }
    void EnforceMode(int index) { _shape.EnforceMode(index); }
    bool Loop() const { return _shape.loop; }
    void SetLoop(bool value) { _shape.SetLoop(value); }
    // Measured in local space.
    float Length() const override { return _shape.Length(); }

    // Points and velocities in world space.
    glm::vec3 GetPoint(float t) const override;
    glm::vec3 GetVelocity(float t) const;
    glm::vec3 GetDirection(float t) const override;

    // Stores the up of a joint (index a multiple of 3); a handle index does nothing.
    void SetUp(int index, const glm::vec3& up);
    // The up of the joint index / 3, or the last up past the last point.
    glm::vec3 GetLocalUp(int index) const;
    // The up turned smoothly from one joint's up to the next along the curve of t.
    glm::vec3 GetLocalUp(float t) const;
    glm::vec3 GetWorldUp(float t) const;

    // Of each curve's eleven samples, the nearest to `worldPoint`, compared with the stored
    // control points as they are (local space) and returned in that space.
    glm::vec3 GetClosestPoint(const glm::vec3& worldPoint) const;

    void AddCurve();
    void Smooth(float amount) { _shape.Smooth(amount); }
    // Points (1, 0, 0) to (4, 0, 0), two ups (0, 1, 0), two free modes.
    void Reset();

    const BezierSpline2& Shape() const { return _shape; }
    const std::vector<glm::vec3>& Ups() const { return _ups; }

private:
    BezierSpline2 _shape;
    std::vector<glm::vec3> _ups;
};
