#pragma once
// The kinds of destruction effect of arena objects, with their values as content stores them
// (the gaps are part of the numbering).
#include <optional>
#include <string>

namespace Ruvo::Effects {

enum class DestructibleEffectType {
    None = 0,
    WallBlueTiffanyGrayDarkSlate = 10,
    WallBlueMidnightGrayLightSlate = 11,
    WallBlueSteelTealGreenDarkSlateTeal = 12,
    WallGrayDarkSlateGrayLightSlate = 30,
    WallYallowCamelBrownDarkLiver = 60,
    WallOliveBrownOrenge = 65,
    WallPink = 70,
    WallPurpleDarkSlate = 71,
    WallNeonGreen = 100,
    WallNeonRed = 101,
    WallNeonPink = 102,
    WallWoodBrownOrenge = 150,
    WallWoodBlueCadetGrayDarkSlate = 162,
    GrassGreen = 300,
    GrassYellow = 310,
    GrassBlueTeal = 320,
    GrassGreenTeal = 322,
    MetalPurpleRebecca = 600,
    BaseShakeFriendly = 1500,
    BaseShakeEnemy = 1501,
};

// The value's name ("" for a value outside the list).
std::string ToString(DestructibleEffectType type);
// The type of a name, or of a number as text; none for anything else.
std::optional<DestructibleEffectType> ParseDestructibleEffectType(const std::string& text);

}  // namespace Ruvo::Effects
