// The reconnection backoff.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/Backoff.h"

using namespace Engine::SocketIO;

// Checks the reconnect delays by passing in the random number, which makes the jitter exact: the
// base doubles from 1 to a cap of 5.
TEST(SocketIOBackoff, DoublesWithJitterUpToTheCap) {
    Backoff b(1.0, 5.0, 2.0, 0.5);
    // random 0.0: no deviation.
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 1.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 2.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 4.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 5.0);
    EXPECT_EQ(b.Attempts(), 4);
    b.Reset();
    // random 0.99: first digit 9 (odd) adds 0.99 * 0.5 of the delay.
    EXPECT_NEAR(b.Duration(0.99), 1.495, 1e-9);
    // random 0.2: first digit 2 (even) subtracts 0.2 * 0.5.
    EXPECT_NEAR(b.Duration(0.2), 1.8, 1e-9);
    // The cap also holds after jitter: a base of 5 would otherwise become 5 + 0.99 * 0.5 * 5 =
    // 7.475.
    for (int i = 0; i < 100; ++i) EXPECT_LE(b.Duration(0.99), 5.0);
}

TEST(SocketIOBackoff, StaysWithinHalfToOneAndAHalfOfTheBase) {
    for (int i = 0; i < 1000; ++i) {
        Backoff b(1.0, 5.0, 2.0, 0.5);
        const double r = i / 1000.0;
        const double first = b.Duration(r);
        EXPECT_GE(first, 0.5);
        EXPECT_LE(first, 1.5);
        const double second = b.Duration(r);
        // The base is now 2, so half of it either way gives 1 to 3.
        EXPECT_GE(second, 1.0);
        EXPECT_LE(second, 3.0);
    }
}
