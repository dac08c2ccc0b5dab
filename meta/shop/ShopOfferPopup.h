#pragma once
// One offer in detail: its picture, or for a character or skin offer that is not big the
// character on the stand; its category, title and description; a buy button with the gem price
// in the enough or not-enough look; and for the stand a button to try the character in a
// training match. Closing resolves the opening's promise; LastCloseType tells the shop whether
// to buy (Button1) or not (ButtonX: closed or tried).
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "meta/shop/RuvoShopOffer.h"
#include "meta/shop/VisualUpgradeButton.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class ShopOfferPopup : public Ruvo::Lobby::Generic2ButtonPopup {
public:
    static constexpr char NEW_LINE_NAME_DELIMITER = '_';
    static constexpr float IMAGE_FADE_TIME = 0.5f;

    Engine::Handle<Account::LobbyRuvanDisplayer> _ruvanDisplayer;
    std::vector<Engine::Handle<Engine::GameObject>> _ruvanElements;
    Engine::Handle<Engine::UI::Image> _offerImage;
    Engine::Handle<Engine::UI::RectTransform> _imageSizeReference;
    Engine::Handle<Engine::GameObject> _imageContainer;
    Engine::Handle<VisualUpgradeButton> _buyButton;
    Engine::Handle<Engine::UI::Button> _tryButton;
    Engine::Handle<Engine::UI::Text> _popupTypeTitle;
    Engine::Handle<Engine::UI::Text> _descriptionText;
    Engine::Handle<Engine::UI::Button> _closeButtonComponent;

    // Resolves when the pop-up closes; an unknown offer logs and resolves at once, closed.
    Engine::Promise<void> OpenAndInitialize(const std::string& offerId);
    static bool IsSingleRuvanOffer(const RuvoShopOffer& offer);
    void SetRuvanDisplayer(const RuvoShopOffer& offer);
    void SetImageByUrl(const std::string& customImageUrl);
    void SetBundleType(bool isSingleRuvanOrSkinOffer);
    void SetUiInformation(const std::string& popupTitleText, const std::string& offerTitleText,
                          const std::string& offerDescription);
    void InitializeButtons(bool isSingleRuvanOrSkinOffer, int priceAmount);
    void BuyClicked();
    void TryClicked();
    void CloseClicked();

    const std::string& OfferId() const { return _offerId; }
    const std::string& RuvanId() const { return _ruvanId; }
    const std::string& SkinId() const { return _skinId; }
    bool IsBigOffer() const { return _isBigOffer; }

private:
    void RemoveListeners();
    void CloseAs(CloseType type);

    std::string _offerId;
    std::string _ruvanId;
    std::string _skinId;
    bool _isBigOffer = false;
};

// Builds the pop-up's objects on `root` (without a character stand: the shop scene gives one).
void BuildShopOfferPopup(Engine::GameObject& root);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
