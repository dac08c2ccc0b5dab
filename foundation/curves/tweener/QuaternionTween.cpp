/*
 * Blends two rotations by the eased value and writes the result to the object's transform, in
 * world or local space.
 */
#include "foundation/curves/tweener/QuaternionTween.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Object.h"

namespace Korvel::TWeener {

namespace {

// Normalised linear interpolation, the short way round.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                    a.z + (b.z - a.z) * t));
}

}  // namespace

void QuaternionTween::Tween(float d) {
    const glm::quat rotation = Nlerp(From, To, std::clamp(d, 0.0f, 1.0f));
    switch (Space) {
        case ::Korvel::TWeener::Space::World: GetTransform().SetRotation(rotation); return;
        case ::Korvel::TWeener::Space::Self: GetTransform().SetLocalRotation(rotation); return;
    }
    // Reached just for a value outside the enum, as both cases return.
    throw std::invalid_argument("Invalid space");
}

}  // namespace Korvel::TWeener
