// Robot ids wrap within what the events carry and skip live robots.
#include <set>

#include <gtest/gtest.h>

#include "match/arena/NonePlayerEntityIds.h"

namespace Ruvo::Match {
namespace {

TEST(NonePlayerEntityIds, WrapToOneSkippingLiveIds) {
    NonePlayerEntityIds ids;
    std::set<int> live = {1, 2, 5};
    auto isLive = [&](int id) { return live.count(id) > 0; };
    for (int expected = 1; expected <= 1023; ++expected) {
        if (live.count(expected)) continue;
        EXPECT_EQ(ids.Next(isLive), expected);
    }
    EXPECT_EQ(ids.Next(isLive), 3);  // after 1023: 1 and 2 are live
    EXPECT_EQ(ids.Next(isLive), 4);
    EXPECT_EQ(ids.Next(isLive), 6);
}

TEST(NonePlayerEntityIds, NoneWhenEveryIdIsLive) {
    NonePlayerEntityIds ids;
    EXPECT_EQ(ids.Next([](int) { return true; }), -1);
    EXPECT_EQ(ids.Next({}), 1);
}

}  // namespace
}  // namespace Ruvo::Match
