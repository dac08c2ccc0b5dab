#pragma once
// Anything an attack can hit.
#include <glm/vec3.hpp>

#include "match/players/combat/DamageData.h"
#include "match/players/combat/IEntityHp.h"

namespace Ruvo::Match {

class IDamageReceiver : public IEntityHp {
public:
    // Dead receivers are never legitimate targets.
    virtual bool IsAlive() const = 0;
    // Equal teams are not hurt (a same-team hit heals instead).
    virtual int TeamId() const = 0;
    // Blocks projectiles.
    virtual bool IsProjectileObstacle() const = 0;
    // Authority only.
    virtual void TakeDamage(const DamageData& damage) = 0;
    virtual glm::vec3 Position() const = 0;
    // Life steal applies only to such receivers.
    virtual bool CanLifeBeStolen() const = 0;
};

}  // namespace Ruvo::Match
