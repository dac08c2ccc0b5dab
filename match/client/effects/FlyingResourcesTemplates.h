#pragma once
// The code-built flying-resources templates, one per kind of resource, each a real
// FlyingResources with its icon particles, its "+N" label and its arrival sparkle; and the
// naming of them on the UI kit's manager.
namespace Ruvo::UI {
class FlyingResourcesManager;
}

namespace Ruvo::Match::Effects {

inline constexpr const char* FlyingRuvoCoinsTemplateName = "UI/FlyingRuvoCoins";
inline constexpr const char* FlyingStarsTemplateName = "UI/FlyingStars";
inline constexpr const char* FlyingXPTemplateName = "UI/FlyingXP";
inline constexpr const char* FlyingGemsTemplateName = "UI/FlyingGems";
inline constexpr const char* FlyingPowerTemplateName = "UI/FlyingPower";
inline constexpr const char* FlyingDiamondsTemplateName = "UI/FlyingDiamonds";

// Registers the six templates (once).
void RegisterFlyingResourcesTemplates();
// Names them on the manager (registering them first when needed).
void UseFlyingResourcesTemplates(UI::FlyingResourcesManager& manager);

}  // namespace Ruvo::Match::Effects
