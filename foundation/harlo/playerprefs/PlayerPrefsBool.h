#pragma once
// A bool kept as the integer 1 or 0; any integer above 0 reads as true.
#include "foundation/harlo/playerprefs/PlayerPrefsValue.h"

namespace Harlo::PlayerPrefsExtensions {

class PlayerPrefsBool final : public SimplePlayerPrefsValue<bool> {
public:
    PlayerPrefsBool(std::string keyName, bool defaultValue)
        : SimplePlayerPrefsValue(std::move(keyName), defaultValue) {}
    bool ReadValue() const override;

protected:
    void WriteValue(const bool& value) override;
};

}  // namespace Harlo::PlayerPrefsExtensions
