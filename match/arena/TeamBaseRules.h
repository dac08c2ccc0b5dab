#pragma once
// The arithmetic of team bases: the currency locked in filled safe levels, the coin pile
// stage shown for a level, the unprotected share of the goal, the coins a drop area's hit
// knocks out, and a structure's coin-by-coin currency drop while it is damaged.
#include <span>

namespace Ruvo::Match {

struct TeamBaseRules {
    // A level counts only when its size is greater than everything protected before it and
    // the currency covers it on top: sizes 10, 20, 30 protect 30 (not 60) of 60.
    static int SafeProtectedCurrency(std::span<const int> levelSizes, int currency);

    // The coin stage (0-based) of a level holding currency - levelBase of levelSize, with
    // `stages` stages; -1 for none (nothing in the level, or a level of size 0 or without
    // stages, which has no stage to show instead of dividing by zero).
    static int CoinStageIndex(int currency, int levelBase, int levelSize, int stages);

    // (currency - protected) / (required - protected); 0 when nothing is left to win
    // (protected equal to or above the goal) instead of dividing by zero.
    static float UnsafeCurrencyRatio(int currency, int protectedCurrency, int requiredForVictory);

    struct DropAreaHit {
        int coins = 0;  // times the pool ran out
        int hp = 0;     // the pool afterwards
    };
    // One hit of `damage` on a pool of `hp` (refilled to hpMax each time it runs out) while
    // the team holds `currency` of which `protectedCurrency` is locked.
    static DropAreaHit KnockOutCoins(int hp, int hpMax, int damage, int currency, int protectedCurrency);
};

// A base structure's currency: dropped one coin per step of damage, the rest on destruction.
class StructureCurrency {
public:
    // coins = ceil(ratio x currency); step = hpMax / coins (integer division).
    void Init(int initialCurrency, int hpMax, float ratioToDropFromTakingDamage);
    // Coins freed by `damage` that did not destroy the structure.
    int DropByDamage(int damage);
    // Every coin left; the structure holds none afterwards.
    int DropAll();

    int Currency() const { return _currency; }
    int DamageToDropCurrency() const { return _damageToDrop; }
    int DamageLeftToDropNextCurrency() const { return _damageLeft; }

private:
    int _currency = 0;
    float _ratio = 0.0f;
    int _damageToDrop = 0;
    int _damageLeft = 0;
};

}  // namespace Ruvo::Match
