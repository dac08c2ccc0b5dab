/*
 * Counts frames, picks a camera and turns the object's forward axis along the camera's view or
 * along the line from camera to object.
 */
#include "foundation/korvel/engine/Billboard.h"

#include <glm/geometric.hpp>

namespace Korvel::Engine {

void Billboard::Update() {
    ++_frameCounter;
    if (_frameCounter <= FrameSkip + 1) return;
    // Reset before the camera lookup, so an update without a camera also waits out a full
    // interval.
    _frameCounter = 0;
    ::Engine::Camera* camera = Camera.Get();
    if (!camera) camera = ::Engine::Camera::Main();
    if (!camera) return;  // nothing to face this time
    const ::Engine::Transform& cam = camera->GetTransform();
    glm::vec3 facing = Vertical ? GetTransform().Position() - cam.Position() : cam.Forward();
    if (Reverse) facing = -facing;
    if (glm::dot(facing, facing) == 0.0f) return;  // standing on the camera: no direction
    GetTransform().SetRotation(::Engine::Transform::LookRotation(facing, cam.Up()));
}

}  // namespace Korvel::Engine
