/*
 * Advances a progress value by frame time over duration, then places the object at that point of
 * the spline, optionally facing along it. The end of the range is handled before sampling.
 */
#include "foundation/curves/SplineWalker.h"

#include "engine/core/Time.h"
#include "foundation/curves/BezierSpline.h"

void SplineWalker::Update() {
    BezierSpline* path = spline.Get();
    if (!path || duration <= 0.0f) return;  // nothing to walk, or no pace to walk it at
    const float d = Engine::Time::DeltaTime() / duration;
    if (goingForward) {
        progress += d;
        if (progress > 1.0f) {
            if (mode == SplineWalkerMode::Once) {
                progress = 1.0f;
            } else if (mode == SplineWalkerMode::Loop) {
                // Keeps the overshoot, so 1.1 continues at 0.1 and no time is lost.
                progress -= 1.0f;
            } else {
                // Reflects the overshoot at the end: 1.1 becomes 0.9, now heading back.
                progress = 2.0f - progress;
                goingForward = false;
            }
        }
    } else {
        progress -= d;
        if (progress < 0.0f) {
            progress = -progress;
            goingForward = true;
        }
    }
    const glm::vec3 position = path->GetPoint(progress);
    Engine::Transform& transform = GetTransform();
    transform.SetLocalPosition(position);
    if (lookForward) transform.LookAt(position + path->GetDirection(progress));
}
