/*
 * Starts a looping alpha tween on enable, tagged with the canvas group so that Kill can find it by
 * that target on disable or destroy.
 */
#include "foundation/game/ui/CanvasGroupPulse.h"

#include "engine/tween/Tween.h"

void CanvasGroupPulse::OnEnable() {
    auto* group = canvasGroup.Get();
    if (!group) return;
    group->SetAlpha(0.0f);
    // The callbacks hold a handle, not the raw pointer, so they do nothing once the group is gone.
    Engine::Handle<Engine::UI::CanvasGroup> handle = group;
    Engine::Tween::To<float>([handle] { return handle ? handle->Alpha() : 0.0f; },
                             [handle](const float& a) {
                                 if (handle) handle->SetAlpha(a);
                             },
                             1.0f, singleFadeDuration)
        .SetLoops(loopCycles, Engine::LoopType::Yoyo)
        .SetTarget(group);
}

void CanvasGroupPulse::Kill() {
    if (auto* group = canvasGroup.Get()) Engine::Tween::KillTweensOf(group);
}
