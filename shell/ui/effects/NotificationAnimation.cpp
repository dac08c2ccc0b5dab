/*
 * Builds one sequence that moves an object, fades a text and a canvas group, and destroys its own
 * game object at the end, so an instance plays out once. Animate resets the alphas and the
 * position and then plays with the configured curves; AnimateOut replaces that run with a short
 * one that carries on from the current look. Killing the old sequence before a build keeps a
 * single one in charge.
 */
#include "shell/ui/effects/NotificationAnimation.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace Ruvo::UI {

Engine::Sequence NotificationAnimation::Build(float duration, bool outAnimation) {
    auto sequence = Engine::Sequence::Create();
    auto ease = [&](Engine::Tween tween, const Engine::AnimationCurve& curve) {
        if (outAnimation)
            tween.SetEase(Engine::Ease::OutCirc);
        else
            tween.SetEase(curve);
        return tween;
    };
    // The parts are optional: an unset reference leaves its tween out. They share start time 0 and
    // the duration, so they end together.
    auto* moved = _transformToMove.Get();
    auto* end = _targetPintB.Get();
    if (moved && end)
        sequence.Insert(0.0f, ease(Engine::TransformTweens::Move(moved->GetTransform(), end->GetTransform().Position(),
                                                                 duration),
                                   _animationCurve));
    if (Engine::Handle<Engine::UI::Text> text = _textToFade)
        sequence.Insert(0.0f, ease(Engine::Tween::To<float>([text] { return text ? text->Alpha() : 0.0f; },
                                                            [text](const float& a) {
                                                                if (text) text->SetAlpha(a);
                                                            },
                                                            0.0f, duration),
                                   _fadeCurve));
    if (Engine::Handle<Engine::UI::CanvasGroup> group = _canvasGroupToFade)
        sequence.Insert(0.0f, ease(Engine::Tween::To<float>([group] { return group ? group->Alpha() : 0.0f; },
                                                            [group](const float& a) {
                                                                if (group) group->SetAlpha(a);
                                                            },
                                                            0.0f, duration),
                                   _fadeCurve));
    Engine::Handle<Engine::GameObject> self = &GetGameObject();
    sequence.OnComplete([self] {
        // The object may already be due for destruction when the sequence completes; the test
        // avoids a second request.
        if (self && !self->IsDestroyRequested()) Engine::Destroy(self.Get());
    });
    sequence.SetTarget(this);
    return sequence;
}

void NotificationAnimation::Animate() {
    _sequence.Kill();
    // The fades run from the current alpha to 0, so without this reset a group left at 0 would
    // stay invisible.
    if (auto* group = _canvasGroupToFade.Get()) group->SetAlpha(1.0f);
    if (auto* text = _textToFade.Get()) text->SetAlpha(1.0f);
    auto* moved = _transformToMove.Get();
    auto* start = _targetPintA.Get();
    if (moved && start) moved->GetTransform().SetPosition(start->GetTransform().Position());
    GetGameObject().SetActive(true);
    _sequence = Build(_duration, false);
}

void NotificationAnimation::AnimateOut() {
    _sequence.Kill();
    // With the default 2 s the exit takes 0.3 s.
    _sequence = Build(_duration * OUT_ANIMATE_DURATION_PERCENT, true);
}

void NotificationAnimation::OnDestroy() { _sequence.Kill(); }

}  // namespace Ruvo::UI
