/*
 * Fills an offer's button from one data record and answers taps on it. Initialize keeps a copy of
 * the record, then sets size, title, label, price, colours, expiry and limit looks in turn; the
 * size goes first because the title's width limit is taken from the button's width. Layout work
 * that has to wait runs in later-frame callbacks, which hold handles and do nothing once their
 * object is gone. A tap checks the kept record again before handing it to the live shop screen.
 * The builder at the end creates the child objects and fills the handles that the setters use.
 */
#include "meta/shop/RuvoShopButton.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "foundation/game/TextUtils.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopPopups.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

namespace {

Engine::Color ToColor(const ShopColor& c) { return {c.r, c.g, c.b, c.a}; }

void SetAllActive(const std::vector<Engine::Handle<Engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (auto* object = o.Get()) object->SetActive(active);
}

// Rounds in double before printing, with halves going away from zero: 4.125 becomes 412.5, then
// 413, then "4.13", where formatting alone may print "4.12".
std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(static_cast<double>(value) * 100.0) / 100.0);
    return text;
}

// Waits one frame before rebuilding, so the layout is computed after the changes made in this
// call. The callback captures a handle rather than a pointer because the rect may be destroyed in
// between.
void RebuildNextFrame(Engine::Handle<Engine::UI::RectTransform> rect) {
    Pemrik::Utils::PromiseUtils::WaitFrames(1).Then([rect] {
        if (auto* r = rect.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
    });
}

}  // namespace

