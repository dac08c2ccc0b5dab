/*
 * Applies one duration to three lists, skipping null entries.
 */
#include "match/client/effects/EffectDurationController.h"

#include <algorithm>

#include "match/client/effects/TweenBuilder.h"

namespace Ruvo::Effects {

void EffectDurationController::SetDuration(float duration) {
    // The longest particle lifetime is taken off: for a duration of 3 and lifetimes of 0.5 to 1,
    // emission lasts 2.
    for (Engine::ParticleSystem* system : _particleSystemsToSetDuration)
        if (system) system->SetDuration(duration - std::max(system->StartLifetimeMin(), system->StartLifetimeMax()));
    for (Engine::ParticleSystem* system : _particleSystemsToSetLifeTime)
        if (system) system->SetStartLifetime(duration);
    for (TweenBuilder* builder : _tweenBuilders)
        if (builder) builder->BuildTweens(duration);
}

}  // namespace Ruvo::Effects
