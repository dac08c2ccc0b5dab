/*
 * Moves an object through a list of shrinking, alternating offsets around its position. Activate
 * checks the direction, remembers the origin and starts the Shake routine, which waits out the
 * delay, builds the points and eases from one to the next, one step a frame. A call during a shake
 * stops it and starts again through a second routine.
 */
#include "foundation/game/ui/ShakeEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Ruvo::Utils {

float ShakeEffect::BounceSum(int bounces, float decay) {
    const float r = 1.0f - decay;
    // The first leg starts halfway, so half of it is taken off. Three bounces with decay 0.2 give
    // 1 + 0.8 + 0.64 - 0.5 = 1.94.
    float sum = -0.5f;
    float term = 1.0f;
    for (int i = 0; i < bounces; ++i) {
        sum += term;
        term *= r;
    }
    return sum;
}

void ShakeEffect::Activate(float shakePower) {
    // A zero vector has no direction, and normalizing it below would divide by zero.
    if (glm::length(initialBounce) == 0.0f) {
        Engine::Log::Warning("Alert: initialBounce was not set");
        return;
    }
    // Only the length changes: (3, 4, 0) with power 10 becomes (6, 8, 0).
    if (shakePower > 0.0f) initialBounce = glm::normalize(initialBounce) * shakePower;
    if (_coroutineRunning) {
        StopRoutine(_activeCoroutine);
        _coroutineRunning = false;
        // Must come before the restart, which would otherwise record a displaced position as the
        // origin.
        GetTransform().SetLocalPosition(_originPosition);
        StartRoutine(ActivateAtEndOfFrame(shakePower));
        return;
    }
    _originPosition = GetTransform().LocalPosition();
    _activeCoroutine = StartRoutine(Shake());
}

Engine::Routine ShakeEffect::ActivateAtEndOfFrame(float shakePower) {
    co_await Engine::EndOfFrame{};
    Activate(shakePower);
}

Engine::Routine ShakeEffect::Shake() {
    // Set before the delay, so the wait already counts as shaking.
    _coroutineRunning = true;
    if (delayTime > 0.0f) co_await Engine::WaitForSeconds{delayTime};

    const glm::vec3 p = GetTransform().LocalPosition();
    const glm::vec3 b = initialBounce;
    const float r = 1.0f - bounceDecay;
    _animationPositions.clear();
    // Three bounces with decay 0.2 give P-b, P+b, P-0.8b, P+0.64b, P.
    _animationPositions.push_back(p - b);
    float scale = 1.0f;
    for (int i = 0; i < totalBounces; ++i) {
        _animationPositions.push_back(p + (i % 2 == 0 ? 1.0f : -1.0f) * scale * b);
        scale *= r;
    }
    _animationPositions.push_back(p);

    // The leg time starts at 0.5: the motion starts from P, halfway along the first leg.
    float legDuration = duration / BounceSum(totalBounces, bounceDecay);
    _currentPositionIndex = 0;
    _currentBounceTime = 0.5f;
    for (;;) {
        if (_currentPositionIndex + 1 >= _animationPositions.size()) {
            _coroutineRunning = false;
            co_return;
        }
        // With no positive leg time, as with 0 bounces, each leg is finished in one frame.
        _currentBounceTime += legDuration > 0.0f ? Engine::Time::DeltaTime() / legDuration : 1.0f;
        const float t = std::clamp(_currentBounceTime, 0.0f, 1.0f);
        // Smoothstep, slow at both ends of a leg; 0.5 maps to 0.5.
        const float smooth = t * t * (3.0f - 2.0f * t);
        const glm::vec3& from = _animationPositions[_currentPositionIndex];
        const glm::vec3& to = _animationPositions[_currentPositionIndex + 1];
        GetTransform().SetLocalPosition(from + (to - from) * smooth);
        // The clamp above has put the object exactly on the point; time beyond it is dropped.
        if (_currentBounceTime >= 1.0f) {
            ++_currentPositionIndex;
            _currentBounceTime = 0.0f;
            legDuration *= r;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Ruvo::Utils
