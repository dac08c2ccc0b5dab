#pragma once
// A camera's world-to-screen projection taken once: its pose, lens and pixel rectangle as
// they stand, for projecting many points (a frame's UI on a world-space canvas) without
// walking the camera's parents for each one. Camera's own WorldToViewportPoint and
// WorldToScreenPoint project through it, so both give the same numbers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Rect.h"

namespace Engine {

class Camera;

class ScreenProjection {
public:
    explicit ScreenProjection(const Camera& camera);

    // x and y from 0 to 1 across the camera's viewport, z the depth along its view.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // x and y in pixels from the screen's lower-left corner, z the depth.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

private:
    glm::quat _inverseRotation;
    glm::vec3 _position;
    bool _orthographic;
    float _orthographicSize;
    float _tanHalfFov;
    float _aspect;
    Rect _pixelRect;
};

}  // namespace Engine
