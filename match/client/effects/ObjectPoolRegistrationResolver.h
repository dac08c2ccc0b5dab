#pragma once
// Creates and pre-fills the pools of a character's attack visuals before the match needs them,
// for the character's skin and for the side (friendly or hostile) the local player sees them
// from. A template that already has a pool keeps it as it is.
#include <string>

namespace Ruvo::Match {
class ProjectileData;
}

namespace Ruvo::Effects {

class ObjectPoolRegistrationResolver {
public:
    static constexpr int OBJECT_POOL_SIZE = 500;
    static constexpr float OBJECT_POOL_PRECACHE_REGULAR_SHOT = 2.0f;
    static constexpr float OBJECT_POOL_PRECACHE_SUPER_SHOT = 1.0f;

    // skinId "" is the default look. The regular shot is pre-filled for two attacks, the super
    // shot for one; a skin registers its own regular and super effects.
    static void RegisterForPool(const std::string& ruvanId, const std::string& skinId, bool isFriendly);
    static void RegisterForPoolSub(const std::string& skinId, bool isFriendly, const Match::ProjectileData& projectile,
                                   float precacheMultiplier, bool isSuperShot);
    // ceil(Rounds x CountPerRound x multiplier).
    static int PrecacheCount(const Match::ProjectileData& projectile, float precacheMultiplier);
};

}  // namespace Ruvo::Effects
