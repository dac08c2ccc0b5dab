/*
 * Converts destruction effect types to and from text through a single table, so both directions
 * agree on the names. Content may give a type by name or by number, and parsing tries the names
 * first.
 */
#include "match/client/effects/DestructibleEffectType.h"

#include <array>
#include <charconv>
#include <utility>

namespace Ruvo::Effects {

namespace {

using T = DestructibleEffectType;
// A new enum value needs a row here and a higher count. A count above the number of rows would
// leave null names, which the string comparisons cannot take.
constexpr std::array<std::pair<T, const char*>, 21> Names{{
    {T::None, "None"},
    {T::WallBlueTiffanyGrayDarkSlate, "WallBlueTiffanyGrayDarkSlate"},
    {T::WallBlueMidnightGrayLightSlate, "WallBlueMidnightGrayLightSlate"},
    {T::WallBlueSteelTealGreenDarkSlateTeal, "WallBlueSteelTealGreenDarkSlateTeal"},
    {T::WallGrayDarkSlateGrayLightSlate, "WallGrayDarkSlateGrayLightSlate"},
    {T::WallYallowCamelBrownDarkLiver, "WallYallowCamelBrownDarkLiver"},
    {T::WallOliveBrownOrenge, "WallOliveBrownOrenge"},
    {T::WallPink, "WallPink"},
    {T::WallPurpleDarkSlate, "WallPurpleDarkSlate"},
    {T::WallNeonGreen, "WallNeonGreen"},
    {T::WallNeonRed, "WallNeonRed"},
    {T::WallNeonPink, "WallNeonPink"},
    {T::WallWoodBrownOrenge, "WallWoodBrownOrenge"},
    {T::WallWoodBlueCadetGrayDarkSlate, "WallWoodBlueCadetGrayDarkSlate"},
    {T::GrassGreen, "GrassGreen"},
    {T::GrassYellow, "GrassYellow"},
    {T::GrassBlueTeal, "GrassBlueTeal"},
    {T::GrassGreenTeal, "GrassGreenTeal"},
    {T::MetalPurpleRebecca, "MetalPurpleRebecca"},
    {T::BaseShakeFriendly, "BaseShakeFriendly"},
    {T::BaseShakeEnemy, "BaseShakeEnemy"},
}};

}  // namespace

std::string ToString(DestructibleEffectType type) {
    for (const auto& [value, name] : Names)
        if (value == type) return name;
    return {};
}

std::optional<DestructibleEffectType> ParseDestructibleEffectType(const std::string& text) {
    // The match is exact, including case and the odd spellings.
    for (const auto& [value, name] : Names)
        if (text == name) return value;
    int number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be the number: "60" passes, while "60x", " 60" and an empty text do not.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    // Only listed numbers count, so "60" gives WallYallowCamelBrownDarkLiver but "13" gives
    // nothing.
    for (const auto& [value, name] : Names)
        if (static_cast<int>(value) == number) return value;
    return std::nullopt;
}

}  // namespace Ruvo::Effects
