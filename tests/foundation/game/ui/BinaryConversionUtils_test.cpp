/*
 * Checks that two byte values pack into one signed 16-bit number, low byte first, and split back
 * the same way.
 */
#include "foundation/game/ui/BinaryConversionUtils.h"

#include <gtest/gtest.h>

using namespace Ruvo::Utils;

namespace {

TEST(BinaryConversionUtils, TwoBytesInOneShort) {
    EXPECT_EQ(BinaryConversionUtils::MergeTwoValue(0x34, 0x12), 0x1234);
    EXPECT_EQ(BinaryConversionUtils::ConvertShortToTwoValues(0x1234), (std::pair<int, int>{0x34, 0x12}));
    // As a 16-bit pattern -1 is 0xFFFF, so both halves read 255.
    EXPECT_EQ(BinaryConversionUtils::ConvertShortToTwoValues(-1), (std::pair<int, int>{255, 255}));
    EXPECT_EQ(BinaryConversionUtils::MergeTwoValue(0xFF, 0xFF), -1);
}

}  // namespace
