/*
 * Stores and edits a chain of cubic curves and evaluates it for t from 0 to 1. Evaluation goes
 * through ChooseCurve, which turns t into a curve and that curve's own parameter, and hands four
 * points to the Bezier functions. Edits go through SetControlPoint and SetControlPointMode, which
 * end in EnforceMode so that the two handles of a joint keep the relation its mode asks for.
 * Writing to `points` or `modes` directly bypasses this, and also the copying between first and
 * last joint that a loop needs.
 */
#include "foundation/curves/BezierSpline2.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "foundation/curves/Bezier.h"

namespace {
// A zero vector has no direction; returning zero avoids a division by 0 that would put NaN into
// the points.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}
}  // namespace

void BezierSpline2::SetControlPoint(int index, const glm::vec3& point) {
    const int n = ControlPointCount();
    auto& p = points;
    if (index % 3 == 0) {
        // The shift must be measured before the joint is overwritten; the handles get the same
        // shift and so keep their offsets. An index past the end throws here, before any point has
        // changed.
        const glm::vec3 delta = point - p.at(static_cast<size_t>(index));
        // In a loop the first and last points are one joint, so both copies move, along with the
        // handle after the start and the one before the end.
        if (loop && index == 0) {
            p[1] += delta;
            p[static_cast<size_t>(n - 2)] += delta;
            p[static_cast<size_t>(n - 1)] = point;
        } else if (loop && index == n - 1) {
            p[0] = point;
            p[1] += delta;
            p[static_cast<size_t>(index - 1)] += delta;
        } else {
            if (index > 0) p[static_cast<size_t>(index - 1)] += delta;
            if (index + 1 < n) p[static_cast<size_t>(index + 1)] += delta;
        }
    }
    p.at(static_cast<size_t>(index)) = point;
    EnforceMode(index);
}

BezierControlPointMode BezierSpline2::GetControlPointMode(int index) const {
    // The modes are per joint, and (index + 1) / 3 maps a joint and both its handles to one entry:
    // indices 2, 3 and 4 all give 1.
    return modes.at(static_cast<size_t>((index + 1) / 3));
}

void BezierSpline2::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int modeIndex = (index + 1) / 3;
    const int last = static_cast<int>(modes.size()) - 1;
    modes.at(static_cast<size_t>(modeIndex)) = mode;
    if (loop) {
        if (modeIndex == 0)
            modes[static_cast<size_t>(last)] = mode;
        else if (modeIndex == last)
            modes[0] = mode;
    }
    EnforceMode(index);
}

void BezierSpline2::SetLoop(bool value) {
    loop = value;
    if (value) {
        modes.back() = modes.front();
        // The zero shift leaves the handles alone at first, but the loop branch copies the first
        // point over the last. EnforceMode(0) then fits handle 1 to the handle before the end. It
        // needs `loop` and the shared mode to be set already.
        SetControlPoint(0, points.front());
    }
}

void BezierSpline2::EnforceMode(int index) {
    const int n = ControlPointCount();
    const int modeIndex = (index + 1) / 3;
    const BezierControlPointMode mode = modes.at(static_cast<size_t>(modeIndex));
    // A free joint has nothing to enforce, and the ends of an open spline have just one handle
    // each.
    if (mode == BezierControlPointMode::Free ||
        (!loop && (modeIndex == 0 || modeIndex == static_cast<int>(modes.size()) - 1)))
        return;
    const int middle = modeIndex * 3;
    int fixed;
    int enforced;
    // The handle just edited stays and the opposite one follows. Index 4 has middle 3, so it fixes
    // 4 and moves 2; the joint itself, index 3, fixes 2 and moves 4. In a loop the missing
    // neighbour is found at the other end: with 7 points, joint 0 pairs handles 5 and 1.
    if (index <= middle) {
        fixed = middle - 1;
        if (fixed < 0) fixed = n - 2;
        enforced = middle + 1;
        if (enforced >= n) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= n) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = n - 2;
    }
    const glm::vec3 joint = points[static_cast<size_t>(middle)];
    glm::vec3 tangent = joint - points[static_cast<size_t>(fixed)];
    // Mirrored uses the tangent as it is, so both handles are equally long. Aligned takes just its
    // direction and keeps the moved handle's own distance from the joint.
    if (mode == BezierControlPointMode::Aligned)
        tangent = SafeNormalize(tangent) * glm::distance(joint, points[static_cast<size_t>(enforced)]);
    points[static_cast<size_t>(enforced)] = joint + tangent;
}

