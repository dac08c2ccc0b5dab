#pragma once
// The character selection scene and its card template, the lobby menu's way to open it, and
// the character information scene behind the selection's taps.
// Idempotent; called by the client's composition.
namespace Ruvo::OutOfMatch::Screens::Characters {

constexpr const char* PORTRAIT_TEMPLATE = "CharacterSelectionPortrait";

void InstallCharacterSelection();

}  // namespace Ruvo::OutOfMatch::Screens::Characters
