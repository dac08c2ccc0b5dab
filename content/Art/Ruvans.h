#pragma once
// The roster's characters and weapons as content packages: per character one package under the
// characters' content label with a template carrying its data loader (portraits, model), and one
// under the weapons' label with a template carrying its weapon loader (model, sounds).
#include <string>
#include <vector>

#include "content/Art/Packages.h"

namespace Ruvo::Art {

inline constexpr const char* RuvanLabel = "Ruvan";
inline constexpr const char* WeaponLabel = "Weapon";

// The characters of the game's tables (the backend's character rows).
const std::vector<std::string>& RosterIds();

std::vector<ArtPackage> MakeRuvanPackages();
std::vector<ArtPackage> MakeWeaponPackages();

}  // namespace Ruvo::Art
