#pragma once
// Stretches an effect template's particle systems and tween builders to a requested duration
// (the area visual of an artillery attack lasts as long as the area).
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace Ruvo::Effects {

class TweenBuilder;

class EffectDurationController : public Engine::Component {
public:
    // Their emission ends so that the last particles die at the duration.
    std::vector<Engine::ParticleSystem*> _particleSystemsToSetDuration;
    // Their particles live the whole duration.
    std::vector<Engine::ParticleSystem*> _particleSystemsToSetLifeTime;
    std::vector<TweenBuilder*> _tweenBuilders;

    void SetDuration(float duration);
};

}  // namespace Ruvo::Effects
