#pragma once
// A floating notification: glides from one point to another while it fades out, then
// destroys its object; a quick exit does the same in 15 % of the time.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Ruvo::UI {

class NotificationAnimation : public Engine::Component {
public:
    static constexpr float OUT_ANIMATE_DURATION_PERCENT = 0.15f;

    Engine::Handle<Engine::GameObject> _transformToMove;
    Engine::Handle<Engine::GameObject> _targetPintA;
    Engine::Handle<Engine::GameObject> _targetPintB;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroupToFade;
    Engine::Handle<Engine::UI::Text> _textToFade;
    Engine::AnimationCurve _animationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve _fadeCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float _duration = 2.0f;

    void Animate();
    void AnimateOut();
    void OnDestroy() override;

private:
    Engine::Sequence Build(float duration, bool outAnimation);
    Engine::Sequence _sequence;
};

}  // namespace Ruvo::UI
