#pragma once
// The hit rules of the authority: whether a projectile's contact with a collider counts, and
// the dealer's bookkeeping once a receiver accepted a record (bot weights, super charge, the
// kill follow-up), the damage without the dealer's bonuses and life steal.
#include <cstdint>
#include <vector>

#include "match/players/combat/DamageData.h"

namespace Engine {
class GameObject;
}
namespace Engine::Physics {
class Collider;
}
namespace Ruvo::Match {
class IDamageDealer;
class IDamageReceiver;
class Player;
}  // namespace Ruvo::Match

namespace Ruvo::Infrastructure::Weapons {

struct IsCollisionLegitCheckData {
    Engine::Physics::Collider* CollisionCollider = nullptr;
    Match::IDamageDealer* DamageDealer = nullptr;
    // The dealer's own collider (none for area attacks).
    Engine::Physics::Collider* ShooterCollider = nullptr;
    bool CanBounce = false;
    bool DealsDamageToDestructibleNoneObstacles = false;
    // Receivers this attack already hit in this mode.
    const std::vector<Match::IDamageReceiver*>* AlreadyHitByMe = nullptr;
    // Teammates may be hit (to be healed).
    bool CanHitTeammates = false;
};

struct IsCollitionLegitReturnData {
    bool IsLegit = false;
    // The collider has no damage receiver: arena geometry.
    bool DidHitArenaBorder = false;
    bool operator==(const IsCollitionLegitReturnData&) const = default;
};

class DamageUtils {
public:
    static constexpr IsCollitionLegitReturnData _isCollitionLegit_generalLegitHit{true, false};
    static constexpr IsCollitionLegitReturnData _isCollitionLegit_generalMiss{false, false};
    static constexpr IsCollitionLegitReturnData _isCollitionLegit_hitArenaBorderAndCanBounce{false, true};
    static constexpr IsCollitionLegitReturnData _isCollitionLegit_hitArenaBorderAndCannotBounce{true, true};

    // The damage receiver on a collider's object (the first component that is one), or null.
    static Match::IDamageReceiver* ReceiverOf(const Engine::Physics::Collider& collider);
    static IsCollitionLegitReturnData IsCollisionLegit(const IsCollisionLegitCheckData& data);
    // The dealer's bookkeeping after the receiver accepted the record.
    static void AuthorityDamageDealtToTarget(Match::IDamageReceiver& target, const Match::DamageData& data);
    // The record's damage with a player dealer's damage bonuses taken out.
    static int32_t AuthorityGetOriginalDamageWithoutBonuses(const Match::DamageData& data);
    // Heals a player dealer by damageTaken x LifeStealPct / 100 (integer division) when the
    // receiver's life can be stolen and that share is at least 1.
    static void AuthorityApplyLifeSteal(const Match::DamageData& data, int32_t damageTaken,
                                        const Match::IDamageReceiver& receiver);
    // The dealer as a player attached to the network, or null.
    static Match::Player* PlayerDealer(const Match::DamageData& data);
};

}  // namespace Ruvo::Infrastructure::Weapons
