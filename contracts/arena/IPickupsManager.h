#pragma once
// The drops a player entity asks of the current processor's pickups manager (which implements
// it), and the currency rules it reads.
#include <glm/vec3.hpp>

namespace Ruvo::Match {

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
    // Creates the drop at a position (source Player); a collector collects it at once.
    virtual void AuthorityCreatePlayerDrop(PlayerDrop drop, int amount, const glm::vec3& position,
                                           Player* collectingPlayer) = 0;
    // Currency settings.
    virtual int MaxPerPlayer() const = 0;
    virtual int MaxToDropWhenKilled() const = 0;
    virtual int FixedDropWhenKilled() const = 0;
};

}  // namespace Ruvo::Match
