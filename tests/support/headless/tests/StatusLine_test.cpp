// The rank a headless client reads from its own end of the match.
#include <gtest/gtest.h>

#include "tests/support/headless/StatusLine.h"

using Ruvo::Testing::Headless::RankSeenAtTheEnd;
using Ruvo::Testing::Headless::SeenEnd;

TEST(HeadlessSeenRank, AClientClaimsOnlyTheRankItCanSee) {
    struct Case {
        const char* name;
        SeenEnd end;
        int rank;
    };
    const Case cases[] = {
        // A royale that ran out of time with five alive: the server ranks the survivors by
        // kills and HP (a client alive at the end is not first by being alive).
        {"time-out survivor", {true, true, 3, 0, 0, 5}, 0},
        {"the one left", {true, true, 3, 0, 0, 1}, 1},
        {"fell with four left", {true, false, 3, 0, 5, 4}, 5},
        {"its team won", {true, true, 2, 2, 0, 3}, 1},
        {"fell but its team won", {true, false, 2, 2, 4, 2}, 1},
        {"never found its player", {false, false, -1, 0, 0, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RankSeenAtTheEnd(c.end), c.rank);
    }
}
