#pragma once
// The match's effect templates, made from the content document "MatchClient/Effects": particle
// bursts (teleport flashes, destruction effects), the regular and cluster artillery effects and
// the bubble shield. Each template is built with its object asleep, its values set, then woken.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Ruvo::Effects {

inline constexpr const char* EffectsContentPath = "MatchClient/Effects";

// Registers every template of the document's "templates" table (a template registered already
// keeps its builder). Returns how many the document holds.
int RegisterEffectTemplates(const std::string& contentPath = EffectsContentPath);

}  // namespace Ruvo::Effects
