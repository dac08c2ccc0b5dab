/*
 * Supplies the store access for a text preference, while SimplePlayerPrefsValue does the caching.
 */
#pragma once
// A text under its key.
#include <string>

#include "foundation/harlo/playerprefs/PlayerPrefsValue.h"

namespace Harlo::PlayerPrefsExtensions {

class PlayerPrefsString final : public SimplePlayerPrefsValue<std::string> {
public:
    // Both texts are taken by value and moved on, so a temporary is not copied.
    PlayerPrefsString(std::string keyName, std::string defaultValue)
        : SimplePlayerPrefsValue(std::move(keyName), std::move(defaultValue)) {}
    std::string ReadValue() const override;

protected:
    void WriteValue(const std::string& value) override;
};

}  // namespace Harlo::PlayerPrefsExtensions
