#pragma once
// Single bits of an int mask (bits 0 to 30; bit 31 is the sign).
#include <cstdint>

namespace Pemrik::Bitmask {

class BitmaskUtils {
public:
    // 2 to the power `bitIndex`: exact for 0 to 30. A negative index gives 0, and 31 or more
    // gives the sign bit (INT32_MIN) rather than an undefined conversion.
    static int32_t GetBitFromIndex(int bitIndex) {
        if (bitIndex < 0) return 0;
        if (bitIndex >= 31) return INT32_MIN;
        return static_cast<int32_t>(1u << bitIndex);
    }
    // (bitmask AND bit) > 0 as a signed value.
    static bool GetBitStatus(int32_t bitmask, int32_t bit) { return (bitmask & bit) > 0; }
    static int32_t SetBitValue(int32_t bitmask, int32_t bit, bool value) {
        return value ? (bitmask | bit) : (bitmask & ~bit);
    }
};

}  // namespace Pemrik::Bitmask
