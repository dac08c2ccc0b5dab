/*
 * Supplies only the store access for an integer preference; the cache, the default and the check
 * for an empty key come from SimplePlayerPrefsValue, which calls ReadValue and WriteValue.
 */
#pragma once
// A 32-bit integer under its key.
#include <cstdint>

#include "foundation/harlo/playerprefs/PlayerPrefsValue.h"

namespace Harlo::PlayerPrefsExtensions {

class PlayerPrefsInt final : public SimplePlayerPrefsValue<int32_t> {
public:
    PlayerPrefsInt(std::string keyName, int32_t defaultValue)
        : SimplePlayerPrefsValue(std::move(keyName), defaultValue) {}
    int32_t ReadValue() const override;

protected:
    void WriteValue(const int32_t& value) override;
};

}  // namespace Harlo::PlayerPrefsExtensions
