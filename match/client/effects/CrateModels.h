#pragma once
// The crates' models as the match's client content describes them ("MatchClient/CrateModels":
// one object description per template name, the names the crate kinds' data give as their
// model). Each model's root carries its material animation and its environment asset handler;
// a part of the model that glows carries a particle handler that scales it, which the model's
// handler fades with the model. Client only: the dedicated server never shows a crate.
//
// Component types the descriptions may name:
//   {"type": "MaterialAnimationController"}  optional "hit_flash_duration" (s, above 0)
//   {"type": "EnvironmentAssetHandler"}      after the material animation on the same object
//   {"type": "ParticleSystemHandler"}        on a child: scales that child, joins the handler above
namespace Ruvo::Effects {

inline constexpr const char* CrateModelsResource = "MatchClient/CrateModels";

// Registers the three component types (and the engine's renderers). Idempotent.
void RegisterCrateModelComponents();
// The component types, then every template of the content (replacing earlier ones of the same
// name). An entry that is no object description is logged and skipped. Returns how many
// registered.
int InstallCrateModels();

}  // namespace Ruvo::Effects
