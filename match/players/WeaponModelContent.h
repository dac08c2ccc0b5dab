#pragma once
// The weapon model as downloadable content names it: a weapon template's component of type
// "WeaponModel" on the weapon's root ({"type": "WeaponModel", "WeaponType": 1}; the kind is
// optional, one hand when left out); the weapon's renderers are the root's children.
#include <nlohmann/json_fwd.hpp>

#include "match/players/WeaponModel.h"

namespace Ruvo::Match {

inline constexpr const char* WeaponModelComponentType = "WeaponModel";

// The weapon kind in the settings. Throws std::runtime_error for a "WeaponType" that is not the
// whole number of a kind (0 one hand ... 4 rocket launcher).
WeaponModel::WeaponType WeaponTypeFromSettings(const nlohmann::json& settings);

// Lets content templates build the component (the client's install calls it). Idempotent.
void RegisterWeaponModelComponent();

}  // namespace Ruvo::Match
