#pragma once
// The split of a currency total into pickup denominations: largest worth first, each used
// only when the rest covers its worth times its minimum count, and what no denomination
// covers in the default currency type. Pure; the pickups manager caches the answers.
#include <span>
#include <utility>
#include <vector>

#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match {

using CurrencySplit = std::vector<std::pair<Data::PickupType, int>>;

// `denominations` from the smallest to the largest worth. A total of 0 or less is empty.
CurrencySplit SplitCurrencyTotal(int total, std::span<const Data::PickupData> denominations,
                                 Data::PickupType defaultType);

}  // namespace Ruvo::Match
