#pragma once
// How much one projectile's hit deals to one receiver, for the authority half of an attack
// object: the match-end rule, the friendly heal, the distance fall-off, the area damage and the
// damage over time put on a hit target.
#include <vector>

#include <glm/vec3.hpp>

#include "match/players/combat/AttackEventData.h"
#include "match/players/combat/DamageData.h"

namespace Ruvo::Match {

class IDamageReceiver;
class IDestructibleReceiver;
class ProjectileData;

// What an attack object knows when one of its hits lands.
struct AttackHit {
    const AuthorityAttackCreationData* Creation = nullptr;
    // The shot's projectile data (super or regular) of the shooter's weapon.
    const ProjectileData* Projectile = nullptr;
    // The attack object's spawn point and the moving point (which flies above it).
    glm::vec3 SpawnPoint{0.0f};
    glm::vec3 MovingPoint{0.0f};
    // The attack's hit lists: direct hits and area hits.
    std::vector<IDamageReceiver*>* DirectHits = nullptr;
    std::vector<IDamageReceiver*>* AreaHits = nullptr;
    // The processor has ended the match or auto-collects the currency at the end.
    bool MatchEndedOrAutoCollecting = false;
};

class AttackDamage {
public:
    // Applies the hit to the target and lists it for the attack.
    static void DamageTarget(const AttackHit& hit, IDamageReceiver& target, bool isAOE);
    static int32_t GetDamageByTravelDistance(const AttackHit& hit, bool isAOE);
    static bool CanDealDamageToDestructible(const ProjectileData& projectile, const IDestructibleReceiver& destructible);
};

}  // namespace Ruvo::Match
