/*
 * Adds in 64 bits and clamps to 32, so the three diamond counts cannot wrap when totalled.
 */
#include "match/client/score/ScoreScreenData.h"

#include <algorithm>
#include <limits>

namespace Ruvo::Match::Score {

int32_t SaturatingSum(int64_t a, int64_t b, int64_t c) {
    // Two counts of 2147483647 add up to 4294967294, which becomes 2147483647.
    const int64_t sum = a + b + c;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int ScoreScreenData::TotalDiamonds() const { return SaturatingSum(DiamondsCollected, DiamondsFromKills, DiamondsFromRank); }

}  // namespace Ruvo::Match::Score
