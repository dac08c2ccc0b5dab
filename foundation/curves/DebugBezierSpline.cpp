/*
 * Records the spline of the same object as short straight segments that expire by game time. Each
 * Update first drops the expired ones, then adds a fresh set, so old segments still disappear when
 * no spline is found.
 */
#include "foundation/curves/DebugBezierSpline.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "foundation/curves/BezierSpline.h"

BezierSpline* DebugBezierSpline::Spline() {
    // The component is looked up again when the stored handle gives nothing.
    if (auto* spline = _spline.Get()) return spline;
    auto* found = GetComponent<BezierSpline>();
    _spline = Engine::Handle<BezierSpline>(found);
    return found;
}

void DebugBezierSpline::Update() {
    const double now = Engine::Time::GameTime();
    std::erase_if(_segments, [now](const Segment& s) { return s.expiresAt <= now; });
    BezierSpline* spline = Spline();
    if (!spline) return;
    for (int i = 0; i < SegmentCount; ++i) {
        const float t0 = static_cast<float>(i) / SegmentCount;
        const float t1 = static_cast<float>(i + 1) / SegmentCount;
        _segments.push_back(Segment{spline->GetPoint(t0), spline->GetPoint(t1), now + SegmentLifetimeSeconds});
    }
}
