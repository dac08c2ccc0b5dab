#pragma once
// A double kept bit for bit as two integers: the low 32 bits of its IEEE 754 pattern under
// KeyName + "-0", the high 32 bits (sign and exponent) under KeyName + "-1". The key itself
// is never written. It is set only while both entries exist.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/harlo/playerprefs/PlayerPrefsValue.h"

namespace Harlo::PlayerPrefsExtensions {

class PlayerPrefsDouble final : public SimplePlayerPrefsValue<double> {
public:
    PlayerPrefsDouble(std::string keyName, double defaultValue)
        : SimplePlayerPrefsValue(std::move(keyName), defaultValue) {}

    std::string SubKeyName0() const { return KeyName() + "-0"; }
    std::string SubKeyName1() const { return KeyName() + "-1"; }

    double ReadValue() const override;
    bool IsSet() const override;
    void Delete() override;

protected:
    void WriteValue(const double& value) override;

private:
    // {low word, high word}, each the signed integer with the same bits.
    static std::array<int32_t, 2> Long2Int(int64_t value);
    // The high word shifted up, OR the low word zero-extended.
    static int64_t Int2Long(int32_t low, int32_t high);
};

}  // namespace Harlo::PlayerPrefsExtensions
