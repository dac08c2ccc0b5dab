#pragma once
// The particle effects every player carries on a presenting process, from the content: the
// speed trail (shown by the speed manager while the player is boosted and visible) and the
// healing burst (played by the life manager when a visible player is healed).
#include <string>

#include "engine/core/Object.h"

namespace Engine {
class ParticleSystem;
}

namespace Ruvo::Match {

class Player;

struct PlayerEffectsContent {
    static constexpr const char* File = "MatchClient/PlayerEffects";
    // An inactive child of `parent` named after `effect` ("Speed", "Healing") with that effect's
    // particles, and its burst size in `burst`; null when the content has no such effect.
    static Engine::ParticleSystem* Make(Engine::GameObject& parent, const std::string& effect, int* burst = nullptr);
    // Gives the player its speed trail and healing burst (a process that presents nothing: none).
    static void Attach(Player& player);
};

}  // namespace Ruvo::Match
