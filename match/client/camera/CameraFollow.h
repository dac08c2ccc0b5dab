#pragma once
// A simple follow camera: on a camera object, it keeps a fixed offset from the point it looks
// at and glides that point toward a target transform (faster factor while reaching a new
// target). Nothing in the match flows drives it; a scene wires it up.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class CameraFollow : public Engine::Component {
public:
    static constexpr float TargetReachedDistance = 0.1f;

    float _cameraMoveToNewTargetSmoothFactor = 0.5f;
    float _cameraFollowTargetSmoothFactor = 0.5f;
    float _followingMaxDistanceAllowed = 500.0f;
    float _startupZoomEffectHeightOffset = 20.0f;
    float _startupZoomEffectPitch = 90.0f;

    void Initialize(const glm::vec3& lookAtPosition);
    void LookAtPosition(const glm::vec3& position);
    void ActivateTargetFollow(Engine::Transform& target, bool instantTransition);
    float DistanceFromTarget() const;
    void StopFollowing() { _followEnabled = false; }
    void ResumeFollowing() { _followEnabled = true; }

    glm::vec3 LookedPosition() const;
    bool IsInitialized() const { return _isInitialized; }
    bool FollowEnabled() const { return _followEnabled; }
    float SmoothFactor() const { return _smoothFactor; }
    Engine::Transform* Target() const;

    void LateUpdate() override;

private:
    Engine::Handle<Engine::GameObject> _targetObject;
    Engine::Transform* _targetToFollow = nullptr;
    bool _isInitialized = false;
    bool _followEnabled = true;
    glm::vec3 _cameraOffset{0.0f};
    float _smoothFactor = 0.0f;
    Engine::RoutineHandle _reachRoutine;
};

}  // namespace Ruvo::Match
