#pragma once
// An arena's description of the match camera's opening flight and of the camera distance the
// match is played at (on the arena's root; the arena finds it as CameraTransitionData). The
// reveal values are read by the arena reveal screen.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace Ruvo::Match {

class ArenaCameraTransitionData : public Engine::Component {
public:
    float _baseRequiredDistance = 71.82f;
    bool _isLockedDistansByAspectRatio = false;
    glm::vec2 _aspectRatioMinMax{1.7777778f, 2.1653333f};
    glm::vec2 _distanceMinMax{74.0f, 55.0f};
    float _baseRequiredDistanceForWideDevices = 90.0f;
    float _aspectRatioToIncreaseCameraDistance = 1.4f;
    glm::vec3 _baseRequiredAngle{49.0f, 0.0f, 0.0f};

    glm::vec3 StartPosition{0.0f};
    glm::vec3 StartAngle{0.0f};
    float StartDistance = 0.0f;
    float StartFarPlaneClip = 200.0f;
    // The opening flight's eases (none: linear).
    std::shared_ptr<const Engine::AnimationCurve> MainContainerCurve, CurveZ, CurveY, DistanceCurve, AngleCurve;
    float TweenTime = 3.0f;
    float StartRevealDistance = 0.0f;
    float EndRevealDistance = 0.0f;
    std::shared_ptr<const Engine::AnimationCurve> RevealDistanceCurve;
    float RevealTweenTime = 3.0f;

    // The match distance for a screen of that width over height: the base distance, or, when
    // locked by aspect ratio, the distance range's interpolation over the ratio range.
    float GetRequiredDistance(float aspectRatio) const {
        if (!_isLockedDistansByAspectRatio) return _baseRequiredDistance;
        const float span = _aspectRatioMinMax.y - _aspectRatioMinMax.x;
        const float t = span != 0.0f ? glm::clamp((aspectRatio - _aspectRatioMinMax.x) / span, 0.0f, 1.0f) : 0.0f;
        return glm::mix(_distanceMinMax.x, _distanceMinMax.y, t);
    }
    glm::vec3 BaseRequiredAngle() const { return _baseRequiredAngle; }
};

}  // namespace Ruvo::Match
