/*
 * Keeps a registry of the cameras that exist and converts points between world, viewport and
 * screen space. The constructor and destructor maintain the registry, and the static queries scan
 * it. Going back into the world, a screen point becomes a viewport point, then a camera-space
 * point, then is rotated and moved by the transform; the forward direction is left to a
 * ScreenProjection built for each call. Both directions depend on PixelRect, which reads the
 * current screen size, so results change with the resolution.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/camera/ScreenProjection.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
// Every camera that exists, in creation order: the queries below walk this instead of every
// component of the world.
std::vector<Camera*>& Registry() {
    // Never destroyed: objects may still be released while the process exits.
    static auto* all = new std::vector<Camera*>();
    return *all;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& all = Registry();
    // Erasing this way keeps the remaining cameras in creation order, which decides the one Main
    // returns.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && c->GetGameObject().Tag() == MainCameraTag) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 0.01f, 179.0f); }

float Camera::Aspect() const {
    if (_aspectSet) return _aspect;
    const Rect r = PixelRect();
    // On a 1920×1080 screen the full viewport gives 1.78, and its left half (width 0.5) gives
    // 0.89. A rectangle without height falls back to 1 instead of dividing by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    _aspect = aspect;
    _aspectSet = true;
}

Rect Camera::PixelRect() const {
    const glm::vec2 s = Screen::Size();
    return {_viewportRect.x * s.x, _viewportRect.y * s.y, _viewportRect.width * s.x, _viewportRect.height * s.y};
}

int Camera::PixelWidth() const { return int(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return int(std::lround(PixelRect().height)); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    return ScreenProjection(*this).WorldToViewportPoint(world);
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const Rect r = PixelRect();
    // An axis on which the camera covers no pixels yields 0 instead of a division by zero.
    return {r.width != 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ScreenProjection(*this).WorldToScreenPoint(world);
}

glm::vec3 Camera::ViewportToCameraSpace(const glm::vec3& viewport) const {
    const float depth = viewport.z;
    float halfH = _orthographicSize;
    // The perspective view widens linearly with depth: at 60 degrees and depth 10 the half height
    // is 10 * tan(30°), about 5.77. An orthographic view keeps the same half height at every
    // depth.
    if (!_orthographic) halfH = depth * std::tan(glm::radians(_fieldOfView) * 0.5f);
    const float halfW = halfH * Aspect();
    // Viewport 0..1 becomes -1..1 around the centre, so 0.5 lands on the forward axis and 1 on the
    // right or top edge.
    return {(viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, depth};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    // Only position and rotation are applied, so the depth stays in world units whatever the
    // object's scale.
    return t.Position() + t.Rotation() * ViewportToCameraSpace(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Transform& t = GetTransform();
    const glm::vec3 onNear = ViewportToWorldPoint({viewport, _near});
    if (_orthographic) return Ray(onNear, t.Forward());
    // Through the camera's position: the direction is that of the point at depth 1.
    const glm::vec3 dir = t.Rotation() * ViewportToCameraSpace({viewport, 1.0f});
    // Off centre, the vector to depth 1 is longer than 1; the Ray constructor normalises it, so
    // distances along the ray are world units counted from the near plane.
    return Ray(onNear, dir);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace Engine
