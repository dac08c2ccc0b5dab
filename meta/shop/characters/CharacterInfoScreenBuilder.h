#pragma once
// Builds the character information screen's objects in the active scene: the root with its
// CharacterInfoScreenManager and everything the screen is wired to.
namespace Ruvo::OutOfMatch::Screens::Characters {

constexpr int CHARACTER_ROAD_SEGMENTS = 10;
constexpr const char* BRACKET_TEMPLATE = "CharacterInfoBracket";

// The stat bars' bracket mark.
void RegisterCharacterInfoTemplates();

void BuildCharacterInfoScreen();

}  // namespace Ruvo::OutOfMatch::Screens::Characters
