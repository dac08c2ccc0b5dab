/*
 * Sets label text and colours, centres an icon together with its text, and switches a price
 * between a currency symbol and a gem. Empty strings steer part of this: one hides a plain label,
 * or lets the gem show beside a price. IconAndText needs Awake before SetText, which relies on the
 * distance and height measured there.
 */
#include "shell/ui/buttons/LabelController.h"

#include "engine/core/Log.h"

namespace Ruvo::UI {

void LabelController::SetLable(const std::string& lableText) {
    if (lableText.empty()) {
        GetGameObject().SetActive(false);
        return;
    }
    GetGameObject().SetActive(true);
    if (auto* text = _lableText.Get()) text->SetText(lableText);
}

// Here an empty text leaves the previous wording in place and the object switched on; only the
// colour changes.
void LabelController::SetLable(const std::string& lableText, const Engine::Color& lableColor) {
    GetGameObject().SetActive(true);
    if (!lableText.empty())
        if (auto* text = _lableText.Get()) text->SetText(lableText);
    SetLableColor(lableColor);
}

void LabelController::SetLableColor(const Engine::Color& lableColor) {
    for (auto& image : _lableImages)
        if (image) image->SetColor(lableColor);
}

void IconAndText::Awake() {
    auto* icon = Icon.Get();
    auto* text = Text.Get();
    if (!icon || !text) return;
    _iconToTextDistance = text->GetTransform().LocalPosition().x - icon->GetTransform().LocalPosition().x;
    _textRect = Engine::UI::RectTransform::Of(text->GetGameObject());
    if (_textRect) _textOriginHeight = _textRect->Size().y;
}

void IconAndText::SetText(const std::string& value) {
    auto* icon = Icon.Get();
    auto* text = Text.Get();
    if (!text) return;
    text->SetText(value);
    const float t = text->PreferredWidth();
    if (auto* rect = _textRect.Get()) rect->SetSizeDelta(glm::vec2(t, _textOriginHeight));
    if (!icon) return;
    auto* iconRect = Engine::UI::RectTransform::Of(icon->GetGameObject());
    const float w = iconRect ? iconRect->Size().x : 0.0f;
    const float d = _iconToTextDistance;
    // Both local coordinates: the text keeps its own local height (the parent need not sit at
    // the origin with unit scale).
    auto iconPos = icon->GetTransform().LocalPosition();
    // Centres the pair around x = 0, for an icon placed by its centre and a text placed by its
    // left edge. With w 40, d 50 and t 100 the icon goes to 20 - 85 = -65 and the text to -15, so
    // together they span -85 to 85.
    iconPos.x = w / 2.0f - (d + w / 2.0f + t) / 2.0f;
    icon->GetTransform().SetLocalPosition(iconPos);
    auto textPos = text->GetTransform().LocalPosition();
    textPos.x = iconPos.x + d;
    text->GetTransform().SetLocalPosition(textPos);
}

void PriceDisplayer::DisplayPrice(const std::string& price, bool isShowGemIcon, const std::string& currencySymbol) {
    if (auto* text = _priceText.Get()) text->SetText(price);
    if (!currencySymbol.empty()) {
        auto* symbol = _currencySymbol.Get();
        if (!symbol) {
            Engine::Log::Error("missing _currencySymbol Text Component");
            return;
        }
        symbol->SetText(currencySymbol);
    }
    if (auto* symbol = _currencySymbol.Get()) symbol->GetGameObject().SetActive(!currencySymbol.empty());
    // The gem needs an empty symbol, so the two are not switched on together.
    if (auto* gem = _currencyImage.Get()) gem->GetGameObject().SetActive(currencySymbol.empty() && isShowGemIcon);
}

}  // namespace Ruvo::UI
