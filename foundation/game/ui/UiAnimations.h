#pragma once
// Scale-in and scale-out of a transform, eased by curves (by default constant 1, which jumps
// straight to the end).
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace Ruvo::Utils {

class UiAnimations : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> transformToAnimate;
    Engine::AnimationCurve hideAnimationCurve = Engine::AnimationCurve::Constant(0, 1, 1);
    Engine::AnimationCurve showAnimationCurve = Engine::AnimationCurve::Constant(0, 1, 1);
    float animationDuration = 0.3f;

    void ShowScaleAnimation();
    void HideScaleAnimation();
    void HideScaleImmediate();

private:
    Engine::Transform& Animated();
    void ScaleTo(float scale, const Engine::AnimationCurve& curve);
};


}  // namespace Ruvo::Utils
