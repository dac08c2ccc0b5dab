/*
 * Passes the integer unchanged to and from the store; ReadValue gives 0 for a missing key,
 * whatever the default.
 */
#include "foundation/harlo/playerprefs/PlayerPrefsInt.h"

namespace Harlo::PlayerPrefsExtensions {

int32_t PlayerPrefsInt::ReadValue() const { return Engine::PlayerPrefs::GetInt(KeyName(), 0); }

void PlayerPrefsInt::WriteValue(const int32_t& value) { Engine::PlayerPrefs::SetInt(KeyName(), value); }

}  // namespace Harlo::PlayerPrefsExtensions
