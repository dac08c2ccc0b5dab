// Safe levels, coin pile stages, the unprotected ratio, coins knocked out of a drop area and a
// structure's currency drop.
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/TeamBaseRules.h"

namespace Ruvo::Match {
namespace {

// The protected amount is the highest level that the currency has reached: 29 keeps 10, exactly 30
// keeps 30, and anything below the first level keeps 0. A level of 0 at the front does not end the
// search, so 15 still reaches 10.
TEST(TeamBaseRules, SafeLevelsProtectOnlyGrowingLevels) {
    const std::vector<int> levels = {10, 20, 30};
    const std::vector<std::pair<int, int>> cases = {{9, 0}, {10, 10}, {29, 10}, {30, 30}, {60, 30}, {0, 0}};
    for (auto [currency, protectedCurrency] : cases)
        EXPECT_EQ(TeamBaseRules::SafeProtectedCurrency(levels, currency), protectedCurrency) << currency;
    const std::vector<int> withZero = {0, 10};
    EXPECT_EQ(TeamBaseRules::SafeProtectedCurrency(withZero, 15), 10);
}

TEST(TeamBaseRules, CoinStageWithoutDivisionByZero) {
    struct Case {
        int currency, base, size, stages, index;
    };
    // The pile above the base is split into equal stages. For 15 over a base of 10, with size 20
    // and 4 stages, each stage is 5 coins, so 5 coins above the base give index 1. The result is
    // -1 when nothing lies above the base or when the size or stage count is 0.
    const std::vector<Case> cases = {
        {15, 10, 20, 4, 1}, {10, 10, 20, 4, -1}, {29, 10, 20, 4, 3}, {12, 10, 0, 4, -1}, {12, 10, 20, 0, -1}, {5, 0, 10, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TeamBaseRules::CoinStageIndex(c.currency, c.base, c.size, c.stages), c.index) << c.currency << "/" << c.size;
}

TEST(TeamBaseRules, UnsafeRatioIsZeroWhenNothingIsLeftToWin) {
    // The unprotected part is divided by what is still missing above the protected amount: (20 -
    // 10) / (30 - 10) = 0.5. The next two cases would divide by 0 and by -10, and return 0
    // instead.
    EXPECT_FLOAT_EQ(TeamBaseRules::UnsafeCurrencyRatio(20, 10, 30), 0.5f);
    EXPECT_EQ(TeamBaseRules::UnsafeCurrencyRatio(30, 30, 30), 0.0f);
    EXPECT_EQ(TeamBaseRules::UnsafeCurrencyRatio(40, 40, 30), 0.0f);
}

TEST(TeamBaseRules, DropAreaHitKnocksOutAtMostTheUnprotectedCoins) {
    struct Case {
        const char* name;
        int hp, hpMax, damage, currency, protectedCurrency, coins, hpAfter;
    };
    // Each emptied pool knocks out one coin and refills. Damage of 17 on pools of 5 empties three
    // and takes 2 from the fourth, leaving 3. When the unprotected coins run out first, the rest
    // of the damage is dropped and the pool stays full. A pool size of 0 yields no coins.
    const std::vector<Case> cases = {
        {"protected equals currency", 5, 5, 100, 10, 10, 0, 5},
        {"several pools", 5, 5, 17, 10, 0, 3, 3},
        {"limited by unprotected", 5, 5, 100, 12, 10, 2, 5},
        {"currency 1 stops", 5, 5, 100, 1, 0, 1, 5},
        {"partial pool", 5, 5, 3, 10, 0, 0, 2},
        {"empty pool size", 0, 0, 100, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto hit = TeamBaseRules::KnockOutCoins(c.hp, c.hpMax, c.damage, c.currency, c.protectedCurrency);
        EXPECT_EQ(hit.coins, c.coins) << c.name;
        EXPECT_EQ(hit.hp, c.hpAfter) << c.name;
    }
}

TEST(TeamBaseRules, StructureDropsOneCoinPerStepAndTheRestOnDestruction) {
    StructureCurrency fiveHits;
    // Half of the 10 coins may fall through damage, so 1000 HP is split into 5 steps of 200. After
    // four steps 6 coins remain for the destruction.
    fiveHits.Init(10, 1000, 0.5f);
    EXPECT_EQ(fiveHits.DamageToDropCurrency(), 200);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fiveHits.DropByDamage(200), 1) << i;
    EXPECT_EQ(fiveHits.DropAll(), 6);
    EXPECT_EQ(fiveHits.Currency(), 0);

    StructureCurrency big;
    big.Init(10, 1000, 0.5f);
    // 450 covers two steps of 200 and leaves 50 over, so 150 more damage is needed. The remainder
    // carries across hits: 149 gives nothing and one more point gives the coin.
    EXPECT_EQ(big.DropByDamage(450), 2);
    EXPECT_EQ(big.DamageLeftToDropNextCurrency(), 150);
    EXPECT_EQ(big.DropByDamage(149), 0);
    EXPECT_EQ(big.DropByDamage(1), 1);

    StructureCurrency none;
    // With a ratio of 0 no step size can be derived, so damage drops nothing and all 10 coins stay
    // for the destruction.
    none.Init(10, 1000, 0.0f);
    EXPECT_EQ(none.DropByDamage(1000), 0);
    EXPECT_EQ(none.DropAll(), 10);
}

}  // namespace
}  // namespace Ruvo::Match
