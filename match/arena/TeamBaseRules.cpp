/*
 * Works out how much team currency is locked, which coin stage to show, and how many coins a hit
 * knocks loose. The static functions depend on their arguments alone: a drop area passes the
 * locked amount from SafeProtectedCurrency on to KnockOutCoins and UnsafeCurrencyRatio, and keeps
 * the returned pool itself. StructureCurrency holds state instead: Init sets the damage step,
 * DropByDamage carries partial progress from hit to hit, and DropAll empties what is left.
 */
#include "match/arena/TeamBaseRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ruvo::Match {

int TeamBaseRules::SafeProtectedCurrency(std::span<const int> levelSizes, int currency) {
    int64_t protectedCurrency = 0;
    // An uncovered level is skipped rather than ending the loop, so order matters: sizes 30, 20
    // with currency 25 protect 20. The 64-bit sum keeps protectedCurrency + size from overflowing.
    for (int size : levelSizes)
        if (size > protectedCurrency && currency >= protectedCurrency + size) protectedCurrency += size;
    return static_cast<int>(protectedCurrency);
}

int TeamBaseRules::CoinStageIndex(int currency, int levelBase, int levelSize, int stages) {
    if (levelSize <= 0 || stages <= 0 || currency <= levelBase) return -1;
    const float share = static_cast<float>(currency - levelBase) / static_cast<float>(levelSize);
    const int index = static_cast<int>(std::floor(share * static_cast<float>(stages)));
    // A full level gives index == stages, hence the clamp: with 4 stages, 5 of 10 is stage 2 and
    // 10 of 10 is 4, shown as 3.
    return std::clamp(index, 0, stages - 1);
}

float TeamBaseRules::UnsafeCurrencyRatio(int currency, int protectedCurrency, int requiredForVictory) {
    const int span = requiredForVictory - protectedCurrency;
    if (span <= 0) return 0.0f;
    return static_cast<float>(currency - protectedCurrency) / static_cast<float>(span);
}

TeamBaseRules::DropAreaHit TeamBaseRules::KnockOutCoins(int hp, int hpMax, int damage, int currency,
                                                        int protectedCurrency) {
    DropAreaHit result{0, hp};
    if (hpMax <= 0) return result;  // a pool that cannot refill would spin for ever
    int d = damage;
    int c = currency;
    // Damage left once the unlocked coins run out is discarded. With hp 30, hpMax 100, damage 150,
    // currency 5 and 3 protected, the first coin costs 30 and the second 100; the last 20 is lost
    // and the pool ends at 100.
    while (d >= 1 && c > protectedCurrency) {
        const int take = std::min(result.hp, d);
        result.hp -= take;
        d -= take;
        if (result.hp <= 0) {
            result.hp = hpMax;
            ++result.coins;
            --c;
            if (c <= 0) d = 0;
        }
    }
    return result;
}

void StructureCurrency::Init(int initialCurrency, int hpMax, float ratioToDropFromTakingDamage) {
    _currency = std::max(0, initialCurrency);
    _ratio = ratioToDropFromTakingDamage;
    _damageToDrop = _damageLeft = 0;
    if (_currency == 0 || _ratio == 0.0f) return;
    const int coins = static_cast<int>(std::ceil(_ratio * static_cast<float>(_currency)));
    if (coins <= 0) return;
    // Currency 7 at ratio 0.5 gives ceil(3.5) = 4 coins; with hpMax 100 that is one coin per 25
    // damage.
    _damageToDrop = _damageLeft = hpMax / coins;
}

int StructureCurrency::DropByDamage(int damage) {
    if (_currency == 0 || _ratio == 0.0f || damage < 1) return 0;
    // A step of 0 (more coins than hit points) would free every coin on the first hit; one
    // coin per point of damage is the closest the step allows.
    const int step = std::max(1, _damageToDrop);
    int coins = 0;
    // With a step of 25 and 25 left, 60 damage frees two coins and its last 10 lowers _damageLeft
    // to 15 for the next hit.
    while (_currency > 0) {
        if (damage < _damageLeft) {
            _damageLeft -= damage;
            break;
        }
        ++coins;
        --_currency;
        damage -= std::max(_damageLeft, 0);
        _damageLeft = step;
        if (damage < 1) break;
    }
    return coins;
}

int StructureCurrency::DropAll() {
    const int coins = _currency;
    _currency = 0;
    return coins;
}

}  // namespace Ruvo::Match
