// The WebSocket masking-key source: fresh keys across block refills, never a replayed block.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/socketio/ws/MaskingRandom.h"

using Engine::SocketIO::MaskingRandom;

namespace {

std::vector<uint32_t> Draw(MaskingRandom& r, size_t n) {
    std::vector<uint32_t> out(n);
    for (auto& v : out) v = r();
    return out;
}

}  // namespace

TEST(SocketIOMaskingRandom, RefillsABlockAtATimeWithFreshKeys) {
    MaskingRandom r;
    EXPECT_EQ(r.Refills(), 0u);  // nothing drawn before the first key
    const auto first = Draw(r, MaskingRandom::BlockSize);
    EXPECT_EQ(r.Refills(), 1u);
    const auto second = Draw(r, MaskingRandom::BlockSize);
    EXPECT_EQ(r.Refills(), 2u);
    EXPECT_NE(first, second);
    // 2048 draws of 32 bits: a repeat is all but impossible (p ~ 5e-4) for a real source, and
    // certain for one that hands out a block again or a constant.
    std::set<uint32_t> distinct(first.begin(), first.end());
    distinct.insert(second.begin(), second.end());
    EXPECT_GE(distinct.size(), 2 * MaskingRandom::BlockSize - 2);
    // Every bit position takes both values.
    uint32_t ones = 0, zeros = 0;
    for (auto v : first) {
        ones |= v;
        zeros |= ~v;
    }
    EXPECT_EQ(ones, 0xFFFFFFFFu);
    EXPECT_EQ(zeros, 0xFFFFFFFFu);
}

TEST(SocketIOMaskingRandom, AMovedGeneratorDoesNotReuseTheKeysLeftInItsBlock) {
    MaskingRandom a;
    (void)a();
    MaskingRandom b(std::move(a));
    MaskingRandom c;
    const auto fromB = Draw(b, 8);
    const auto fromA = Draw(a, 8);  // the moved-from source draws afresh too
    EXPECT_NE(fromA, fromB);
    c = std::move(b);
    EXPECT_NE(Draw(c, 8), fromB);
}
