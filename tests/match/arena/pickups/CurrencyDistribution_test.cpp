// Currency totals split into coin denominations.
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/pickups/CurrencyDistribution.h"

namespace Ruvo::Match {
namespace {

using Data::PickupType;

// Builds a denomination with the three fields these tests vary: its type, the worth of one coin
// and the fewest coins of it that a drop may hold.
Data::PickupData Coin(PickupType type, int worth, int minimum) {
    Data::PickupData d;
    d.Type = type;
    d.CurrencyValue = worth;
    d.CurrencyMinimumCoinsInDrop = minimum;
    return d;
}

// The denominations are listed by rising worth and the split is expected by falling worth. 27
// gives two tens, one five and two ones. If tens need at least three, the two that fit are skipped
// and their 20 goes to the fives: 27 / 5 = 5, with two ones left.
TEST(CurrencyDistribution, SplitsLargestWorthFirstWithMinimumsAndDefault) {
    const std::vector<Data::PickupData> oneFiveTen = {Coin(PickupType::RuvoCoin1, 1, 1), Coin(PickupType::RuvoCoin5, 5, 1),
                                                      Coin(PickupType::RuvoCoin10, 10, 1)};
    const std::vector<Data::PickupData> tenNeedsThree = {Coin(PickupType::RuvoCoin1, 1, 1), Coin(PickupType::RuvoCoin5, 5, 1),
                                                         Coin(PickupType::RuvoCoin10, 10, 3)};
    // Without a one, the 2 left over from 7 is paid in the default type, one pickup per unit.
    const std::vector<Data::PickupData> fiveTen = {Coin(PickupType::RuvoCoin5, 5, 1), Coin(PickupType::RuvoCoin10, 10, 1)};
    struct Case {
        const char* name;
        const std::vector<Data::PickupData>* denominations;
        int total;
        CurrencySplit expected;
    };
    const std::vector<Case> cases = {
        {"27 in 1, 5, 10", &oneFiveTen, 27, {{PickupType::RuvoCoin10, 2}, {PickupType::RuvoCoin5, 1}, {PickupType::RuvoCoin1, 2}}},
        {"27 with 10 needing 3", &tenNeedsThree, 27, {{PickupType::RuvoCoin5, 5}, {PickupType::RuvoCoin1, 2}}},
        {"7 without 1", &fiveTen, 7, {{PickupType::RuvoCoin5, 1}, {PickupType::Diamond1, 2}}},
        {"exact 20 stops early", &oneFiveTen, 20, {{PickupType::RuvoCoin10, 2}}},
        {"0", &oneFiveTen, 0, {}},
        {"negative", &oneFiveTen, -5, {}},
        {"no denominations", nullptr, 4, {{PickupType::Diamond1, 4}}},
    };
    const std::vector<Data::PickupData> none;
    for (const Case& c : cases) {
        // A null pointer in a case means an empty list, so the whole total falls to the default
        // type.
        const auto& d = c.denominations ? *c.denominations : none;
        EXPECT_EQ(SplitCurrencyTotal(c.total, d, PickupType::Diamond1), c.expected) << c.name;
    }
}

// The minimum is worth 250 x 100000000 = 25,000,000,000, beyond a 32-bit int. Wrapped to 32 bits
// it would be -769,803,776, and a total of 300 would seem to cover it. The expected split leaves
// the 250 out and pays 300 ones.
TEST(CurrencyDistribution, HugeMinimumDoesNotWrapIntoUse) {
    const std::vector<Data::PickupData> d = {Coin(PickupType::RuvoCoin1, 1, 1), Coin(PickupType::RuvoCoin250, 250, 100000000)};
    EXPECT_EQ(SplitCurrencyTotal(300, d, PickupType::RuvoCoin1), (CurrencySplit{{PickupType::RuvoCoin1, 300}}));
}

}  // namespace
}  // namespace Ruvo::Match
