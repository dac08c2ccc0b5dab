/*
 * Checks weighted random choice in a table and in a coin. Where the exact outcome matters, a
 * scripted generator replaces the global one for the length of a scope and supplies the draw;
 * otherwise the result must hold for whatever is drawn or is checked statistically.
 */
#include "foundation/pemrik/ChanceTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/pemrik/Coin.h"
#include "tests/foundation/pemrik/ScriptedRandom.h"

using FoundationTesting::ScriptedGlobalRandom;
using Pemrik::Utils::ChanceTable;
using Pemrik::Utils::Coin;

namespace {

TEST(ChanceTableTest, RollTakesTheFirstEntryWhoseRunningSumExceedsTheDraw) {
    ChanceTable<std::string> table;
    table.RegisterChance("common", 1);
    table.RegisterChance("rare", 3);
    ASSERT_EQ(table.TotalWeight(), 4);
    // The running sums are 1 and 4. A draw of 0 is below 1 and picks common; a draw of 1 is not,
    // so it moves on to rare, as do 2 and 3. Using "not less than" in place of "exceeds" would
    // shift this border.
    const std::vector<std::pair<uint32_t, std::string>> cases = {{0, "common"}, {1, "rare"}, {2, "rare"}, {3, "rare"}};
    for (const auto& [r, expected] : cases) {
        ScriptedGlobalRandom random({r});
        EXPECT_EQ(table.Roll(), expected) << "r = " << r;
    }
}

TEST(ChanceTableTest, RegistrationRules) {
    // Entries with a zero or negative weight are dropped, while a repeated key is kept as a second
    // entry. That leaves the two entries for 7, with a total of 2 + 3 = 5.
    ChanceTable<int> table({{7, 2}, {8, 0}, {9, -4}, {7, 3}});
    EXPECT_EQ(table.TotalWeight(), 5);
    EXPECT_EQ(table.Chances().size(), 2u);
    EXPECT_EQ(table.GetChanceByKey(7), 2.0f);  // the first entry's weight
    EXPECT_EQ(table.GetChanceByKey(8), 0.0f);
    // An unknown key reads as 0 and does not throw, so it looks the same as the dropped key 8.
    EXPECT_EQ(table.GetChanceByKey(42), 0.0f);

    ChanceTable<int> single;
    single.RegisterChance(5, 10);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(single.Roll(), 5);
}

TEST(ChanceTableTest, EmptyTableFailsToRoll) {
    ChanceTable<int> empty;
    try {
        empty.Roll();
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No chance registered for: 0");
    }
}

TEST(CoinTest, TrueChanceIsWeightedOutOfAThousand) {
    struct Case {
        const Coin* coin;
        uint32_t draw;
        bool expected;
    };
    const Coin quarter(0.25f);
    const Coin always(1.0f);
    const Coin never(0.0f);
    // 0.0009 of a thousand is 0.9, which is cut down to 0, so even the lowest draw gives false. By
    // the same scale 0.25 becomes 250, and draws 0 to 249 give true.
    const Coin tiny(0.0009f);
    const std::vector<Case> cases = {
        {&Coin::FairCoin, 0, true},   {&Coin::FairCoin, 499, true}, {&Coin::FairCoin, 500, false},
        {&Coin::FairCoin, 999, false}, {&quarter, 249, true},       {&quarter, 250, false},
        {&always, 0, true},            {&always, 999, true},        {&never, 0, false},
        {&never, 999, false},          {&tiny, 0, false},
    };
    for (const auto& c : cases) {
        ScriptedGlobalRandom random({c.draw});
        EXPECT_EQ(c.coin->Flip(), c.expected) << "draw " << c.draw;
    }
}

TEST(CoinTest, FairCoinShowsBothSidesAboutEqually) {
    Pemrik::Utils::GlobalRandom::InitState(1234);
    int trues = 0;
    for (int i = 0; i < 10000; ++i) trues += Coin::FairCoin.Flip() ? 1 : 0;
    // With a fair coin the standard deviation over 10000 flips is 50, so the margin is six
    // deviations wide; the fixed seed makes the run repeatable.
    EXPECT_NEAR(trues, 5000, 300);
}

}  // namespace
