/*
 * Projects world points with camera values copied at construction, so later changes to the camera
 * or screen size don't reach an existing object. World points pass through camera space to the
 * viewport, and from there to pixels.
 */
#include "engine/camera/ScreenProjection.h"

#include <cmath>

#include "engine/camera/Camera.h"

namespace Engine {

ScreenProjection::ScreenProjection(const Camera& camera)
    : _inverseRotation(glm::inverse(camera.GetTransform().Rotation())),
      _position(camera.GetTransform().Position()),
      _orthographic(camera.Orthographic()),
      _orthographicSize(camera.OrthographicSize()),
      _tanHalfFov(std::tan(glm::radians(camera.FieldOfView()) * 0.5f)),
      _aspect(camera.Aspect()),
      _pixelRect(camera.PixelRect()) {}

glm::vec3 ScreenProjection::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = _inverseRotation * (world - _position);
    float halfH = _orthographicSize;
    // Behind the camera the depth, and with it the half height, is negative, so x and y come out
    // mirrored; callers need the sign of z to tell such points apart.
    if (!_orthographic) halfH = local.z * _tanHalfFov;
    const float halfW = halfH * _aspect;
    // A point in the camera's own plane has no projection; keep the numbers finite.
    const float sx = halfW != 0.0f ? local.x / halfW : 0.0f;
    const float sy = halfH != 0.0f ? local.y / halfH : 0.0f;
    return {(sx + 1.0f) * 0.5f, (sy + 1.0f) * 0.5f, local.z};
}

glm::vec3 ScreenProjection::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    const Rect& r = _pixelRect;
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

}  // namespace Engine
