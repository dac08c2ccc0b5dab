/*
 * Compares the position with the one stored by the previous update and turns the object part of
 * the way to a target rotation. Movement gives a heading with a tilted up axis; standing still
 * gives the current heading levelled against worldUp.
 */
#include "foundation/korvel/engine/LookAtMovementDirection.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Korvel::Engine {

namespace {
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}
}  // namespace

glm::vec3 LookAtMovementDirection::Pos() const {
    return LocalSpace ? GetTransform().LocalPosition() : GetTransform().Position();
}

void LookAtMovementDirection::SetPos(const glm::vec3& position) {
    if (LocalSpace)
        GetTransform().SetLocalPosition(position);
    else
        GetTransform().SetPosition(position);
}

void LookAtMovementDirection::Update() {
    const glm::vec3 position = Pos();
    const glm::vec3 movement = position - lastPosition;
    ::Engine::Transform& transform = GetTransform();
    float speed;
    glm::vec3 look;
    glm::vec3 up;
    if (movement != glm::vec3(0.0f)) {
        speed = TiltSpeedIn;
        look = NormalizedOrZero(movement);
        // With forward +z, movement along +x, worldUp +y and TiltFactor 2, the sum is (2, 1, -2),
        // normalized to about (0.67, 0.33, -0.67): the up axis leans into the turn.
        up = NormalizedOrZero((look - NormalizedOrZero(transform.Forward())) * TiltFactor + worldUp);
    } else {
        speed = TiltSpeedOut;
        const glm::vec3 forward = transform.Forward();
        const float upLengthSq = glm::dot(worldUp, worldUp);
        // Removes the part of forward along worldUp; dividing by the squared length lets worldUp
        // have any nonzero length.
        look = upLengthSq > 0.0f ? forward - worldUp * (glm::dot(forward, worldUp) / upLengthSq) : forward;
        up = worldUp;
    }
    // A look direction along the up axis has no horizontal heading: keep the rotation.
    if (glm::dot(look, look) > 0.0f && glm::dot(up, up) > 0.0f) {
        targetRotation = ::Engine::Transform::LookRotation(look, up);
        // Capped at 1 so a long frame lands on the target instead of overshooting it.
        const float t = std::clamp(speed * ::Engine::Time::DeltaTime(), 0.0f, 1.0f);
        transform.SetRotation(glm::slerp(transform.Rotation(), targetRotation, t));
    }
    lastPosition = position;
}

}  // namespace Korvel::Engine