// The gem form has no fixed decimals: 100 gives "100" and 12.5 gives "12.5". Seven significant
// digits hide the tail a float gains as a double, so 0.1f prints "0.1". The buffer holds even the
// largest float, which has 39 digits. Prices that are not in gems keep two decimals, as in "4.50".
std::string RuvoShopButton::PriceText(float price, bool isShowGem) {
    if (!isShowGem) return TwoDecimals(price);
    char text[48];
    const double value = price;
    if (value == std::floor(value))
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// Takes only red, green and blue from the two colours; alpha is fixed at 1 at both ends, so a
// transparent offer colour still gives an opaque gradient.
Engine::Gradient RuvoShopButton::GetGradientFromColors(const Engine::Color& color1, const Engine::Color& color2) {
    return Engine::Gradient({{glm::vec3(color1), 0.0f}, {glm::vec3(color2), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

void RuvoShopButton::Initialize(const RuvoShopButtonData& data) {
    _originalData = data;
    SetSize(data.size);
    SetTitle(data.title);
    SetLabel(data.label_text, data.label_color);

    // The current price and the price before the discount are formatted separately: 80 gems at 20
    // percent off show "80" beside "100.00".
    const std::string price = PriceText(data.localized_price.Price, data.is_show_gem);
    if (auto* displayer = _priceDisplayer.Get()) displayer->DisplayPrice(price, data.is_show_gem, std::string());
    if (auto* before = _preDiscountPriceDisplayer.Get()) {
        // None unless 0 < discount < 100 (100 would divide by zero).
        const auto full = data.PriceBeforeDiscountText();
        before->GetGameObject().SetActive(full.has_value());
        if (full) before->DisplayPrice(*full, data.is_show_gem, std::string());
    }
    if (_priceContainer.Get()) RebuildNextFrame(_priceContainer);

    // The highlight is the offer's colour times 1.5, so a channel of 0.4 becomes 0.6 and one of
    // 0.8 becomes 1.2. The effect receives just the two end colours, while the title background
    // gets the plain colour.
    const Engine::Color color1 = ToColor(data.color1);
    Engine::Color highlight = color1 * GRADIENT_HIGHLIGHT_EMISSION;
    _backgroundGradient = GetGradientFromColors(color1, highlight);
    if (auto* effect = _backgroundGradientEffect.Get())
        effect->SetColors(_backgroundGradient.Evaluate(0.0f), _backgroundGradient.Evaluate(1.0f));
    if (auto* background = _titleBackgroundImage.Get()) background->SetColor(color1);

    SetExpirationTimeDisplay(data.can_expire, data.expiration_date);
    SetAvailability(!data.IsExpired());
    SetDepleted(data.offer_limit_data.LimitStatus == Ruvo::Shop::ShopOfferLimitStatus::DailyLimitReached);
    if (!data.customImageUrl.empty())
        if (auto* loader = _imageLoader.Get()) loader->TryShowImage(data.customImageUrl);
}

// Widths are multiples of _singleAdWidth: at 325, Double is 650 and Triple 975. Half is as wide as
// Single and differs in height: it keeps its own, while the other sizes take the full height of
// the parent column, if there is one. A value outside the cases keeps the present width.
void RuvoShopButton::SetSize(ShopOfferSizeType sizeType) {
    auto* rect = Engine::UI::RectTransform::Of(GetGameObject());
    float width = rect->Size().x;
    switch (sizeType) {
        case ShopOfferSizeType::Half:
        case ShopOfferSizeType::Single: width = _singleAdWidth; break;
        case ShopOfferSizeType::Double: width = 2 * _singleAdWidth; break;
        case ShopOfferSizeType::Triple: width = 3 * _singleAdWidth; break;
    }
    rect->SetSizeWithCurrentAnchors(Engine::UI::Axis::Horizontal, width);
    if (sizeType != ShopOfferSizeType::Half)
        if (auto* column = rect->ParentRect())
            rect->SetSizeWithCurrentAnchors(Engine::UI::Axis::Vertical, column->Size().y);
}

// The search runs on an upper-cased copy, so the title keeps its own casing and `phrase` must
// already be upper case. Changing byte by byte keeps the length, which lets the found offset be
// used in `title`. Just the first match is cut and the spaces around it stay: "500 Power" becomes
// "500 ". Without an icon the phrase is still cut, but the limit is not lowered.
void RuvoShopButton::TryReplaceToken(std::string& title, const std::string& phrase, Engine::GameObject* icon) {
    std::string upper = title;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const size_t at = upper.find(phrase);
    if (icon) icon->SetActive(at != std::string::npos);
    if (at == std::string::npos) return;
    if (icon) _titleWidthLimit -= Engine::UI::RectTransform::Of(*icon)->Size().x;
    title.erase(at, phrase.size());
}

void RuvoShopButton::SetTitle(const std::string& title) {
    // Starts afresh on each call, before the tokens lower it. A 325 wide button gives 292.5, and
    // one shown icon 40 wide leaves 252.5.
    _titleWidthLimit = 0.9f * Engine::UI::RectTransform::Of(GetGameObject())->Size().x;
    std::string shown = title;
    TryReplaceToken(shown, POWER_TOKEN_STRING, _powerTokenIcon.Get());
    TryReplaceToken(shown, GEM_TOKEN_STRING, _gemTokenIcon.Get());
    auto* text = _titleText.Get();
    if (!text) return;
    text->SetText(shown);
    // An earlier long title may have switched the fitter off, so it is switched on again before
    // the new text is measured.
    if (auto* fitter = _titleSizeFitter.Get()) fitter->SetEnabled(true);
    Engine::Handle<RuvoShopButton> self(this);
    Pemrik::Utils::PromiseUtils::WaitForLateUpdate().Then([self] {
        auto* button = self.Get();
        auto* titleText = button ? button->_titleText.Get() : nullptr;
        if (!titleText) return;
        auto* rect = Engine::UI::RectTransform::Of(titleText->GetGameObject());
        // With the fitter still on, it would go on sizing the text itself, so it is switched off
        // before the width is fixed at the limit. Shorter titles keep the fitter.
        if (titleText->PreferredWidth() > button->_titleWidthLimit) {
            if (auto* fitter = button->_titleSizeFitter.Get()) fitter->SetEnabled(false);
            rect->SetSizeWithCurrentAnchors(Engine::UI::Axis::Horizontal, button->_titleWidthLimit);
        }
        if (auto* parent = rect->ParentRect()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    });
}

void RuvoShopButton::SetLabel(const std::string& labelText, const ShopColor& labelColor) {
    auto* container = _labelContainer.Get();
    if (container) container->SetActive(!labelText.empty());
    if (auto* text = _labelText.Get()) text->SetText(labelText);
    if (auto* fill = _labelFillImage.Get()) fill->SetColor(ToColor(labelColor));
    if (container) RebuildNextFrame(Engine::UI::RectTransform::Of(*container));
}

// Stops the previous countdown first; otherwise a reused button would have two timers writing one
// text, and the old one could mark the new offer unavailable. With an hour left the countdown
// shows; with 25 hours left the container is hidden and no timer starts.
void RuvoShopButton::SetExpirationTimeDisplay(bool canExpire, double expirationDate) {
    if (_expiryTimer.Valid()) Engine::Routines::Stop(_expiryTimer);
    _expiryTimer = {};
    const double secondsLeft = expirationDate - Engine::Time::RealtimeSinceStartup();
    const bool show = canExpire && secondsLeft < std::chrono::duration<double>(ONE_DAY).count();
    if (auto* container = _expiryContainer.Get()) container->SetActive(show);
    if (!show) return;
    auto* text = _expiryText.Get();
    if (!text) return;
    // The timer takes a wall-clock target, so the remaining real-clock seconds are added to the
    // present wall time. A past expiry counts as zero seconds left.
    const auto target = Engine::Time::WallNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                      std::chrono::duration<double>(std::max(0.0, secondsLeft)));
    Engine::Handle<RuvoShopButton> self(this);
    _expiryTimer = Utilities::TextUtils::SetTimer(text, target, std::string("EXPIRED"), "EXPIRES IN {0}", [self] {
        if (auto* button = self.Get()) button->SetAvailability(false);
    });
}

// Availability and depletion are separate states with their own graphics, so both can show at
// once.
void RuvoShopButton::SetAvailability(bool isAvailable) {
    _isAvailable = isAvailable;
    SetAllActive(_disabledGraphics, !isAvailable);
}

void RuvoShopButton::SetDepleted(bool isDepleted) {
    _isDepleted = isDepleted;
    if (auto* image = _buttonImage.Get()) image->SetMaterial(isDepleted ? _greyscaleMaterial : std::string());
    SetAllActive(_depletedGraphics, isDepleted);
}

// Expiry is read from the clock at the tap, so the answer does not depend on the countdown having
// run. It is tested before the daily limit, so an offer that is both expired and used up gives the
// expiry message. The limit state is the one held in the kept record.
void RuvoShopButton::OnPointerClick(Engine::UI::PointerEventData&) {
    if (_originalData.IsExpired()) {
        ShowShopPopup("Unavailable", "This offer is no longer available", "OK", false);
        return;
    }
    if (_originalData.offer_limit_data.LimitStatus == Ruvo::Shop::ShopOfferLimitStatus::DailyLimitReached) {
        ShowShopPopup("Daily Limit Reached", "Check back tomorrow for more", "OK", false);
        return;
    }
    if (auto* shop = RuvoShopUtils::LiveShopScreen) {
        shop->TryPerformPurchase(_originalData, this);
        return;
    }
    Engine::Log::Warning("RuvoShopButton: no live shop screen; " + _originalData.offerId + " not bought");
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop

namespace Ruvo::OutOfMatch::Screens::Shop {

// The component is added first because its _singleAdWidth sets the root's starting width. SetSize
// later replaces that width, and for sizes other than Half also the 240 height when there is a
// parent.
void BuildRuvoShopButton(Engine::GameObject& root) {
    using Engine::GameObject;
    auto* button = root.AddComponent<RuvoShopButton>();
    Engine::UI::RectTransform::Of(root)->SetSizeDelta({button->_singleAdWidth, 240});
    button->_buttonImage = root.AddComponent<Engine::UI::Image>();
    button->_backgroundGradientEffect = root.AddComponent<Engine::UI::ImageGradient>();
    auto* titleBackground = GameObject::Create("TitleBackground", &root);
    button->_titleBackgroundImage = titleBackground->AddComponent<Engine::UI::Image>();
    auto* title = GameObject::Create("Title", titleBackground);
    button->_titleText = title->AddComponent<Engine::UI::Text>();
    button->_titleSizeFitter = title->AddComponent<Engine::UI::ContentSizeFitter>();
    // The 40 unit width set here is what TryReplaceToken takes off the title limit for each shown
    // icon.
    const auto icon = [&](const char* name) {
        auto* o = GameObject::Create(name, titleBackground);
        o->AddComponent<Engine::UI::Image>();
        Engine::UI::RectTransform::Of(*o)->SetSizeDelta({40, 40});
        return o;
    };
    button->_powerTokenIcon = icon("PowerToken");
    button->_gemTokenIcon = icon("GemToken");
    auto* label = GameObject::Create("Label", &root);
    button->_labelContainer = label;
    button->_labelFillImage = label->AddComponent<Engine::UI::Image>();
    button->_labelText = GameObject::Create("Text", label)->AddComponent<Engine::UI::Text>();
    auto* prices = GameObject::Create("Prices", &root);
    button->_priceContainer = Engine::UI::RectTransform::Of(*prices);
    // Both displayers sit under the one price container, so a single rebuild of it lays out the
    // two prices together.
    const auto price = [&](const char* name) {
        auto* o = GameObject::Create(name, prices);
        auto* displayer = o->AddComponent<Ruvo::UI::PriceDisplayer>();
        displayer->_priceText = GameObject::Create("Price", o)->AddComponent<Engine::UI::Text>();
        displayer->_currencyImage = GameObject::Create("Gem", o)->AddComponent<Engine::UI::Image>();
        return displayer;
    };
    button->_priceDisplayer = price("Price");
    button->_preDiscountPriceDisplayer = price("PriceBeforeDiscount");
    auto* expiry = GameObject::Create("Expiry", &root);
    button->_expiryContainer = expiry;
    button->_expiryText = GameObject::Create("Text", expiry)->AddComponent<Engine::UI::Text>();
    auto* picture = GameObject::Create("Picture", &root);
    auto* loader = picture->AddComponent<Utils::LoadedImageDisplay>();
    loader->container = picture;
    loader->image = picture->AddComponent<Engine::UI::Image>();
    button->_imageLoader = loader;
    button->_disabledGraphics.emplace_back(GameObject::Create("Unavailable", &root));
    button->_depletedGraphics.emplace_back(GameObject::Create("Depleted", &root));
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
