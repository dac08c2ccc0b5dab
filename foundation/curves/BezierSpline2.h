#pragma once
// A spline of cubic Bézier curves. n curves use 3n + 1 control points; curve k uses points 3k
// to 3k + 3, so neighbouring curves share their end point. Points at multiples of 3 are the
// joints on the spline, the others their handles; joint j owns point 3j and handles 3j - 1 and
// 3j + 1, and its mode keeps the handles free, aligned or mirrored. A looping spline's last
// point and mode equal its first.
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/curves/BezierControlPointMode.h"
#include "foundation/korvel/ITraversable.h"

class BezierSpline2 : public ITraversable {
public:
    std::vector<glm::vec3> points;
    std::vector<BezierControlPointMode> modes;
    bool loop = false;

    BezierSpline2() { Reset(); }

    int ControlPointCount() const { return static_cast<int>(points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }

    glm::vec3 GetControlPoint(int index) const { return points.at(static_cast<size_t>(index)); }
    // Moving a joint moves its handles with it; then the joint's mode is enforced.
    void SetControlPoint(int index, const glm::vec3& point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    bool Loop() const { return loop; }
    // Turning it on closes the spline: the last point and mode become the first.
    void SetLoop(bool value);

    glm::vec3 GetPoint(float t) const override;
    glm::vec3 GetVelocity(float t) const;
    glm::vec3 GetDirection(float t) const override;
    float Length() const override;

    // Appends a curve of three points one unit apart along +x from the last point.
    void AddCurve();
    // Aligns every inner joint and sets every handle `amount` from its joint.
    void Smooth(float amount);
    // Points (1, 0, 0) to (4, 0, 0), two free modes; `loop` keeps its value.
    void Reset();

    // The curve for t: the index of its first point and its own parameter. t >= 1 is the end
    // of the last curve.
    struct CurveParameter {
        int firstPoint;
        float t;
    };
    CurveParameter ChooseCurve(float t) const;

    void EnforceMode(int index);
};
