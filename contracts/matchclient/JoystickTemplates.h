#pragma once
// The templates of the match overlay's three sticks (the presentation registers them with
// their content values; the overlay instantiates them under its canvas). Each template's root
// covers its parent; the stick (an IRuvoJoystick) is a component below it.
namespace Ruvo::Match::JoystickTemplates {

inline constexpr const char* Movement = "MovementJoystick";
inline constexpr const char* RegularAttack = "RegularAttackJoystick";
inline constexpr const char* SuperShot = "SuperShotJoystick";

}  // namespace Ruvo::Match::JoystickTemplates
