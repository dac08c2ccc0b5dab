#pragma once
// Plays the rotation and pop-in scale tweens its template describes. Each tween data builds one
// paused sequence: per transform in order, its rotation appended and its scale joined to that.
// The effect-duration controller rebuilds them for a requested duration.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Effects {

class TweenBuilder : public Engine::Component {
public:
    struct TweenData {
        Engine::Sequence Sequence;
        std::vector<Engine::Transform*> Transforms;
        float TweenDuration = 1.0f;
        bool ShouldRotate = false;
        std::shared_ptr<const Engine::AnimationCurve> RotationEase;
        glm::vec3 RotationsPerSecond{0.0f};  // degrees per second
        bool ShouldScale = false;
        std::shared_ptr<const Engine::AnimationCurve> ScaleEase;
        float TargetScale = 1.0f;
    };

    std::vector<TweenData> _tweenDatas;
    bool _isBuildTweensOnAwake = false;
    bool _playOnStart = false;
    bool _playOnEnable = false;

    void BuildTweens() { BuildTweens(0.0f); }
    // Each tween lasts `duration` when above 0, else its data's TweenDuration.
    void BuildTweens(float duration);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void PlayAll();
};

}  // namespace Ruvo::Effects
