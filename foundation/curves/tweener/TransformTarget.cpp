/*
 * Maps each Target value to one getter and one setter of the transform, so a tweener reads and
 * writes the same property through one setting. The two switches must name the same property for
 * each value.
 */
#include "foundation/curves/tweener/TransformTarget.h"

#include <stdexcept>

#include "engine/core/Object.h"

namespace Korvel::TWeener {

glm::vec3 ReadTarget(const ::Engine::Transform& transform, Target target) {
    switch (target) {
        case Target::Position: return transform.Position();
        case Target::EulerAngles: return transform.EulerAngles();
        case Target::LocalEulerAngles: return transform.LocalEulerAngles();
        case Target::LocalPosition: return transform.LocalPosition();
        case Target::LocalScale: return transform.LocalScale();
    }
    // Reached only by a value outside the enumeration, such as a bad cast, since each listed case
    // returns.
    throw std::invalid_argument("Invalid space");
}

void WriteTarget(::Engine::Transform& transform, Target target, const glm::vec3& value) {
    switch (target) {
        case Target::Position: transform.SetPosition(value); return;
        case Target::EulerAngles: transform.SetEulerAngles(value); return;
        case Target::LocalEulerAngles: transform.SetLocalEulerAngles(value); return;
        case Target::LocalPosition: transform.SetLocalPosition(value); return;
        case Target::LocalScale: transform.SetLocalScale(value); return;
    }
    throw std::invalid_argument("Invalid space");
}

}  // namespace Korvel::TWeener
