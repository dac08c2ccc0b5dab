/*
 * Spaces copies of the items along a spline once, on waking, and parents them to this object. It
 * does nothing without a spline, items or at least one round.
 */
#include "foundation/curves/SplineDecorator.h"

#include "engine/core/Scene.h"
#include "foundation/curves/BezierSpline.h"

void SplineDecorator::Awake() {
    BezierSpline* path = spline.Get();
    if (frequency < 1 || items.empty() || !path) return;
    const int count = static_cast<int>(items.size());
    const int s = frequency * count;
    // Six copies on an open spline step by 1/5, so the last sits at t = 1. A loop steps by 1/6,
    // because t = 1 is the start again. A single copy avoids dividing by 0.
    const float step = (path->Loop() || s == 1) ? 1.0f / static_cast<float>(s) : 1.0f / static_cast<float>(s - 1);
    for (int p = 0; p < frequency; ++p) {
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(p * count + i) * step;
            Engine::GameObject* copy = Engine::SceneManager::Instantiate(items[static_cast<size_t>(i)]);
            Engine::Transform& transform = copy->GetTransform();
            const glm::vec3 position = path->GetPoint(t);
            transform.SetLocalPosition(position);
            if (lookForward) transform.LookAt(position + path->GetDirection(t));
            copy->SetParent(&GetGameObject(), true);
        }
    }
}
