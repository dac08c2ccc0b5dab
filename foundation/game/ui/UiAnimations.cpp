/*
 * Show and hide both pass through one helper that tweens the chosen transform's local scale to 1
 * or 0, while the immediate hide sets the scale with no tween.
 */
#include "foundation/game/ui/UiAnimations.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace Ruvo::Utils {

// Falls back to this component's own object when no target resolves.
Engine::Transform& UiAnimations::Animated() {
    auto* object = transformToAnimate.Get();
    return (object ? object : &GetGameObject())->GetTransform();
}

void UiAnimations::ScaleTo(float scale, const Engine::AnimationCurve& curve) {
    Engine::Transform& t = Animated();
    // A show started during a hide must end the hide first, or two tweens would drive the same
    // scale.
    Engine::Tween::KillTweensOf(t);
    Engine::TransformTweens::Scale(t, scale, animationDuration).SetEase(curve);
}

void UiAnimations::ShowScaleAnimation() { ScaleTo(1.0f, showAnimationCurve); }
void UiAnimations::HideScaleAnimation() { ScaleTo(0.0f, hideAnimationCurve); }
void UiAnimations::HideScaleImmediate() { Animated().SetLocalScale(glm::vec3(0.0f)); }

}  // namespace Ruvo::Utils
