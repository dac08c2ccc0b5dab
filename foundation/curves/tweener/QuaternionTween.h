#pragma once
// Tweens the world (World) or local (Self) rotation from From to To by normalised
// interpolation; the eased value is clamped to 0..1.
#include <glm/gtc/quaternion.hpp>

#include "foundation/curves/tweener/TWeener.h"

namespace Korvel::TWeener {

enum class Space { World = 0, Self = 1 };

class QuaternionTween : public TWeener {
public:
    glm::quat From{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat To{1.0f, 0.0f, 0.0f, 0.0f};
    ::Korvel::TWeener::Space Space = ::Korvel::TWeener::Space::World;

protected:
    // Throws std::invalid_argument("Invalid space") for a value outside Space.
    void Tween(float d) override;
};

}  // namespace Korvel::TWeener
