#pragma once
// The skins' assets component as downloadable content names it: a template's component of type
// "RuvanSkinAssets" whose settings carry the asset names under the fields' own names
// ({"type": "RuvanSkinAssets", "SkinId": "blaze_ember", "FullBodyPortrait": "...", ...}; any
// field may be left out, a skin without that asset shows the character's own). A skin may also
// describe its match model and weapon beside naming them ("MatchRuvanDescription" with
// "MatchRuvan", "MatchWeaponDescription" with "MatchWeapon", object descriptions): the scene
// manager's template of that name is then the description, unless one exists already.
#include <nlohmann/json_fwd.hpp>

#include "meta/account/RuvanSkinAssets.h"

namespace Ruvo::Account {

inline constexpr const char* RuvanSkinAssetsComponentType = "RuvanSkinAssets";
inline constexpr const char* MatchRuvanDescriptionField = "MatchRuvanDescription";
inline constexpr const char* MatchWeaponDescriptionField = "MatchWeaponDescription";

// The names from a component's settings. Throws std::runtime_error for a field that is not
// text, or for settings without a "SkinId".
RuvanSkinAssetNames RuvanSkinAssetNamesFromSettings(const nlohmann::json& settings);

// Lets content templates build the component (the client's account services install it). A
// description without its name, or one that is not an object, fails the template.
void RegisterRuvanSkinAssetsComponent();

}  // namespace Ruvo::Account
