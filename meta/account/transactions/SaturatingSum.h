#pragma once
// Account amounts are 32-bit: a sum past the range stops at its bound, and says so on the log.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace Ruvo::Account {

inline int32_t SaturatingSum(int64_t sum, const char* field) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (sum >= lo && sum <= hi) return static_cast<int32_t>(sum);
    const int64_t kept = sum < lo ? lo : hi;
    Engine::Log::Warning(std::string("AccountTransaction: ") + field + " " + std::to_string(sum) +
                         " is outside the 32-bit range, kept at " + std::to_string(kept));
    return static_cast<int32_t>(kept);
}

inline int32_t SaturatingAdd(int32_t value, int64_t delta, const char* field) {
    return SaturatingSum(static_cast<int64_t>(value) + delta, field);
}

}  // namespace Ruvo::Account
