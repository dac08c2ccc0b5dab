#pragma once
// Shakes its object's local position along one direction: a run of bounces that alternate in
// sign and shrink by (1 - bounceDecay) each, eased in and out, each leg shorter by the same
// ratio, ending exactly where it started.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Ruvo::Utils {

class ShakeEffect : public Engine::Component {
public:
    float delayTime = 1.0f;
    float duration = 15.0f;
    int totalBounces = 10;
    float bounceDecay = 0.2f;
    // The first displacement, which is also the direction of the shake.
    glm::vec3 initialBounce{0.0f};

    // Starts a shake; a shake running already is put back to its origin and restarted at the
    // end of the frame. A power above 0 rescales initialBounce to that length for good.
    void Activate(float shakePower = 0.0f);

    bool IsShaking() const { return _coroutineRunning; }
    // The sum that divides `duration` into the first full leg.
    static float BounceSum(int totalBounces, float bounceDecay);

private:
    Engine::Routine Shake();
    Engine::Routine ActivateAtEndOfFrame(float shakePower);

    std::vector<glm::vec3> _animationPositions;
    size_t _currentPositionIndex = 0;
    float _currentBounceTime = 0.0f;
    Engine::RoutineHandle _activeCoroutine;
    glm::vec3 _originPosition{0.0f};
    bool _coroutineRunning = false;
};

}  // namespace Ruvo::Utils
