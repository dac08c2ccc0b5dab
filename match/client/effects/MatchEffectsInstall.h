#pragma once
// Puts the match's effects into a process that shows matches: the effect templates, the effect
// pools and their registration, the artillery activation, the bubble shields, the destruction
// effect templates, the crates' models (CrateModels), and a MatchEffectsManager on every match
// scene's objects. `effectContainer` gives the object borrowed effects live under. Idempotent;
// the dedicated server never calls it.
#include <functional>

namespace Engine {
class Transform;
}

namespace Ruvo::Effects {

void InstallMatchEffects(std::function<Engine::Transform*()> effectContainer = nullptr);

}  // namespace Ruvo::Effects
