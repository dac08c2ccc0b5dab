/*
 * Switches a price button between its looks. The three-flag overload decides visibility, graphic
 * and colour; the priced overload runs it first and then writes the number, while the text
 * overload sets a fixed affordable look. A path that shows the button ends in a layout rebuild.
 */
#include "meta/shop/VisualUpgradeButton.h"

#include "engine/ui/LayoutRebuilder.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

void VisualUpgradeButton::Colour(const Engine::Color& color) {
    if (auto* title = _buttonTitleText.Get()) title->SetColor(color);
    if (auto* price = _priceText.Get()) price->SetColor(color);
}

void VisualUpgradeButton::Rebuild() {
    if (auto* layout = _layoutGroupContainer.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(layout);
}

void VisualUpgradeButton::UpdateVisuals(const std::string& text) {
    GetGameObject().SetActive(true);
    if (auto* g = _upgradableGraphic.Get()) g->SetActive(true);
    if (auto* g = _nonUpgradableGraphic.Get()) g->SetActive(false);
    Colour(_enoughResource1Color);
    if (auto* price = _priceText.Get()) price->SetText(text);
    Rebuild();
}

void VisualUpgradeButton::UpdateVisuals(bool hasEnoughResource1, bool hasEnoughResource2, bool isButtonVisible,
                                        int64_t resource1Price) {
    UpdateVisuals(hasEnoughResource1, hasEnoughResource2, isButtonVisible);
    // A hidden button keeps its earlier price text.
    if (!isButtonVisible) return;
    if (auto* price = _priceText.Get()) price->SetText(std::to_string(resource1Price));
    // The rebuild inside the call above ran before the new price was set, so the layout is
    // computed again.
    Rebuild();
}

void VisualUpgradeButton::UpdateVisuals(bool hasEnoughResource1, bool hasEnoughResource2, bool isButtonVisible) {
    GetGameObject().SetActive(isButtonVisible);
    if (!isButtonVisible) return;
    // The two resource flags act independently: (false, true, true) gives the upgradable graphic
    // with red text under the default colours.
    if (auto* g = _upgradableGraphic.Get()) g->SetActive(hasEnoughResource2);
    if (auto* g = _nonUpgradableGraphic.Get()) g->SetActive(!hasEnoughResource2);
    Colour(hasEnoughResource1 ? _enoughResource1Color : _notEnoughresource1Color);
    Rebuild();
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
