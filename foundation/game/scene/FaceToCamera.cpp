/*
 * Copies the camera's viewing direction instead of aiming at its position, so objects stay
 * parallel to each other.
 */
#include "foundation/game/scene/FaceToCamera.h"

#include "engine/camera/Camera.h"

void FaceToCamera::LateUpdate() {
    auto* camera = Engine::Camera::Main();
    if (!camera) return;
    Engine::Transform& t = GetTransform();
    const Engine::Transform& c = camera->GetTransform();
    t.LookAt(t.Position() + c.Forward(), c.Up());
}
