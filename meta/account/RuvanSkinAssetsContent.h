#pragma once
// The skins' assets component as downloadable content names it: a template's component of type
// "RuvanSkinAssets" whose settings carry the asset names under the fields' own names
// ({"type": "RuvanSkinAssets", "SkinId": "blaze_ember", "FullBodyPortrait": "...", ...}; any
// field may be left out, a skin without that asset shows the character's own).
#include <nlohmann/json_fwd.hpp>

#include "meta/account/RuvanSkinAssets.h"

namespace Ruvo::Account {

inline constexpr const char* RuvanSkinAssetsComponentType = "RuvanSkinAssets";

// The names from a component's settings. Throws std::runtime_error for a field that is not
// text, or for settings without a "SkinId".
RuvanSkinAssetNames RuvanSkinAssetNamesFromSettings(const nlohmann::json& settings);

// Lets content templates build the component (the client's account services install it).
void RegisterRuvanSkinAssetsComponent();

}  // namespace Ruvo::Account
