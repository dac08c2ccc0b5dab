#pragma once
// The kinds of damage receiver the hit rules tell apart besides players. The arena's receivers
// implement the one that fits them next to IDamageReceiver.
namespace Ruvo::Match {

// A destructible arena object.
class IDestructibleReceiver {
public:
    virtual ~IDestructibleReceiver() = default;
    // Bouncing projectiles bounce off it.
    virtual bool IsProjectileBouncer() const = 0;
    // It blocks projectiles (by its obstacle flag alone).
    virtual bool IsDestructibleProjectileObstacle() const = 0;
    // It takes regular damage (otherwise any hit that gets through destroys it).
    virtual bool TakesRegularDamage() const = 0;
};

// A team base structure (its team is IDamageReceiver::TeamId).
class ITeamBaseStructureReceiver {
public:
    virtual ~ITeamBaseStructureReceiver() = default;
};

// A territory controller (its team is IDamageReceiver::TeamId; -1 nobody holds it).
class ITerritoryControllerReceiver {
public:
    virtual ~ITerritoryControllerReceiver() = default;
};

}  // namespace Ruvo::Match
