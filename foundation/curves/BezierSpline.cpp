/*
 * Samples a spline of cubic curves in world space and keeps an up vector for each joint beside it.
 * The curve maths runs on the local control points in `_shape`; the point, velocity and up queries
 * then carry the result through the object's transform. `_ups` holds one entry more than there are
 * curves, so AddCurve and Reset change it together with `_shape`.
 */
#include "foundation/curves/BezierSpline.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/curves/Bezier.h"

glm::vec3 BezierSpline::GetPoint(float t) const { return GetTransform().TransformPoint(_shape.GetPoint(t)); }

glm::vec3 BezierSpline::GetVelocity(float t) const {
    const Engine::Transform& transform = GetTransform();
    // TransformPoint includes the object's position, which has no place in a velocity, so it is
    // taken off again.
    return transform.TransformPoint(_shape.GetVelocity(t)) - transform.Position();
}

glm::vec3 BezierSpline::GetDirection(float t) const {
    const glm::vec3 v = GetVelocity(t);
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

void BezierSpline::SetUp(int index, const glm::vec3& up) {
    if (index % 3 != 0) return;
    _ups.at(static_cast<size_t>(index / 3)) = up;
    _shape.EnforceMode(index);
}

glm::vec3 BezierSpline::GetLocalUp(int index) const {
    if (index >= ControlPointCount()) return _ups.back();
    return _ups.at(static_cast<size_t>(index / 3));
}

glm::vec3 BezierSpline::GetLocalUp(float t) const {
    // With two curves, t = 0.75 gives i = 3 and u = 0.5: halfway between the ups of joints 1 and
    // 2.
    const auto [i, u] = _shape.ChooseCurve(t);
    const glm::vec3 from = GetLocalUp(i);
    const glm::vec3 to = GetLocalUp(i + 3);
    const glm::quat rotation =
        glm::slerp(Engine::Transform::LookRotation(from, from), Engine::Transform::LookRotation(to, to), u);
    return rotation * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 BezierSpline::GetWorldUp(float t) const { return GetTransform().TransformDirection(GetLocalUp(t)); }

glm::vec3 BezierSpline::GetClosestPoint(const glm::vec3& worldPoint) const {
    const auto& p = _shape.points;
    glm::vec3 best{0.0f};
    float bestDistance = 0.0f;
    for (int k = 0; k < CurveCount(); ++k) {
        const size_t i = static_cast<size_t>(3 * k);
        const glm::vec3 candidate = Bezier::GetClosestPoint(p[i], p[i + 1], p[i + 2], p[i + 3], worldPoint);
        const float d = glm::distance(candidate, worldPoint);
        // The first candidate is taken whatever its distance, because bestDistance starts at 0 and
        // nothing could be nearer.
        if (k == 0 || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

void BezierSpline::AddCurve() {
    _shape.AddCurve();
    _ups.push_back(_ups.back());
    // In a loop the last joint is the first one again, so both carry the same up.
    if (_shape.loop) _ups.back() = _ups.front();
}

void BezierSpline::Reset() {
    _shape.Reset();
    _ups = {glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)};
}
