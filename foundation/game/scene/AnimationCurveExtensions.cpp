/*
 * Takes the last key's time as the duration, so a late first key does not shorten it.
 */
#include "foundation/game/scene/AnimationCurveExtensions.h"

#include <stdexcept>

#include "engine/tween/AnimationCurve.h"

float AnimationCurveExtensions::GetDuration(const Engine::AnimationCurve& curve) {
    if (curve.Length() == 0) throw std::invalid_argument("The curve has no keys");
    return curve.LastKeyTime();
}
