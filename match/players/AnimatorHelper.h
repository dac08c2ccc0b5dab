#pragma once
// Serves the character model's animator: tweens the upper-body layer weight and the torso's
// turn toward a shot, and reports the end of an ability animation (from the animation event
// or from leaving an animator state).
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/AnimationEvent.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "match/players/PlayerAnimationStateMachine.h"

namespace Engine {
class Animator;
}

namespace Ruvo::Match {

class AnimatorHelper : public Engine::Component, public IAnimationState, public Engine::IAnimationEventReceiver {
public:
    static constexpr const char* AbilityCompleteEventName = "OnAbilityAnimationCompleteHandler";

    Engine::Animator* _animator = nullptr;
    int _targetLayerIndex = 1;
    Engine::GameObject* _torsoBoneTransform = nullptr;
    Engine::CallbackList<> OnAbilityAnimationComplete;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    void StartLayerWeightTween(const Engine::AnimationCurve& weightCurve, bool isDisableOnComplete);
    void StartTorsoTween(float localRotationY, const Engine::AnimationCurve& rotationCurve, bool isDisableOnComplete,
                         bool isRecordCurrentRotation);

    AnimationType GetAnimationType() const override { return AnimationType::Ability; }
    void OnEnter() override {}
    void OnExit() override { OnAbilityAnimationComplete.Invoke(); }
    void OnAbilityAnimationCompleteHandler() { OnAbilityAnimationComplete.Invoke(); }
    void OnAnimationEvent(Engine::Animator& animator, const Engine::AnimationEvent& event) override;

    bool IsWeightTweening() const { return _isWeightTweening; }
    bool HasTorsoTarget() const { return _targetLocalRotationY.has_value(); }
    float CurrentLocalRotationY() const { return _currentLocalRotationY; }

private:
    Engine::AnimationCurve _weightTweenCurve;
    Engine::AnimationCurve _torsoRotationCurve;
    bool _isWeightTweening = false;
    bool _isTorsoDisableOnComplete = false;
    bool _isWeightDisableOnComplete = false;
    float _weightTweenStartTime = 0.0f;
    float _rotationTweenStartTime = 0.0f;
    std::optional<float> _targetLocalRotationY;
    float _currentLocalRotationY = 0.0f;
    float _startLocalRotationY = 0.0f;
    glm::vec3 _recordedWorldForward{0.0f, 0.0f, 1.0f};
    // The torso's pose under the tween: the animated pose stands still in a headless
    // animator, so the turn is applied on top of the rotation the bone had when created.
    glm::quat _torsoBaseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    PlayerAnimationStateMachine* _stateMachine = nullptr;
};

// Interpolation between two angles in degrees, the shorter way round.
float LerpAngleDegrees(float from, float to, float t);

}  // namespace Ruvo::Match
