/*
 * Fills and runs the detailed view of one shop offer. OpenAndInitialize looks the offer up,
 * chooses between the character stand and a picture, sets texts and buttons, and returns the
 * promise of the opening. A click first removes the button listeners, then stores LastCloseType
 * and closes, so whoever waits on the promise can read the outcome. The same object is reused for
 * later offers, which is why ids, listeners and the close type are reset on opening.
 */
#include "meta/shop/ShopOfferPopup.h"

#include <algorithm>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/ImageFitting.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/utils/ImageDownloadUtils.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

namespace {

void SetAllActive(const std::vector<Engine::Handle<Engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (auto* object = o.Get()) object->SetActive(active);
}

// Without an account manager the balance counts as 0, so an offer with a price above 0 then shows
// the not-enough look.
int AccountGems() {
    auto* manager = Account::ClientServices::AccountManager();
    return manager ? manager->Account().Gems : 0;
}

}  // namespace

bool ShopOfferPopup::IsSingleRuvanOffer(const RuvoShopOffer& offer) {
    return !offer.skin_to_display.empty() || !offer.ruvan_to_display.empty();
}

// Both the failed and the normal path return a promise, so the shop's continuation runs either way
// and decides by LastCloseType.
Engine::Promise<void> ShopOfferPopup::OpenAndInitialize(const std::string& offerId) {
    _offerId = offerId;
    _closeButtonComponent = _closeButton.Get() ? _closeButton->GetComponent<Engine::UI::Button>() : nullptr;
    const auto offer = RuvoShopUtils::GetOffer(offerId);
    if (!offer) {
        Engine::Log::Error("ShopOfferPopup: no offer " + offerId);
        // ButtonX makes the waiting shop treat the unknown offer as not bought; without it the
        // type left by an earlier offer, perhaps Button1, would still stand.
        LastCloseType = CloseType::ButtonX;
        return Engine::Promise<void>::Resolved();
    }
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<RuvoShopUtils::IShopGemPurchaseListener>(
        [&](RuvoShopUtils::IShopGemPurchaseListener& l) {
            l.OnShopGemPurchase(offer->id, offer->title, offer->gem_cost, "OPENED");
        });
    _isBigOffer = offer->Size() == ShopOfferSizeType::Triple;
    const bool withStand = IsSingleRuvanOffer(*offer) && !_isBigOffer;
    // The ids of the previous offer are cleared because SetRuvanDisplayer, which sets them, is
    // skipped for offers shown as a picture.
    _ruvanId.clear();
    _skinId.clear();
    if (withStand)
        SetRuvanDisplayer(*offer);
    else
        SetImageByUrl(offer->custom_image);
    SetBundleType(withStand);
    SetUiInformation(offer->shop_category, offer->title, offer->description);
    InitializeButtons(withStand, offer->gem_cost);
    // Reset before opening, so that the result of an earlier opening cannot be read as this one's.
    LastCloseType = CloseType::None;
    return Open();
}

void ShopOfferPopup::SetRuvanDisplayer(const RuvoShopOffer& offer) {
    // A skin wins when the offer names both. With a skin id found, the character id is derived
    // from that skin; otherwise the shown id itself is taken as the character's.
    const std::string shown = !offer.skin_to_display.empty() ? offer.skin_to_display : offer.ruvan_to_display;
    _skinId = Account::RuvanSkinsManager::GetSkinIdFromSkinOrRuvanId(shown);
    _ruvanId = _skinId.empty() ? shown : Account::RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(_skinId);
    if (auto* stand = _ruvanDisplayer.Get()) stand->ShowRuvan(_ruvanId, _skinId, "", false, SwapAnimationType::None);
}

void ShopOfferPopup::SetImageByUrl(const std::string& customImageUrl) {
    auto* image = _offerImage.Get();
    if (customImageUrl.empty() || !image) return;
    // Clears the previous offer's picture while the new one downloads.
    image->SetSprite(std::string());
    Engine::Handle<ShopOfferPopup> self(this);
    // The sequence is passed on by reference, so the capture in the handler below keeps it alive
    // until the download and fade have finished.
    auto sequence = std::make_shared<Engine::Sequence>();
    Utils::ImageDownloadUtils::DownloadAndFadeImage(customImageUrl, image, *sequence, IMAGE_FADE_TIME, nullptr)
        .Then(
            [self, sequence] {
                // A big offer keeps the layout's size.
                if (auto* p = self.Get(); p && !p->_isBigOffer) FitImageToReference(p->_offerImage.Get(), p->_imageSizeReference.Get());
            },
            [](const Engine::Error& error) {
                Engine::Log::Warning("ShopOfferPopup: image not shown: " + Engine::ErrorMessage(error));
            });
}

// The stand with its extra elements and the image container exclude each other: one flag shows the
// first and hides the second, or the reverse.
void ShopOfferPopup::SetBundleType(bool isSingleRuvanOrSkinOffer) {
    if (auto* stand = _ruvanDisplayer.Get()) stand->GetGameObject().SetActive(isSingleRuvanOrSkinOffer);
    SetAllActive(_ruvanElements, isSingleRuvanOrSkinOffer);
    if (auto* container = _imageContainer.Get()) container->SetActive(!isSingleRuvanOrSkinOffer);
}

