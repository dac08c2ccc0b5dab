#pragma once
// The target queries of a player entity that the players' attack options use (the bots
// implement it).
namespace Ruvo::Match {

class Player;

class IPlayerTargetsManager {
public:
    virtual ~IPlayerTargetsManager() = default;
    // The bot's current best enemy, or null.
    virtual Player* BestEnemyTarget() const = 0;
    // The closest enemy within 1.5 x the regular projectile's distance, or null.
    virtual Player* GetClosestEnemyInAttackRange(bool requireLineOfSight) = 0;
};

}  // namespace Ruvo::Match
