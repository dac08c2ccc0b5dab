#pragma once
// The current processor's pickups manager as the match reads it: the processors (layout,
// generation, end-of-match collection), the player entities (their drops and the currency
// rules) and the bots (the loot search). The arena's pickups manager component implements all
// of it; every method has a neutral default so that a test double answers only the part its
// user asks.
#include <cstdint>
#include <span>

#include "engine/core/Object.h"  // glm vectors

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IAuthorityPickup;
class IPlayer;
class Player;

class IPickupsManager {
public:
    // What a player drops.
    enum class PlayerDrop {
        // One pickup of the default (smallest) currency kind per unit of the amount.
        DefaultCurrencyCoins = 0,
        // A currency total, split into pickup kinds by the currency distribution.
        CurrencyTotal = 1,
        // The HpAndDamage1 buff pickup, per unit.
        HpAndDamage1 = 2,
        // The Key1 pickup, per unit.
        Key1 = 3,
    };

    virtual ~IPickupsManager() = default;

    // ---- the processors
    // The pickup layout to one (late) client.
    virtual void AuthoritySendLayoutToPlayer(Engine::Net::Connection& /*connection*/) {}
    // Local play: the layout goes to this process's own client half, with no connection.
    virtual void AuthoritySendLayoutToLocalClient() {}
    // The initial pickups of the fight.
    virtual void AuthorityGeneratePickups() {}
    // The winner's end-of-match collection (pays the winner currency bonus too); null player:
    // logged by the manager.
    virtual void CollectAllCurrencyPickupsByPlayer(IPlayer* /*player*/) {}
    // `amount` pickups of `pickupType` from `source` at `position`.
    virtual void AuthorityCreateMultiplePickups(int /*pickupType*/, int /*source*/, const glm::vec3& /*position*/,
                                                int /*amount*/) {}

    // ---- the player entities
    // Creates the drop at a position (source Player); a collector collects it at once.
    virtual void AuthorityCreatePlayerDrop(PlayerDrop /*drop*/, int /*amount*/, const glm::vec3& /*position*/,
                                           Player* /*collectingPlayer*/) {}
    // ---- the team bases
    // A base's drop at a position (source Base); a collector collects it at once.
    virtual void AuthorityCreateBaseDrop(PlayerDrop /*drop*/, int /*amount*/, const glm::vec3& /*position*/,
                                         IPlayer* /*collectingPlayer*/) {}
    // Currency settings.
    virtual int MaxPerPlayer() const { return 0; }
    virtual int MaxToDropWhenKilled() const { return 0; }
    virtual int FixedDropWhenKilled() const { return 0; }

    // ---- the bots
    // Writes up to result.size() pickups of the cells within maxDistance cells of the
    // position's cell on the surface area; returns the count.
    virtual int GetPickupsInRange(std::span<IAuthorityPickup*> /*result*/, glm::vec3 /*position*/,
                                  int /*maxDistance*/, uint32_t /*surfaceArea*/) const {
        return 0;
    }
};

}  // namespace Ruvo::Match
