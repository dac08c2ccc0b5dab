/*
 * Moves a double's bit pattern to and from two integer entries. WriteValue splits it with Long2Int
 * and ReadValue joins it with Int2Long; IsSet and Delete work on both sub-keys.
 */
#include "foundation/harlo/playerprefs/PlayerPrefsDouble.h"

#include <bit>

namespace Harlo::PlayerPrefsExtensions {

std::array<int32_t, 2> PlayerPrefsDouble::Long2Int(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    // For 1.0, whose pattern is 0x3FF0000000000000, the low word is 0 and the high word
    // 0x3FF00000.
    return {static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu)),
            static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
}

int64_t PlayerPrefsDouble::Int2Long(int32_t low, int32_t high) {
    // The casts to uint32_t prevent sign extension: low -1 with high 0 gives 0x00000000FFFFFFFF,
    // where a direct widening would overwrite the high word with ones.
    const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<int64_t>(bits);
}

double PlayerPrefsDouble::ReadValue() const {
    const int32_t low = Engine::PlayerPrefs::GetInt(SubKeyName0(), 0);
    const int32_t high = Engine::PlayerPrefs::GetInt(SubKeyName1(), 0);
    return std::bit_cast<double>(Int2Long(low, high));
}

void PlayerPrefsDouble::WriteValue(const double& value) {
    const auto words = Long2Int(std::bit_cast<int64_t>(value));
    Engine::PlayerPrefs::SetInt(SubKeyName0(), words[0]);
    Engine::PlayerPrefs::SetInt(SubKeyName1(), words[1]);
}

bool PlayerPrefsDouble::IsSet() const {
    RequireInitialized();
    return Engine::PlayerPrefs::HasKey(SubKeyName0()) && Engine::PlayerPrefs::HasKey(SubKeyName1());
}

void PlayerPrefsDouble::Delete() {
    Engine::PlayerPrefs::DeleteKey(SubKeyName0());
    Engine::PlayerPrefs::DeleteKey(SubKeyName1());
    ResetCachedValue();
}

}  // namespace Harlo::PlayerPrefsExtensions
