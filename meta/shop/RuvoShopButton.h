#pragma once
// One offer's button on the shop screen: sized by the offer's width class, its title with the
// power and gem token icons in place of those words, a label ribbon, the price with the price
// before a discount, a background gradient from the offer's colour, the offer's picture, an
// expiry countdown in the last day, and its unavailable (expired) and depleted (daily limit)
// looks. A tap hands the offer to the live shop screen, or says why it cannot be bought.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Gradient.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageGradient.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/shop/RuvoShopButtonData.h"
#include "meta/utils/LoadedImageDisplay.h"
#include "shell/ui/buttons/LabelController.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class RuvoShopButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    static constexpr float GRADIENT_HIGHLIGHT_EMISSION = 1.5f;
    static constexpr const char* POWER_TOKEN_STRING = "POWER";
    static constexpr const char* GEM_TOKEN_STRING = "GEMS";
    static constexpr std::chrono::hours ONE_DAY{24};

    Engine::Handle<Engine::UI::Text> _titleText;
    Engine::Handle<Engine::UI::ContentSizeFitter> _titleSizeFitter;
    Engine::Handle<Engine::GameObject> _powerTokenIcon;
    Engine::Handle<Engine::GameObject> _gemTokenIcon;
    Engine::Handle<Engine::UI::Text> _labelText;
    Engine::Handle<Engine::GameObject> _labelContainer;
    Engine::Handle<Engine::UI::Image> _labelFillImage;
    Engine::Handle<Engine::UI::RectTransform> _priceContainer;
    Engine::Handle<Ruvo::UI::PriceDisplayer> _priceDisplayer;
    Engine::Handle<Ruvo::UI::PriceDisplayer> _preDiscountPriceDisplayer;
    Engine::Handle<Engine::UI::Image> _buttonImage;
    // Draws the background gradient over the button's image.
    Engine::Handle<Engine::UI::ImageGradient> _backgroundGradientEffect;
    Engine::Handle<Engine::UI::Image> _titleBackgroundImage;
    Engine::Handle<Engine::GameObject> _expiryContainer;
    Engine::Handle<Engine::UI::Text> _expiryText;
    float _singleAdWidth = 325;
    std::vector<Engine::Handle<Engine::GameObject>> _disabledGraphics;
    std::vector<Engine::Handle<Engine::GameObject>> _depletedGraphics;
    std::string _greyscaleMaterial = "UI/Greyscale";
    Engine::Handle<Utils::LoadedImageDisplay> _imageLoader;

    void Initialize(const RuvoShopButtonData& data);
    void SetSize(ShopOfferSizeType sizeType);
    void SetTitle(const std::string& title);
    void SetLabel(const std::string& labelText, const ShopColor& labelColor);
    // A countdown only when the offer can expire within a day; `expirationDate` is on the
    // runtime's real clock.
    void SetExpirationTimeDisplay(bool canExpire, double expirationDate);
    void SetAvailability(bool isAvailable);
    void SetDepleted(bool isDepleted);
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;

    const RuvoShopButtonData& OriginalData() const { return _originalData; }
    // The background's gradient (from the offer's colour to its highlight).
    const Engine::Gradient& BackgroundGradient() const { return _backgroundGradient; }
    // The title's width limit: 0.9 of the button's width less the shown token icons.
    float TitleWidthLimit() const { return _titleWidthLimit; }
    bool IsAvailable() const { return _isAvailable; }
    bool IsDepleted() const { return _isDepleted; }

    // The price text: a plain number for gems, else two decimals.
    static std::string PriceText(float price, bool isShowGem);
    static Engine::Gradient GetGradientFromColors(const Engine::Color& color1, const Engine::Color& color2);

private:
    // Finds `phrase` in the upper-cased title: shows `icon`, lowers the limit by its width and
    // takes the phrase's letters out of `title`; hides the icon otherwise.
    void TryReplaceToken(std::string& title, const std::string& phrase, Engine::GameObject* icon);

    RuvoShopButtonData _originalData;
    Engine::Gradient _backgroundGradient;
    float _titleWidthLimit = 0;
    bool _isAvailable = true;
    bool _isDepleted = false;
    Engine::RoutineHandle _expiryTimer;
};

// Builds a button's objects on `root` (the shop's button template).
void BuildRuvoShopButton(Engine::GameObject& root);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
