/*
 * Builds one paused sequence per tween data and plays them together when the component starts or
 * is enabled, as its flags say. Building and playing are separate steps: PlayAll has nothing to
 * run until BuildTweens has filled the sequences, and a rebuild leaves them paused again.
 */
#include "match/client/effects/TweenBuilder.h"

#include "engine/tween/TransformTweens.h"

namespace Ruvo::Effects {

void TweenBuilder::Awake() {
    if (_isBuildTweensOnAwake && (_playOnStart || _playOnEnable)) BuildTweens();
}

void TweenBuilder::BuildTweens(float duration) {
    for (TweenData& data : _tweenDatas) {
        // Killed first, so that an old sequence doesn't drive the same transforms as the new one.
        data.Sequence.Kill();
        data.Sequence = Engine::Sequence::Create();
        data.Sequence.Pause();
        const float seconds = duration > 0.0f ? duration : data.TweenDuration;
        for (Engine::Transform* transform : data.Transforms) {
            if (!transform) continue;
            if (data.ShouldRotate) {
                // The angle uses the data's own TweenDuration, so a requested duration changes the
                // speed and not the turn: 90 per second over 2 s stays 180 degrees when played in
                // 1 s.
                Engine::Tween rotation = Engine::TransformTweens::LocalRotate(
                    *transform, data.RotationsPerSecond * data.TweenDuration, seconds, Engine::RotateMode::LocalAxisAdd);
                if (data.RotationEase) rotation.SetEase(data.RotationEase);
                data.Sequence.Append(rotation);
            }
            if (data.ShouldScale) {
                // Zeroed at build time, so the transform has no size until its sequence plays.
                transform->SetLocalScale(glm::vec3(0.0f));
                Engine::Tween scale = Engine::TransformTweens::Scale(*transform, data.TargetScale, seconds);
                if (data.ScaleEase) scale.SetEase(data.ScaleEase);
                data.Sequence.Join(scale);
            }
        }
    }
}

void TweenBuilder::PlayAll() {
    for (TweenData& data : _tweenDatas) data.Sequence.Play();
}

void TweenBuilder::Start() {
    if (_playOnStart) PlayAll();
}

void TweenBuilder::OnEnable() {
    if (_playOnEnable) PlayAll();
}

void TweenBuilder::OnDestroy() {
    for (TweenData& data : _tweenDatas) {
        for (Engine::Transform* transform : data.Transforms)
            if (transform) Engine::Tween::KillTweensOf(*transform);
        data.Sequence.Kill();
    }
}

}  // namespace Ruvo::Effects
