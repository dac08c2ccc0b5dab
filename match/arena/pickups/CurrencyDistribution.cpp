/*
 * Splits a currency total greedily, walking the denominations from last to first and carrying the
 * uncovered rest along.
 */
#include "match/arena/pickups/CurrencyDistribution.h"

#include <cstdint>

namespace Ruvo::Match {

CurrencySplit SplitCurrencyTotal(int total, std::span<const Data::PickupData> denominations,
                                 Data::PickupType defaultType) {
    CurrencySplit split;
    if (total <= 0) return split;
    int rest = total;
    // With worths 1, 2 and 5 and minimum counts 1, 1 and 2, a total of 7 skips the 5 (7 is below
    // 10), takes three 2s and then one 1.
    for (size_t i = denominations.size(); i-- > 0;) {
        const Data::PickupData& entry = denominations[i];
        const int64_t worth = entry.CurrencyValue;
        // 64-bit: worth x minimum of a large asset value must not wrap into "usable".
        if (static_cast<int64_t>(rest) < worth * static_cast<int64_t>(entry.CurrencyMinimumCoinsInDrop)) continue;
        const int count = worth > 0 ? static_cast<int>(rest / worth) : 0;
        split.emplace_back(entry.Type, count);
        rest -= static_cast<int>(count * worth);
        if (rest <= 0) return split;
    }
    // The rest becomes a count, so the split adds up to the total only if the default type is
    // worth 1.
    if (rest > 0) split.emplace_back(defaultType, rest);
    return split;
}

}  // namespace Ruvo::Match
