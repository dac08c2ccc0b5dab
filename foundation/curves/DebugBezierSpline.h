#pragma once
// Samples the spline of its object every frame as 12 segments, from t = i / 12 to
// (i + 1) / 12, each kept for one second, for development views to draw in red.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class BezierSpline;

class DebugBezierSpline : public Engine::Component {
public:
    static constexpr int SegmentCount = 12;
    static constexpr double SegmentLifetimeSeconds = 1.0;

    struct Segment {
        glm::vec3 from;
        glm::vec3 to;
        double expiresAt;  // game time
    };

    void Update() override;
    // The segments still shown (made less than a second ago).
    const std::vector<Segment>& Segments() const { return _segments; }

private:
    BezierSpline* Spline();

    Engine::Handle<BezierSpline> _spline;
    std::vector<Segment> _segments;
};
