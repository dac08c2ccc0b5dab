#pragma once
// The match camera's rig: the rig's own transform carries its ground position and its turn
// about the vertical; below it an offset (the opening flight and shakes), the pitch, the
// dolly distance and the camera, composed in that order.
#include "engine/core/Object.h"

namespace Engine {
class Camera;
}

namespace Ruvo::Match {

class MatchCameraContainer : public Engine::Component {
public:
    // Builds the rig's parts under the object and returns the rig (tests, the match scene).
    static MatchCameraContainer* Build(Engine::GameObject& root);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    // Degrees about the vertical axis.
    float YRotation() const;
    void SetYRotation(float degrees);
    // The pitch in degrees.
    float Angle() const;
    void SetAngle(float degrees);
    float Distance() const;
    void SetDistance(float distance);

    Engine::Transform* OffsetTransform() const { return _offsetTransform; }
    Engine::Transform* AngleTransform() const { return _angleTransform; }
    Engine::Transform* DistanceTransform() const { return _distanceTransform; }
    Engine::Transform* CameraTransform() const;
    Engine::Camera* Camera() const { return _camera; }

    Engine::Transform* _offsetTransform = nullptr;
    Engine::Transform* _angleTransform = nullptr;
    Engine::Transform* _distanceTransform = nullptr;
    Engine::Camera* _camera = nullptr;
};

}  // namespace Ruvo::Match
