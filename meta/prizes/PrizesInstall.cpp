/*
 * Registers the templates of the prize row and the prizes popup, and supplies the two functions
 * through which RewardDisplays reaches prize data and claimed codes. The popup is given the row
 * template's name, so both registrations belong together. Building only wires objects and
 * listeners; the prizes themselves are not filled in here.
 */
#include "meta/prizes/PrizesInstall.h"

#include <string>
#include <vector>

#include "engine/core/ChildObjects.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/account/RewardDisplays.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "meta/prizes/YourPrizesPopup.h"

namespace Ruvo::OutOfMatch::RealPrizes {

namespace {

using Engine::Child;
using Engine::ChildObject;

void BuildPrizeItem(Engine::GameObject& object) {
    auto* item = object.AddComponent<Lobby::PrizePopupListItem>();
    // The listeners hold a handle instead of the pointer, so a press that comes after the item is
    // destroyed does nothing.
    Engine::Handle<Lobby::PrizePopupListItem> handle(item);
    object.AddComponent<Engine::UI::Button>()->OnClick().AddListener([handle] {
        if (auto* i = handle.Get()) i->OnItemButtonClicked();
    });
    item->_itemImage = Child<Engine::UI::Image>(object, "Picture");
    item->_itemNameText = Child<Engine::UI::Text>(object, "Name");
    item->_redeemCodeText = Child<Engine::UI::Text>(object, "Code");
    // The code lies under the show-code button until the player confirms.
    auto* showCode = Child<Engine::UI::Button>(object, "ShowCode");
    showCode->OnClick().AddListener([handle] {
        if (auto* i = handle.Get()) i->OnShowSecretCodeClicked().Done();
    });
    // The item keeps the button's object here, not the button component, so it addresses the whole
    // object.
    item->_showSecretCodeButton = &showCode->GetGameObject();
    item->_selectedGraphics = {ChildObject(object, "Selected")};
    item->_unselectedGraphics = {ChildObject(object, "Unselected")};
}

void BuildYourPrizesPopup(Engine::GameObject& object) {
    // Wired before it wakes (it binds its submit button then); shown by Open().
    object.SetActive(false);
    auto* popup = object.AddComponent<YourPrizesPopup>();
    popup->realPrizeItemTemplate = PRIZE_ITEM_TEMPLATE;
    auto* area = Child<Engine::UI::CanvasGroup>(object, "PrizeArea");
    // The prize area starts fully transparent although its object stays active.
    area->SetAlpha(0.0f);
    popup->prizeAreaCanvasGroup = area;
    // Placed under the area, so the prizes belong to the canvas group whose alpha was just set.
    popup->realPrizesContainer = ChildObject(area->GetGameObject(), "Prizes");
    popup->loadingGraphic = Child<Ruvo::UI::EndlessLoadingBarController>(object, "Loading");
    popup->noPrizesGraphicContainer = ChildObject(object, "NoPrizes");
    // Gets no listener here, unlike the close button below: the popup binds it itself, and another
    // one would run a second action for each press.
    popup->submitPrizeCodeButton = Child<Engine::UI::Button>(object, "Submit");
    Engine::Handle<YourPrizesPopup> handle(popup);
    Child<Engine::UI::Button>(object, "Close")->OnClick().AddListener([handle] {
        if (auto* p = handle.Get()) p->Close();
    });
}

}  // namespace

void InstallPrizes() {
    Engine::SceneManager::RegisterTemplate(PRIZE_ITEM_TEMPLATE, [](Engine::GameObject& item) { BuildPrizeItem(item); });
    Engine::SceneManager::RegisterTemplate(YOUR_PRIZES_POPUP_TEMPLATE,
                                           [](Engine::GameObject& popup) { BuildYourPrizesPopup(popup); });
    using Account::RewardDisplays;
    // Turns the exception of a failed lookup into a value. A known prize gives its image address
    // and display name with an empty error text; a failure gives no data and the exception's
    // message, so the caller checks the result and needs no try block for std::exception.
    RewardDisplays::GetPrizeData = [](const std::string& prizeId) {
        try {
            const RealPrizeBackendData data = RealPrizeUtils::GetPrizeData(prizeId);
            return Account::RealPrizeLookup{Account::RealPrizeData{data.image_url, data.display_name}, ""};
        } catch (const std::exception& e) {
            return Account::RealPrizeLookup{std::nullopt, e.what()};
        }
    };
    // Each call passes a single pair, code first and prize id second. An empty list makes no call
    // at all.
    RewardDisplays::CacheClaimedPrizes = [](const std::vector<Account::AccountPrizeCode>& codes) {
        // One at a time: the same code won for two prizes is two entries.
        for (const Account::AccountPrizeCode& code : codes) YourPrizesPopup::CacheClaimedPrizes({{code.code, code.prize_id}});
    };
}

}  // namespace Ruvo::OutOfMatch::RealPrizes
