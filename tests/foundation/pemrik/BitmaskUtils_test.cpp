/*
 * Checks the helpers that turn a bit index into a mask and that read or change one bit of a 32-bit
 * signed value.
 */
#include "foundation/pemrik/BitmaskUtils.h"

#include <gtest/gtest.h>

using Pemrik::Bitmask::BitmaskUtils;

namespace {

TEST(BitmaskUtilsTest, SingleBitsOfAMask) {
    EXPECT_EQ(BitmaskUtils::GetBitFromIndex(0), 1);
    EXPECT_EQ(BitmaskUtils::GetBitFromIndex(2), 4);
    EXPECT_EQ(BitmaskUtils::GetBitFromIndex(30), 1 << 30);
    // Index 31 lands on the sign bit, hence the negative result; an index below zero gives an
    // empty mask.
    EXPECT_EQ(BitmaskUtils::GetBitFromIndex(31), INT32_MIN);
    EXPECT_EQ(BitmaskUtils::GetBitFromIndex(-1), 0);

    const int32_t mask = 5;  // 101
    EXPECT_TRUE(BitmaskUtils::GetBitStatus(mask, BitmaskUtils::GetBitFromIndex(2)));
    EXPECT_FALSE(BitmaskUtils::GetBitStatus(mask, BitmaskUtils::GetBitFromIndex(1)));
    // The second argument is the bit's value, not its index: clearing 4 in 101 leaves 001, and
    // setting 2 gives 111.
    EXPECT_EQ(BitmaskUtils::SetBitValue(mask, 4, false), 1);
    EXPECT_EQ(BitmaskUtils::SetBitValue(mask, 2, true), 7);
    // The sign bit never reads as set: masks use bits 0 to 30.
    EXPECT_FALSE(BitmaskUtils::GetBitStatus(INT32_MIN, INT32_MIN));
}

}  // namespace
