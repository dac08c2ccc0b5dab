#pragma once
// Two bytes in one 16-bit number: the first value is the low byte, the second the high one.
#include <cstdint>
#include <utility>

namespace Ruvo::Utils {

class BinaryConversionUtils {
public:
    static int16_t MergeTwoValue(int value1, int value2) {
        return static_cast<int16_t>(static_cast<uint16_t>((value1 | (value2 << 8)) & 0xFFFF));
    }
    // {low byte, high byte} of the 16-bit pattern (a negative number by its two's complement).
    static std::pair<int, int> ConvertShortToTwoValues(int16_t twoValues) {
        const auto bits = static_cast<uint16_t>(twoValues);
        return {bits & 0xFF, (bits >> 8) & 0xFF};
    }
};

}  // namespace Ruvo::Utils
