#pragma once
// Tilts its object towards the direction it moves in, and back upright when it stops.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/korvel/engine/KorvSceneBehaviour.h"

namespace Korvel::Engine {

class LookAtMovementDirection : public KorvSceneBehaviour {
public:
    glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    float TiltFactor = 2.0f;
    float TiltSpeedIn = 5.0f;
    float TiltSpeedOut = 2.0f;
    // Measures movement in local rather than world space.
    bool LocalSpace = false;
    glm::vec3 lastPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 Pos() const;
    void SetPos(const glm::vec3& position);

    void Update() override;
};

}  // namespace Korvel::Engine
