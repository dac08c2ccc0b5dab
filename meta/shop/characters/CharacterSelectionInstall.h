#pragma once
// The character selection scene and its card template, and the lobby menu's way to open it.
// Idempotent; called by the client's composition.
namespace Ruvo::OutOfMatch::Screens::Characters {

constexpr const char* PORTRAIT_TEMPLATE = "CharacterSelectionPortrait";

void InstallCharacterSelection();

}  // namespace Ruvo::OutOfMatch::Screens::Characters
