/*
 * Fades a tile while touches keep arriving and back to opaque afterwards. Touch records time and
 * factor, FixedUpdate decides from them whether the tile is faded, and Update moves the alpha and
 * switches an idle tile off until the next Touch.
 */
#include "match/arena/Grass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "match/arena/Destructible.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

void Grass::Awake() {
    // The first tile after a reset decides the shared fade materials for every tile.
    if (!_fadeMaterialsBuilt) _fadeMaterialsBuilt = true;
}

Destructible* Grass::GetDestructible() {
    if (!_destructible) _destructible = GetGameObject().GetComponent<Destructible>();
    return _destructible;
}

// A factor of 0.5 with a lowest value of 0.4 gives 0.2. With no touch on record the factor is the
// float maximum, and the result is capped at 1.
float Grass::WantedFadeValue() const { return std::min(1.0f, _smallestDistanceFactor * _fadeLowestValue); }

void Grass::Touch(float distanceFactor) {
    _lastTouchTime = MatchClock::Now();
    _smallestDistanceFactor = std::min(_smallestDistanceFactor, distanceFactor);
    SetEnabled(true);
}

void Grass::FixedUpdate() {
    // A touch counts for less than 0.1 s, so it must be repeated to hold the fade.
    _isFaded = _isIntact && (MatchClock::Now() - _lastTouchTime) < 0.1;
    _currentFadeSpeed = _isFaded ? _fadeInSpeed : _fadeOutSpeed;
    if (!_isFaded) _smallestDistanceFactor = std::numeric_limits<float>::max();
}

void Grass::Update() {
    if (_currentAlpha >= 0.99f && !_isFaded && MatchClock::Now() - _lastTouchTime > 1.0) {
        SetEnabled(false);
        return;
    }
    const float target = _isFaded ? WantedFadeValue() : 1.0f;
    // At a speed of 8, a 0.02 s frame moves alpha by 0.16; the clamps below stop it at the target.
    const float step = _currentFadeSpeed * Engine::Time::DeltaTime();
    if (_currentAlpha < target)
        _currentAlpha = std::min(target, _currentAlpha + step);
    else
        _currentAlpha = std::max(target, _currentAlpha - step);
    const int index = static_cast<int>(std::nearbyint(7.0f * _currentAlpha));
    if (index != _lastMaterialIndex) _lastMaterialIndex = index;
}

}  // namespace Ruvo::Match
