/*
 * Builds a chain of nested transforms, one for each part of the camera's pose, and reads or writes
 * each part on its own transform. Because the parts are separate, a shake, a pitch change and a
 * dolly move can run together without overwriting each other. A part that is not set reads as zero
 * or null, and writing to it does nothing.
 */
#include "match/client/camera/MatchCameraContainer.h"

#include "engine/camera/Camera.h"

namespace Ruvo::Match {

MatchCameraContainer* MatchCameraContainer::Build(Engine::GameObject& root) {
    auto* rig = root.AddComponent<MatchCameraContainer>();
    Engine::GameObject* offset = Engine::GameObject::Create("Offset", &root);
    Engine::GameObject* angle = Engine::GameObject::Create("Angle", offset);
    // Distance sits below the angle, so backing off along its local z follows the pitch and swings
    // the camera around the offset point.
    Engine::GameObject* distance = Engine::GameObject::Create("Distance", angle);
    Engine::GameObject* camera = Engine::GameObject::Create("MatchCamera", distance);
    camera->SetTag(Engine::Camera::MainCameraTag);
    rig->_offsetTransform = &offset->GetTransform();
    rig->_angleTransform = &angle->GetTransform();
    rig->_distanceTransform = &distance->GetTransform();
    rig->_camera = camera->AddComponent<Engine::Camera>();
    return rig;
}

glm::vec3 MatchCameraContainer::Position() const { return GetTransform().Position(); }
void MatchCameraContainer::SetPosition(const glm::vec3& position) { GetTransform().SetPosition(position); }

float MatchCameraContainer::YRotation() const { return GetTransform().LocalEulerAngles().y; }
void MatchCameraContainer::SetYRotation(float degrees) {
    // Reads all three angles first so that only the turn changes.
    glm::vec3 euler = GetTransform().LocalEulerAngles();
    euler.y = degrees;
    GetTransform().SetLocalEulerAngles(euler);
}

float MatchCameraContainer::Angle() const { return _angleTransform ? _angleTransform->LocalEulerAngles().x : 0.0f; }
void MatchCameraContainer::SetAngle(float degrees) {
    if (_angleTransform) _angleTransform->SetLocalEulerAngles(glm::vec3(degrees, 0.0f, 0.0f));
}

// Distance is stored as negative local z: SetDistance(20) writes z = -20 and this returns 20.
float MatchCameraContainer::Distance() const { return _distanceTransform ? -_distanceTransform->LocalPosition().z : 0.0f; }
void MatchCameraContainer::SetDistance(float distance) {
    if (_distanceTransform) _distanceTransform->SetLocalPosition(glm::vec3(0.0f, 0.0f, -distance));
}

Engine::Transform* MatchCameraContainer::CameraTransform() const { return _camera ? &_camera->GetTransform() : nullptr; }

}  // namespace Ruvo::Match
