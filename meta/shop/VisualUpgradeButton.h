#pragma once
// The shared price button: an upgradable or a non-upgradable look, and its title and price in
// the enough or the not-enough colour.
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class VisualUpgradeButton : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _upgradableGraphic;
    Engine::Handle<Engine::GameObject> _nonUpgradableGraphic;
    Engine::Handle<Engine::UI::RectTransform> _layoutGroupContainer;  // optional
    Engine::Handle<Engine::UI::Text> _buttonTitleText;                // optional
    Engine::Handle<Engine::UI::Text> _priceText;
    Engine::Color _enoughResource1Color = Engine::Colors::White;
    Engine::Color _notEnoughresource1Color = Engine::Colors::Red;
    Engine::Handle<Engine::UI::Button> _button;

    Engine::UI::Button* Button() const { return _button.Get(); }
    void Hide() { GetGameObject().SetActive(false); }
    // Visible, upgradable, in the enough colour, showing `text`.
    void UpdateVisuals(const std::string& text);
    void UpdateVisuals(bool hasEnoughResource1, bool hasEnoughResource2, bool isButtonVisible, int64_t resource1Price);
    void UpdateVisuals(bool hasEnoughResource1, bool hasEnoughResource2, bool isButtonVisible);

private:
    void Colour(const Engine::Color& color);
    void Rebuild();
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
