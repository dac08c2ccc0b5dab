#pragma once
// A player's weight as a bot target and the damage bookkeeping it keeps (the bots implement
// it; authority only).
namespace Ruvo::Match {

class Player;

class IPlayerAIWeightResolver {
public:
    virtual ~IPlayerAIWeightResolver() = default;
    virtual void Initialize(Player& player) = 0;
    // The uncached weight.
    virtual float GetAIWeight(Player& searcher, bool isFriendly, bool forceSameSurfaceLayer) = 0;
    // Resets its data.
    virtual void PlayerDied() = 0;
    // Adds to the damage this player has dealt to the target.
    virtual void DamageDealtToPlayer(Player& targetPlayer, int damage) = 0;
    // Damage dealt to enemy base structures since the last respawn.
    virtual void AddDamageDealtToEnemyBaseStructure(int damage) = 0;
    virtual float LatestWeight() const = 0;
};

}  // namespace Ruvo::Match