BezierSpline2::CurveParameter BezierSpline2::ChooseCurve(float t) const {
    // The end needs its own case: scaling t = 1 by the curve count would name a curve past the
    // last.
    if (t >= 1.0f) return {ControlPointCount() - 4, 1.0f};
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(CurveCount());
    // The whole part picks the curve and the fraction is its parameter. With 2 curves, t = 0.75
    // becomes 1.5: first point 3, parameter 0.5.
    const int i = static_cast<int>(t);
    return {i * 3, t - static_cast<float>(i)};
}

glm::vec3 BezierSpline2::GetPoint(float t) const {
    const auto [i, u] = ChooseCurve(t);
    const auto at = [&](int k) { return points[static_cast<size_t>(i + k)]; };
    return Bezier::GetPoint(at(0), at(1), at(2), at(3), u);
}

glm::vec3 BezierSpline2::GetVelocity(float t) const {
    const auto [i, u] = ChooseCurve(t);
    const auto at = [&](int k) { return points[static_cast<size_t>(i + k)]; };
    return Bezier::GetFirstDerivative(at(0), at(1), at(2), at(3), u);
}

glm::vec3 BezierSpline2::GetDirection(float t) const { return SafeNormalize(GetVelocity(t)); }

float BezierSpline2::Length() const {
    float length = 0.0f;
    for (int k = 0; k < CurveCount(); ++k) {
        const auto at = [&](int j) { return points[static_cast<size_t>(3 * k + j)]; };
        length += Bezier::GetLength(at(0), at(1), at(2), at(3));
    }
    return length;
}

void BezierSpline2::AddCurve() {
    const glm::vec3 last = points.back();
    points.push_back(last + glm::vec3(1, 0, 0));
    points.push_back(last + glm::vec3(2, 0, 0));
    points.push_back(last + glm::vec3(3, 0, 0));
    modes.push_back(modes.back());
    // The former last joint now has a curve on both sides, so its mode applies to the new handle.
    // Going from 4 to 7 points, this is index 3, which fixes handle 2 and moves handle 4.
    EnforceMode(ControlPointCount() - 4);
    if (loop) {
        // Closes the loop again, since the new end point is not the start; the handles on both
        // sides of the seam are then matched.
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline2::Smooth(float amount) {
    const auto p = [&](int k) { return points[static_cast<size_t>(k)]; };
    // Each pass sets both handles of curve k + 1, so a spline of one curve skips the loop.
    for (int k = 0; k + 1 < CurveCount(); ++k) {
        const int i = 3 * k;
        SetControlPointMode(i + 4, BezierControlPointMode::Aligned);
        SetControlPointMode(i + 5, BezierControlPointMode::Aligned);
        // The tangent at joint i + 3 runs parallel to the line between the joints on either side
        // of it.
        const glm::vec3 dir = SafeNormalize(p(i + 6) - p(i));
        SetControlPoint(i + 4, p(i + 3) + dir * amount);
        // This direction is provisional where another curve follows: the next pass sets the handle
        // beyond joint i + 6, and alignment turns this one to match.
        SetControlPoint(i + 5, p(i + 6) - dir * amount);
    }
    const int n = ControlPointCount();
    // The outer handles have no joint beyond them to take a direction from, so they point straight
    // at the neighbouring joint.
    SetControlPoint(1, p(0) + SafeNormalize(p(3) - p(0)) * amount);
    SetControlPoint(n - 2, p(n - 1) + SafeNormalize(p(n - 4) - p(n - 1)) * amount);
}

void BezierSpline2::Reset() {
    points = {glm::vec3(1, 0, 0), glm::vec3(2, 0, 0), glm::vec3(3, 0, 0), glm::vec3(4, 0, 0)};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}
