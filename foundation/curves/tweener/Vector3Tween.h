#pragma once
// Tweens a transform property from From to To (relative to its value at play time when
// Relative is set). Eased values outside 0..1 overshoot: nothing is clamped.
#include <glm/vec3.hpp>

#include "foundation/curves/tweener/TWeener.h"

namespace Korvel::TWeener {

class Vector3Tween : public TWeener {
public:
    glm::vec3 From{0.0f};
    glm::vec3 To{0.0f};
    bool Relative = false;
    ::Korvel::TWeener::Target Target = ::Korvel::TWeener::Target::Position;

protected:
    void PrePlay() override;
    void Tween(float d) override;

private:
    glm::vec3 _from{0.0f};
    glm::vec3 _to{0.0f};
};

}  // namespace Korvel::TWeener
