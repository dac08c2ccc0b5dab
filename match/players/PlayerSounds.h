#pragma once
// The sounds of a player's weapon: which clip a sound type takes for a player (the skin's when
// the player wears one that has it, else the weapon's own), and the two ways they play, as a
// positional match sound at a point or as an interface sound. Clips are found by content name
// in the engine's clip registry; a name no clip has plays nothing. On a process that presents
// nothing a play logs the caller's text once per call and does nothing else.
#include <string>

#include <glm/vec3.hpp>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/audio/AudioClip.h"

namespace Ruvo::Match {

class WeaponData;

namespace PlayerSounds {

using SoundType = IRuvanSkinsManager::SoundType;

// The weapon's own clip name of `type` ("" when it has none).
std::string WeaponClipName(const WeaponData& weapon, SoundType type);
// The clip name `type` takes for the player with match id `playerId` carrying `weapon`.
std::string ClipName(int playerId, const WeaponData* weapon, SoundType type);
// That clip, or null when no clip is registered under its name.
Engine::Audio::AudioClipPtr Clip(int playerId, const WeaponData* weapon, SoundType type);

// The match's interface cues of the aiming and the super-shot stick.
enum class CueType { TargeterAppear, ChargingSuperShot, SuperShotFull };
// The content name of a cue's clip ("Sounds/TargeterAppear", ...).
const char* CueClipName(CueType cue);
// The game data's clip of the cue when it has its sound assets, else the registered clip of its
// content name; null when there is neither.
Engine::Audio::AudioClipPtr Cue(CueType cue);

// Positional at `position`, priority High when `isLocalPlayer`, else Low. False when nothing
// played (no clip, no manager, too far, busy) or the process presents nothing (`caller` is
// logged there).
bool PlayPositional(const Engine::Audio::AudioClipPtr& clip, const glm::vec3& position, bool isLocalPlayer,
                    const char* caller);
// An interface sound (flat, once).
bool PlayInterface(const Engine::Audio::AudioClipPtr& clip, const char* caller);

}  // namespace PlayerSounds
}  // namespace Ruvo::Match
