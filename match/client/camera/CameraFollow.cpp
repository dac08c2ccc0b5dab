/*
 * Glides a camera by moving the point it looks at; the camera itself stays at that point plus an
 * offset taken in Initialize. ActivateTargetFollow picks the target and smoothing factor, a
 * routine changes the factor once the target is reached, and LateUpdate does the moving.
 * Initialize has to come first, since following is refused or idle without it.
 */
#include "match/client/camera/CameraFollow.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace Ruvo::Match {

void CameraFollow::Initialize(const glm::vec3& lookAtPosition) {
    if (_isInitialized) {
        Engine::Log::Error("already initialized");
        return;
    }
    _isInitialized = true;
    // The offset is the camera's world position at this moment: placed at (0, 10, -8) and told to
    // look at (5, 0, 5), it moves to (5, 10, -3).
    _cameraOffset = GetTransform().Position();
    _smoothFactor = _cameraFollowTargetSmoothFactor;
    LookAtPosition(lookAtPosition);
}

void CameraFollow::LookAtPosition(const glm::vec3& position) { GetTransform().SetPosition(position + _cameraOffset); }

glm::vec3 CameraFollow::LookedPosition() const { return GetTransform().Position() - _cameraOffset; }

// The raw transform pointer is handed out only while the handle to its owner is alive.
Engine::Transform* CameraFollow::Target() const { return _targetObject ? _targetToFollow : nullptr; }

void CameraFollow::ActivateTargetFollow(Engine::Transform& target, bool instantTransition) {
    if (!_isInitialized) {
        Engine::Log::Error("must initialized first");
        return;
    }
    _targetToFollow = &target;
    _targetObject = &target.Owner();
    _smoothFactor = _cameraMoveToNewTargetSmoothFactor;
    if (_reachRoutine.IsRunning()) StopRoutine(_reachRoutine);
    // Skips the reaching phase only; LateUpdate still glides the camera there.
    if (instantTransition) {
        _smoothFactor = _cameraFollowTargetSmoothFactor;
        return;
    }
    _reachRoutine = StartRoutine([](CameraFollow* self) -> Engine::Routine {
        while (self->DistanceFromTarget() > TargetReachedDistance) co_await Engine::NextFrame{};
        self->_smoothFactor = self->_cameraFollowTargetSmoothFactor;
    }(this));
}

float CameraFollow::DistanceFromTarget() const {
    Engine::Transform* target = Target();
    if (!target) {
        Engine::Log::Error("_targetToFollow is not set");
        return 0.0f;
    }
    glm::vec3 d = target->Position() - LookedPosition();
    d.y = 0.0f;
    return glm::length(d);
}

void CameraFollow::LateUpdate() {
    Engine::Transform* target = Target();
    if (!_isInitialized || !_followEnabled || !target) return;
    if (glm::length(target->Position() - GetTransform().Position()) > _followingMaxDistanceAllowed) return;
    // With a factor of 0.5 and a 0.02 s frame, 1% of the remaining gap is closed.
    LookAtPosition(glm::mix(LookedPosition(), target->Position(), _smoothFactor * static_cast<float>(Engine::Time::DeltaTime())));
}

}  // namespace Ruvo::Match
