/*
 * Maps a bool to and from an integer entry; ReadValue gives false for a missing key, whatever the
 * default.
 */
#include "foundation/harlo/playerprefs/PlayerPrefsBool.h"

namespace Harlo::PlayerPrefsExtensions {

bool PlayerPrefsBool::ReadValue() const { return Engine::PlayerPrefs::GetInt(KeyName(), 0) > 0; }

void PlayerPrefsBool::WriteValue(const bool& value) { Engine::PlayerPrefs::SetInt(KeyName(), value ? 1 : 0); }

}  // namespace Harlo::PlayerPrefsExtensions
