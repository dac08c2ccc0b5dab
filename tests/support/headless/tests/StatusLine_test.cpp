// The rank a headless client reads from its own end of the match.
#include <gtest/gtest.h>

#include <vector>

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

// A client counts the players alive at its fall only when it watched the fall: one that comes
// back from a drop to a player already down cannot know how many were alive then (others may
// have fallen since), so it claims no rank and the server's stands.
TEST(HeadlessDeathWitness, OnlyAWatchedFallCounts) {
    using Ruvo::Testing::Headless::DeathWitness;
    struct Frame {
        bool watching;
        bool alive;
        int playersAlive;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        int aliveWhenDied;
    };
    const Case cases[] = {
        {"falls while watching", {{true, true, 4}, {true, true, 4}, {true, false, 3}, {true, false, 2}}, 4},
        {"still up", {{true, true, 4}, {true, true, 3}}, 0},
        {"down when first seen", {{true, false, 3}}, 0},
        // Dropped while alive, fell while away, back after another fell too: the count at its
        // return (2 + 1) would claim rank 3 where the server ranked it 4.
        {"fell while away", {{true, true, 4}, {false, false, 0}, {false, false, 0}, {true, false, 2}}, 0},
        {"away and back up, then falls", {{true, true, 4}, {false, false, 0}, {true, true, 3}, {true, false, 2}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeathWitness witness;
        for (const Frame& f : c.frames) witness.Observe(f.watching, f.alive, f.playersAlive);
        EXPECT_EQ(witness.AliveWhenDied(), c.aliveWhenDied);
    }
}