void ShopOfferPopup::SetUiInformation(const std::string& popupTitleText, const std::string& offerTitleText,
                                      const std::string& offerDescription) {
    if (auto* type = _popupTypeTitle.Get()) type->SetText(popupTitleText);
    ShowTitle(offerTitleText);
    std::string description = offerDescription;
    // Offer texts mark line breaks with the delimiter: "Fast_Strong" is shown as two lines.
    std::replace(description.begin(), description.end(), NEW_LINE_NAME_DELIMITER, '\n');
    if (auto* text = _descriptionText.Get()) text->SetText(description);
}

void ShopOfferPopup::InitializeButtons(bool isSingleRuvanOrSkinOffer, int priceAmount) {
    Engine::Handle<ShopOfferPopup> self(this);
    if (auto* buy = _buyButton.Get()) {
        // A balance equal to the price is enough: 80 gems cover a price of 80, 79 do not.
        const bool enough = AccountGems() >= priceAmount;
        buy->UpdateVisuals(enough, enough, true, priceAmount);
        if (auto* button = buy->Button()) {
            // Old listeners go first, since the pop-up is reused and a second opening would
            // otherwise make one click run the handler twice.
            button->OnClick().RemoveAllListeners();
            button->OnClick().AddListener([self] {
                if (auto* p = self.Get()) p->BuyClicked();
            });
        }
    }
    if (auto* close = _closeButtonComponent.Get()) {
        close->OnClick().RemoveAllListeners();
        close->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->CloseClicked();
        });
    }
    if (auto* tryButton = _tryButton.Get()) {
        // Cleared even when the button gets hidden, so no listener from an earlier stand offer
        // remains on it.
        tryButton->OnClick().RemoveAllListeners();
        tryButton->GetGameObject().SetActive(isSingleRuvanOrSkinOffer);
        if (isSingleRuvanOrSkinOffer)
            tryButton->OnClick().AddListener([self] {
                if (auto* p = self.Get()) p->TryClicked();
            });
    }
}

// Called before closing, so a second click while the pop-up closes cannot report another result.
// InitializeButtons adds the listeners again on the next opening.
void ShopOfferPopup::RemoveListeners() {
    if (auto* buy = _buyButton.Get())
        if (auto* button = buy->Button()) button->OnClick().RemoveAllListeners();
    if (auto* t = _tryButton.Get()) t->OnClick().RemoveAllListeners();
    if (auto* c = _closeButtonComponent.Get()) c->OnClick().RemoveAllListeners();
}

void ShopOfferPopup::CloseAs(CloseType type) {
    // Must be set before CloseCallback(), because the code waiting on the opening's promise reads
    // it.
    LastCloseType = type;
    CloseCallback();
}

void ShopOfferPopup::BuyClicked() {
    RemoveListeners();
    CloseAs(CloseType::Button1);
}

void ShopOfferPopup::TryClicked() {
    RemoveListeners();
    // The ids are passed while the pop-up still holds this offer. Closing as ButtonX afterwards
    // keeps the shop from buying it.
    if (auto* shop = RuvoShopUtils::LiveShopScreen) shop->TrySkinOrRuvanInLocalPlay(_offerId, _ruvanId, _skinId);
    CloseAs(CloseType::ButtonX);
}

void ShopOfferPopup::CloseClicked() {
    RemoveListeners();
    CloseAs(CloseType::ButtonX);
}

void BuildShopOfferPopup(Engine::GameObject& root) {
    using Engine::GameObject;
    auto* popup = root.AddComponent<ShopOfferPopup>();
    popup->TitleText = GameObject::Create("Title", &root)->AddComponent<Engine::UI::Text>();
    popup->_popupTypeTitle = GameObject::Create("Category", &root)->AddComponent<Engine::UI::Text>();
    popup->_descriptionText = GameObject::Create("Description", &root)->AddComponent<Engine::UI::Text>();
    auto* images = GameObject::Create("ImageContainer", &root);
    popup->_imageContainer = images;
    popup->_offerImage = GameObject::Create("Image", images)->AddComponent<Engine::UI::Image>();
    auto* reference = GameObject::Create("ImageSize", images);
    // The 500 by 400 box is the reference that FitImageToReference receives for offers that are
    // not big.
    Engine::UI::RectTransform::Of(*reference)->SetSizeDelta({500, 400});
    popup->_imageSizeReference = Engine::UI::RectTransform::Of(*reference);
    popup->_ruvanElements.emplace_back(GameObject::Create("StandBackground", &root));
    auto* buyObject = GameObject::Create("Buy", &root);
    auto* buy = buyObject->AddComponent<VisualUpgradeButton>();
    buy->_button = buyObject->AddComponent<Engine::UI::Button>();
    buy->_upgradableGraphic = GameObject::Create("Upgradable", buyObject);
    buy->_nonUpgradableGraphic = GameObject::Create("NotUpgradable", buyObject);
    buy->_priceText = GameObject::Create("Price", buyObject)->AddComponent<Engine::UI::Text>();
    popup->_buyButton = buy;
    popup->_tryButton = GameObject::Create("Try", &root)->AddComponent<Engine::UI::Button>();
    auto* close = GameObject::Create("Close", &root);
    close->AddComponent<Engine::UI::Button>();
    // The object is stored rather than its button; OpenAndInitialize looks the Button component up
    // on each opening.
    popup->_closeButton = close;
    // Stays hidden until an offer is opened.
    root.SetActive(false);
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
