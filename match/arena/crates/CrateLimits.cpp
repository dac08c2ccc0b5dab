/*
 * Rounds crate counts and currency shares up in integers, with 64-bit intermediates so large
 * totals cannot overflow before the division.
 */
#include "match/arena/crates/CrateLimits.h"

#include <algorithm>
#include <cstdint>

namespace Ruvo::Match {

int CrateLimits::CratesForSpawnPoints(int cratesPercent, int spawnPoints) {
    if (cratesPercent <= 0 || spawnPoints <= 0) return 0;
    const int64_t percent = std::min(cratesPercent, 100);
    // Adding 99 rounds up: 30 % of 7 gives 309 / 100 = 3.
    return static_cast<int>((percent * spawnPoints + 99) / 100);
}

int CrateLimits::CurrencyShare(int total, int crates) {
    if (crates <= 0 || total <= 0) return 0;
    return static_cast<int>((static_cast<int64_t>(total) + crates - 1) / crates);
}

int CrateLimits::ClampHp(int hp) { return std::clamp(hp, 0, MaxCrateHp); }

}  // namespace Ruvo::Match
