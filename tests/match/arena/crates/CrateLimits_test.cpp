// How many crates a match gets, how the crates share the currency, and the HP the events carry.
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/crates/CrateLimits.h"

namespace Ruvo::Match {
namespace {

// 50% of 5 is 2.5 and gives 3, while an exact 60% of 25 stays 15. A negative percentage gives
// none, and 150% is held to the number of points.
TEST(CrateLimits, CrateCountIsIntegerCeiling) {
    struct Case {
        int percent, points, crates;
    };
    const std::vector<Case> cases = {{50, 5, 3}, {60, 25, 15}, {100, 7, 7}, {0, 9, 0},      {1, 1, 1},
                                     {33, 3, 1}, {70, 10, 7},  {-5, 9, 0}, {150, 4, 4},    {100, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CrateLimits::CratesForSpawnPoints(c.percent, c.points), c.crates) << c.percent << "% of " << c.points;
}

// 100 among 3 gives 34 each, so the shares may add up to more than the total. Zero crates gives 0
// without dividing.
TEST(CrateLimits, CurrencyShareIsCeiling) {
    struct Case {
        int total, crates, share;
    };
    const std::vector<Case> cases = {{100, 3, 34}, {100, 4, 25}, {0, 3, 0}, {100, 0, 0}, {1, 50, 1}, {-10, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(CrateLimits::CurrencyShare(c.total, c.crates), c.share) << c.total << "/" << c.crates;
}

// The upper bound of 8000 is itself allowed.
TEST(CrateLimits, HpStaysWithinTheEvents) {
    EXPECT_EQ(CrateLimits::ClampHp(9000), 8000);
    EXPECT_EQ(CrateLimits::ClampHp(8000), 8000);
    EXPECT_EQ(CrateLimits::ClampHp(-1), 0);
}

}  // namespace
}  // namespace Ruvo::Match
