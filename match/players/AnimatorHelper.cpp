/*
 * Runs two independent curve-driven tweens on game time. The start methods only store a curve, a
 * start time and flags; Update then writes the layer weight, and LateUpdate turns the torso bone
 * around the vertical axis while a target angle is set. Awake must run first, as it captures the
 * bone's base rotation.
 */
#include "match/players/AnimatorHelper.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

namespace Ruvo::Match {

// The result is not wrapped: from 350 to 10 the delta of -340 becomes 20, so t = 0.5 gives 360.
float LerpAngleDegrees(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * t;
}

namespace {
float YawDegrees(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
}  // namespace

void AnimatorHelper::Awake() {
    if (_torsoBoneTransform) _torsoBaseRotation = _torsoBoneTransform->GetTransform().Rotation();
    if (_animator) {
        _stateMachine = _animator->GetBehaviour<PlayerAnimationStateMachine>();
        if (_stateMachine) _stateMachine->AddReceiver(this);
    }
}

void AnimatorHelper::OnDestroy() {
    // The state machine was obtained from the animator, so it is touched only while the animator
    // still lives.
    if (_stateMachine && _animator && !_animator->IsDestroyed()) _stateMachine->RemoveReceiver(this);
    _stateMachine = nullptr;
}

void AnimatorHelper::OnAnimationEvent(Engine::Animator&, const Engine::AnimationEvent& event) {
    if (event.functionName == AbilityCompleteEventName) OnAbilityAnimationCompleteHandler();
}

void AnimatorHelper::StartLayerWeightTween(const Engine::AnimationCurve& weightCurve, bool isDisableOnComplete) {
    _weightTweenCurve = weightCurve;
    _isWeightDisableOnComplete = isDisableOnComplete;
    _weightTweenStartTime = static_cast<float>(Engine::Time::GameTime());
    _isWeightTweening = true;
}

void AnimatorHelper::StartTorsoTween(float localRotationY, const Engine::AnimationCurve& rotationCurve,
                                     bool isDisableOnComplete, bool isRecordCurrentRotation) {
    _rotationTweenStartTime = static_cast<float>(Engine::Time::GameTime());
    _targetLocalRotationY = localRotationY;
    // Starting from the angle reached so far keeps a tween that interrupts another from jumping.
    _startLocalRotationY = _currentLocalRotationY;
    _torsoRotationCurve = rotationCurve;
    _isTorsoDisableOnComplete = isDisableOnComplete;
    if (isRecordCurrentRotation) _recordedWorldForward = GetTransform().Forward();
}

void AnimatorHelper::Update() {
    if (!_isWeightTweening) return;
    const float elapsed = static_cast<float>(Engine::Time::GameTime()) - _weightTweenStartTime;
    if (_animator) _animator->SetLayerWeight(_targetLayerIndex, _weightTweenCurve.Evaluate(elapsed));
    // Checked after the weight is written, so the curve's end value is still applied.
    if (_isWeightDisableOnComplete && elapsed >= _weightTweenCurve.LastKeyTime()) _isWeightTweening = false;
}

void AnimatorHelper::LateUpdate() {
    if (!_targetLocalRotationY) return;
    const float duration = _torsoRotationCurve.LastKeyTime();
    float t = static_cast<float>(Engine::Time::GameTime()) - _rotationTweenStartTime;
    bool clearAfter = false;
    if (_isTorsoDisableOnComplete && t >= duration) {
        t = duration;
        clearAfter = true;
    }
    _currentLocalRotationY = LerpAngleDegrees(_startLocalRotationY, *_targetLocalRotationY, _torsoRotationCurve.Evaluate(t));
    // Cancels the body's turning since the recording: recorded at 170, now at -170, the difference
    // of 340 wraps to -20.
    const float correction = LerpAngleDegrees(0.0f, YawDegrees(_recordedWorldForward) - YawDegrees(GetTransform().Forward()), 1.0f);
    // A tween that ends fades the correction out, 0.75 at a quarter of the duration; one that
    // stays holds it in full.
    const float blend = _isTorsoDisableOnComplete && duration > 0.0f ? 1.0f - t / duration : 1.0f;
    const float angle = _currentLocalRotationY + LerpAngleDegrees(0.0f, correction, blend);
    if (_torsoBoneTransform) {
        const glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f));
        _torsoBoneTransform->GetTransform().SetRotation(turn * _torsoBaseRotation);
    }
    if (clearAfter) _targetLocalRotationY.reset();
}

}  // namespace Ruvo::Match
