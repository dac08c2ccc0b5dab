#pragma once
// The curves of a character model's upper-body turns and layer weights (over 0..1). A new
// asset holds the values below.
#include "engine/tween/AnimationCurve.h"

namespace Ruvo::Account {

struct CharacterAnimationData {
    Engine::AnimationCurve BackAndForthTorsoRotationCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    Engine::AnimationCurve TowardsTorsoRotationCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    Engine::AnimationCurve ForwardTorsoRotationCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    Engine::AnimationCurve BackAndForthWeightCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    Engine::AnimationCurve ActivateWeightCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve DeactivateWeightCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
};

}  // namespace Ruvo::Account
