/*
 * Passes the text unchanged to and from the store; the object's default is applied by Value, not
 * by ReadValue.
 */
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"

namespace Harlo::PlayerPrefsExtensions {

std::string PlayerPrefsString::ReadValue() const { return Engine::PlayerPrefs::GetString(KeyName(), ""); }

void PlayerPrefsString::WriteValue(const std::string& value) { Engine::PlayerPrefs::SetString(KeyName(), value); }

}  // namespace Harlo::PlayerPrefsExtensions
