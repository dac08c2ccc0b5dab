/*
 * Remembers the rest and pressed scales of one transform and tweens between them. The owner and
 * settings come in with every call, so the transform is looked up afresh each time.
 */
#include "foundation/game/ui/PressAnimation.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace Ruvo::Utils {

Engine::Transform& PressAnimation::AnimatedTransform(Engine::Component& owner, const PressAnimationSettings& s) const {
    if (s.useDifferentTransform)
        if (auto* other = s.transformToAnimate.Get()) return other->GetTransform();
    return owner.GetTransform();
}

void PressAnimation::Press(Engine::Component& owner, const PressAnimationSettings& s) {
    // Recorded once: a press during a release would otherwise take a half-grown scale as the rest
    // scale.
    if (!_originalScale) {
        _originalScale = AnimatedTransform(owner, s).LocalScale();
        // Multiplied per axis: a rest scale of (2, 2, 1) times (0.95, 0.95, 1) gives (1.9, 1.9,
        // 1).
        _pressedScale = *_originalScale * s.pressedScalePercentage;
    }
    ScaleTo(owner, s, _pressedScale);
}

bool PressAnimation::Release(Engine::Component& owner, const PressAnimationSettings& s) {
    if (!_originalScale) return false;
    ScaleTo(owner, s, *_originalScale);
    return true;
}

void PressAnimation::ScaleTo(Engine::Component& owner, const PressAnimationSettings& s, const glm::vec3& size) {
    Engine::Transform& t = AnimatedTransform(owner, s);
    // Ends the earlier tween first, so two tweens never pull the scale in different directions.
    Engine::Tween::CompleteTweensOf(t);
    Engine::TransformTweens::Scale(t, size, s.animationDuration).SetEase(Engine::Ease::Linear);
}

void PressAnimation::RestoreScale(Engine::Component& owner, const PressAnimationSettings& s) {
    if (_originalScale) AnimatedTransform(owner, s).SetLocalScale(*_originalScale);
}

void PressAnimation::KillTweens(Engine::Component& owner, const PressAnimationSettings& s) {
    Engine::Tween::KillTweensOf(AnimatedTransform(owner, s));
}

}  // namespace Ruvo::Utils
