#pragma once
// The roster's characters and weapons as content packages: per character one package under the
// characters' content label with a template carrying its data loader (portraits, model), and one
// under the weapons' label with a template carrying its weapon loader (model, sounds).
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Art/Packages.h"

namespace Ruvo::Art {

inline constexpr const char* RuvanLabel = "Ruvan";
inline constexpr const char* WeaponLabel = "Weapon";

// The characters of the game's tables (the backend's character rows).
const std::vector<std::string>& RosterIds();

// A character's match model: a body in `colour` and a head under a root ("Model <label>") that
// carries the character-model component.
nlohmann::json MatchModelDescription(const std::string& label, const std::array<float, 4>& colour);
// A weapon's model in the hand: a barrel in `colour` under a root ("Weapon <label>") that carries
// the weapon-model component.
nlohmann::json WeaponModelDescription(const std::string& label, const std::array<float, 4>& colour);
// The template name of the character's own weapon model.
std::string WeaponModelName(const std::string& ruvanId);

std::vector<ArtPackage> MakeRuvanPackages();
std::vector<ArtPackage> MakeWeaponPackages();

}  // namespace Ruvo::Art
