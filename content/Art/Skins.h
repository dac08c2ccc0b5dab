#pragma once
// The characters' skins as content packages: one package per skin, labelled for the skins'
// content type, carrying the skin's pictures and one template with its skin-assets component.
#include <vector>

#include "content/Art/Packages.h"

namespace Ruvo::Art {

inline constexpr const char* SkinLabel = "RuvanSkin";

// Two skins of blaze, one with its own match model, weapon and shot clip, and a partial skin of
// frost (an icon and a match model; no portrait, weapon or clip).
std::vector<ArtPackage> MakeSkinPackages();

}  // namespace Ruvo::Art
