/*
 * Runs the shop screen: it builds category buttons and offer columns from three backend lists,
 * keeps the selected category in step with the scroll position, and takes an offer from its pop-up
 * to the purchase. The button and data of the offer being bought are held from TryPerformPurchase
 * until the purchase ends, so the button can be refreshed or removed in place.
 * _isRepopulateButtonsRequired decides whether leaving the scene drops the categories and entering
 * it rebuilds them. Handles guard the asynchronous steps, as the screen may be destroyed before a
 * promise resolves.
 */
#include "meta/shop/ShopScreenManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutRebuilder.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopPopups.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/MatchContext.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/LoadingScreenDisplaySettings.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

namespace {

using Scenes = Ruvo::Helpers::RuvoScenesManager;
using Ruvo::Shop::ShopOfferLimitStatus;

// Fallback builder for an offer column, used by Make when the content has no column template.
void BuildColumn(Engine::GameObject& root) { root.AddComponent<Engine::UI::VerticalLayoutGroup>(); }

// Forces the layout one frame later. Handles are kept instead of pointers, so an object destroyed
// in between, or a null passed in by the caller, is skipped.
void RebuildNextFrame(std::vector<Engine::Handle<Engine::GameObject>> objects) {
    Pemrik::Utils::PromiseUtils::WaitFrames(1).Then([objects] {
        for (const auto& o : objects)
            if (auto* object = o.Get())
                Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(Engine::UI::RectTransform::Of(*object));
    });
}

Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }

}  // namespace

// Turns the category key into the text shown to the player. The key itself stays the identifier in
// maps and views.
std::string ShopScreenManager::GetShopCategoryName(const std::string& category) {
    std::string name = category;
    std::replace(name.begin(), name.end(), SHOP_CATEGORY_NAME_DELIMITER, ' ');
    return name;
}

void ShopScreenManager::Awake() {
    _instance = this;
    RuvoShopUtils::LiveShopScreen = this;
    if (auto* popup = _shopOfferPopup.Get()) popup->GetGameObject().SetActive(false);
}

void ShopScreenManager::OnDestroy() {
    // Cleared only while it still points here: if a newer screen has registered itself before the
    // old one is destroyed, the newer one stays registered.
    if (_instance.Get() == this) _instance = nullptr;
    if (RuvoShopUtils::LiveShopScreen == this) RuvoShopUtils::LiveShopScreen = nullptr;
}

// Views already destroyed are left out, so the returned pointers are non-null at the time of the
// call.
std::vector<ShopCategoryView*> ShopScreenManager::CategoryViews() const {
    std::vector<ShopCategoryView*> views;
    for (const auto& v : _categoryViews)
        if (auto* view = v.Get()) views.push_back(view);
    return views;
}

// Uses the content's template when there is one and otherwise runs `build` on a new object.
// Callers look up the component afterwards, so a template has to carry it already; `build` is not
// run on a template.
Engine::GameObject* ShopScreenManager::Make(const std::string& templateName, Engine::GameObject* parent,
                                            void (*build)(Engine::GameObject&)) {
    if (!templateName.empty() && Engine::SceneManager::HasTemplate(templateName))
        return Engine::SceneManager::Instantiate(templateName, parent);
    auto* object = Engine::GameObject::Create(templateName.empty() ? "ShopPart" : templateName, parent);
    build(*object);
    return object;
}

// ---- lifecycle ----

void ShopScreenManager::ShowBalances() {
    // Without an account manager the counters keep what they show.
    auto* accounts = Accounts();
    if (!accounts) return;
    const auto account = accounts->Account();
    if (auto* coins = _coinsProgressUI.Get()) coins->SetProgressInstantly(account.RuvoCoins);
    if (auto* gems = _gemsProgressUI.Get()) gems->SetProgressInstantly(account.Gems);
}

void ShopScreenManager::OnSceneActivated() {
    ShowBalances();
    TryShowPendingAnnouncements();
    // The flag is not cleared by populating, so later visits rebuild as well until a purchase or a
    // daily box claim clears it.
    if (_isRepopulateButtonsRequired) PopulateShopButtons();
    _isFollowingScroll = true;
}

void ShopScreenManager::OnSceneDeactivatedOrUnloaded() {
    _isFollowingScroll = false;
    // With the flag clear, as during a purchase, the categories and the active button survive the
    // scene change and can be updated on return.
    if (_isRepopulateButtonsRequired) TearDownCategories();
}

void ShopScreenManager::TearDownCategories() {
    _shopButtons.clear();
    // The free gifts view belongs to the scene and is reused by the next PopulateShopButtons, so
    // it is dropped from the list but not destroyed. The category buttons stay until that rebuild
    // replaces them.
    for (const auto& v : _categoryViews)
        if (auto* view = v.Get(); view && view != _freeGiftsCategoryView.Get()) {
            view->GetGameObject().SetParent(nullptr);
            Engine::Destroy(&view->GetGameObject());
        }
    _categoryViews.clear();
    ForgetActiveButton();
}

void ShopScreenManager::Update() {
    UpdateDailyBox();
    // While a scroll started by a click is running, following stays off; otherwise the categories
    // passed on the way would be selected one after another.
    if (!_isFollowingScroll || _isScrolling) return;
    if (auto* scroll = _categoriesScrollRect.Get()) {
        const float position = scroll->HorizontalNormalizedPosition();
        // The selection is recomputed only when the position has changed since the last look.
        if (position != _lastScrollPosition) {
            _lastScrollPosition = position;
            FollowScrollPosition();
        }
    }
}

// ---- building ----

Engine::Promise<void> ShopScreenManager::PopulateShopButtons() {
    Engine::Handle<ShopScreenManager> self(this);
    auto offers = RuvoShopUtils::GetSoftCurrencyOffers();
    auto dynamic = RuvoShopUtils::GetAccountDynamicShopOffers();
    auto order = RuvoShopUtils::GetShopCategoriesOrder();
    // Waits for the three lists together. The dynamic list has its own error handler, so its
    // failure counts as done, while a failure of the offers or the order skips the building step.
    return Engine::All(std::vector<Engine::Promise<void>>{offers.Then([](const auto&) {}),
                                                          // A failed list request shows every offer.
                                                          dynamic.Then([](const auto&) {},
                                                                       [](const Engine::Error& error) {
                                                                           Engine::Log::Warning(
                                                                               "ShopScreenManager: dynamic offers: " +
                                                                               Engine::ErrorMessage(error));
                                                                       }),
                                                          order.Then([](const auto&) {})})
        .Then([self, offers, order] {
            auto* screen = self.Get();
            if (!screen) return;
            std::map<std::string, std::vector<std::string>> available;
            // Maps a category to the offer ids allowed in it. A category without an entry is not
            // filtered in CreateShopCategory.
            for (const auto& entry : RuvoShopUtils::DynamicOffers()) available[entry.offer_category] = entry.available_offers;
            const auto categories = order.Value();
            std::map<std::string, std::vector<RuvoShopButtonData>> lists;
            // Creates an empty list for each category in the order. An offer whose category is not
            // among them finds no list below and is not shown.
            for (const auto& c : categories) lists[c];
            for (const auto& offer : offers.Value()) {
                // Offers at their daily limit stay in the list; only hidden ones and those at the
                // lifetime limit are dropped.
                if (offer.is_hidden || offer.GetOfferLimitData().LimitStatus == ShopOfferLimitStatus::LifetimeLimitReached)
                    continue;
                if (offer.shop_category == FREE_GIFTS_CATEGORY_NAME) continue;
                auto it = lists.find(offer.shop_category);
                if (it != lists.end()) it->second.push_back(RuvoShopButtonData::FromOffer(offer));
            }
            // Iterates over a copy of the children, because detaching a child changes the
            // container's own list.
            if (auto* buttons = screen->_categoryButtonsContainer.Get())
                for (auto* child : std::vector<Engine::GameObject*>(buttons->Children())) {
                    child->SetParent(nullptr);
                    Engine::Destroy(child);
                }
            // Only the category buttons are reset here. The views must already have been removed
            // by TearDownCategories, or a second run would add them twice.
            screen->_categoryButtons.clear();
            screen->_selectedCategoryButton = nullptr;
            screen->_gemsCategoryButton = nullptr;
            size_t empty = 0;
            // A category is selected when the categories before it had no offers. With the first
            // two empty, `empty` is 2 at j = 2 and that category is selected; at j = 3 `empty` is
            // still 2, so the next one is not.
            for (size_t j = 0; j < categories.size(); ++j) {
                const std::string& category = categories[j];
                if (category == FREE_GIFTS_CATEGORY_NAME) {
                    auto* view = screen->_freeGiftsCategoryView.Get();
                    if (!view) continue;
                    view->Initialize(GetShopCategoryName(category), category);
                    screen->_categoryViews.emplace_back(view);
                    screen->_freeGiftsCategoryButton =
                        screen->CreateCategoryButton(category, false, DailyBonusManager::IsAvailable());
                    // This view exists before the others are created, so it is moved to the end of
                    // its siblings at its turn. Views made later follow it, and the order on
                    // screen matches the order of _categoryViews, which FollowScrollPosition
                    // relies on.
                    if (auto* parent = view->GetGameObject().Parent())
                        view->GetGameObject().SetSiblingIndex(static_cast<int>(parent->Children().size()) - 1);
                } else if (!lists[category].empty()) {
                    screen->CreateShopCategory(category, lists[category], empty == j, available);
                } else {
                    ++empty;
                }
            }
            RebuildNextFrame({screen->_categoryViewsContainer, screen->_categoryButtonsContainer});
        });
}

// Registers the button under its category key, replacing an entry with the same key. Returns null
// when the object lacks the button component, and then nothing is registered.
ShopCategoryButton* ShopScreenManager::CreateCategoryButton(const std::string& category, bool isSelected,
                                                            bool notification) {
    auto* object = Make(_categoryButtonTemplate, _categoryButtonsContainer.Get(), &BuildShopCategoryButton);
    auto* button = object ? object->GetComponent<ShopCategoryButton>() : nullptr;
    if (!button) return nullptr;
    Engine::Handle<ShopScreenManager> self(this);
    button->Initialize(
        GetShopCategoryName(category), category,
        [self](ShopCategoryButton* b) {
            if (auto* screen = self.Get()) screen->OnCategoryButtonClicked(b);
        },
        notification);
    button->SetSelected(isSelected);
    _categoryButtons[category] = button;
    if (isSelected) _selectedCategoryButton = button;
    return button;
}

void ShopScreenManager::CreateShopCategory(const std::string& category, std::vector<RuvoShopButtonData> datas,
                                           bool isSelected,
                                           const std::map<std::string, std::vector<std::string>>& availableOfferIds) {
    // Keeps only the offers named in the category's list; an entry with an empty list removes them
    // all.
    if (auto it = availableOfferIds.find(category); it != availableOfferIds.end())
        std::erase_if(datas, [&](const RuvoShopButtonData& d) {
            return std::find(it->second.begin(), it->second.end(), d.offerId) == it->second.end();
        });
    // Stable, so offers with equal order values keep the sequence they arrived in.
    std::stable_sort(datas.begin(), datas.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    ShopCategoryButton* categoryButton = CreateCategoryButton(category, isSelected, false);
    auto* viewObject = Make(_categoryViewTemplate, _categoryViewsContainer.Get(), &BuildShopCategoryView);
    auto* view = viewObject ? viewObject->GetComponent<ShopCategoryView>() : nullptr;
    if (!categoryButton || !view) return;
    view->Initialize(GetShopCategoryName(category), category);
    _categoryViews.emplace_back(view);
    // Compared by the displayed name, after the delimiter has been replaced. ScrollToGemsCategory
    // uses the button remembered here.
    if (GetShopCategoryName(category) == GEMS_CATEGORY_NAME) _gemsCategoryButton = categoryButton;

    // Two Half offers share one column, one above the other.
    bool halfOpen = false;
    // Half, Half, Triple, Half gives three columns: the first Half opens a column, the second
    // fills it, the Triple gets its own, and the last Half opens a third. Half, Triple, Half gives
    // two, because the open column waits across the Triple.
    Engine::GameObject* halfColumn = nullptr;
    int placed = 0;
    Engine::GameObject* columns = view->_container.Get();
    for (const auto& data : datas) {
        // Checked before a column is made, so a skipped offer leaves no empty column behind.
        if (!RuvoShopUtils::IsOfferRequirementsMet(data)) continue;
        Engine::GameObject* column = nullptr;
        if (data.size == ShopOfferSizeType::Half) {
            if (!halfOpen) halfColumn = Make(_verticalContainerTemplate, columns, &BuildColumn);
            halfOpen = !halfOpen;
            column = halfColumn;
        } else {
            column = Make(_verticalContainerTemplate, columns, &BuildColumn);
        }
        auto* buttonObject = Make(_offerButtonTemplate, column, &BuildRuvoShopButton);
        auto* offerButton = buttonObject ? buttonObject->GetComponent<RuvoShopButton>() : nullptr;
        if (!offerButton) continue;
        offerButton->Initialize(data);
        // Lets GoToShopOffer find the button by offer id.
        _shopButtons[data.offerId] = offerButton;
        ++placed;
    }
    if (placed > 0) return;
    // Nothing was placed, so the category is undone: the button and view were made before the
    // offers' requirements were checked. The view is the last entry, as it was added in this call,
    // so pop_back removes the right one.
    _categoryViews.pop_back();
    viewObject->SetParent(nullptr);
    Engine::Destroy(viewObject);
    _categoryButtons.erase(category);
    // The remembered buttons are cleared before the object goes, so neither refers to the removed
    // button.
    if (_selectedCategoryButton.Get() == categoryButton) _selectedCategoryButton = nullptr;
    if (_gemsCategoryButton.Get() == categoryButton) _gemsCategoryButton = nullptr;
    categoryButton->GetGameObject().SetParent(nullptr);
    Engine::Destroy(&categoryButton->GetGameObject());
}

// ---- scrolling ----

void ShopScreenManager::SelectCategoryButton(ShopCategoryButton* button) {
    // Passing null clears the selection, since the previous button then differs from the new one.
    if (auto* previous = _selectedCategoryButton.Get(); previous && previous != button) previous->SetSelected(false);
    if (button) button->SetSelected(true);
    _selectedCategoryButton = button;
}

void ShopScreenManager::OnCategoryButtonClicked(ShopCategoryButton* button) {
    // Makes the completion of an earlier scroll stale and turns following back on, even if no view
    // is found for the category and no new scroll starts.
    ++_scrollGeneration;
    _isScrolling = false;
    SelectCategoryButton(button);
    if (button) GoToCategory(button->ShopCategory);
}

void ShopScreenManager::GoToCategory(const std::string& category) {
    for (const auto& v : _categoryViews)
        if (auto* view = v.Get(); view && view->Category == category) {
            GoToTransform(view->GetGameObject());
            return;
        }
    Engine::Log::Error("Tried to scroll to category " + category + " but it does not exist in the category views list");
}

// Scrolls so that the target's left edge sits at the layout's left padding, as far as the
// content's range allows.
void ShopScreenManager::GoToTransform(Engine::GameObject& target) {
    auto* scroll = _categoriesScrollRect.Get();
    auto* content = scroll ? scroll->Content() : nullptr;
    auto* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!content || !viewport) return;
    const float padding =
        _categoriesLayoutGroup.Get() ? static_cast<float>(_categoriesLayoutGroup->Padding().left) : 0.0f;
    const float range = content->Size().x - viewport->Size().x;
    const float x = Engine::UI::RectTransform::Of(target)->AnchoredPosition().x;
    // With x = 500, padding 20 and a range of 960 the position is 480 / 960 = 0.5. If the content
    // fits into the viewport the range is not positive, and 0 avoids dividing by it.
    const float position = range > 0 ? std::clamp((x - padding) / range, 0.0f, 1.0f) : 0.0f;
    // Each scroll takes a new number, so the completion of a replaced scroll cannot switch
    // following on while the newer one still moves.
    const uint64_t generation = ++_scrollGeneration;
    _isScrolling = true;
    Engine::Handle<ShopScreenManager> self(this);
    Pemrik::TWeener::TweenUtils::ScrollToPositionPromise(scroll, position, _goToCategoryScrollDuration)
        .Then([self, generation] {
            auto* screen = self.Get();
            if (!screen || generation != screen->_scrollGeneration) return;
            screen->_isScrolling = false;
            // Records where the scroll ended, so the next Update sees no change and keeps the
            // clicked category selected.
            if (auto* s = screen->_categoriesScrollRect.Get())
                screen->_lastScrollPosition = s->HorizontalNormalizedPosition();
        });
}

void ShopScreenManager::FollowScrollPosition() {
    auto* scroll = _categoriesScrollRect.Get();
    auto* content = scroll ? scroll->Content() : nullptr;
    auto* viewport = scroll ? scroll->Viewport() : nullptr;
    auto* layout = _categoriesLayoutGroup.Get();
    if (!content || !viewport) return;
    // Selects the first view whose middle lies beyond a line set at a share of the viewport's
    // width. With padding 20, share 0.2 and width 1000, x starts at -180. Views 580 wide with
    // spacing 20 give h = 300: scrolled by 0, 0 < 120 picks the first; scrolled by 200, the first
    // fails, x becomes 420, and 200 < 720 picks the second.
    float x = (layout ? static_cast<float>(layout->Padding().left) : 0.0f) - _viewportCategoryPercent * viewport->Size().x;
    const float spacing = layout ? layout->Spacing() : 0.0f;
    // The content moves left as the player scrolls right, so the scrolled distance is -s.
    const float s = content->AnchoredPosition().x;
    for (const auto& v : _categoryViews) {
        auto* view = v.Get();
        if (!view) continue;
        const float width = view->ContainerRectTransform.Get() ? view->ContainerRectTransform->Size().x : 0.0f;
        const float h = (width + spacing) / 2;
        if (-s < x + h) {
            auto it = _categoryButtons.find(view->Category);
            if (it != _categoryButtons.end()) SelectCategoryButton(it->second.Get());
            return;
        }
        // Moves on by a whole view with its spacing. If the line is past the middle of the last
        // view, the loop ends and the selection stays as it was.
        x += 2 * h;
    }
}

void ShopScreenManager::ScrollToGemsCategory() {
    if (auto* gems = _gemsCategoryButton.Get()) OnCategoryButtonClicked(gems);
}

// Returns false for an offer without a live button, for example one filtered out while the
// categories were built.
bool ShopScreenManager::GoToShopOffer(const std::string& offerId) {
    auto it = _shopButtons.find(offerId);
    auto* button = it == _shopButtons.end() ? nullptr : it->second.Get();
    if (!button) return false;
    GoToTransform(button->GetGameObject());
    return true;
}

// ---- buying ----

void ShopScreenManager::SetInterfaceEnabled(bool isEnabled) {
    if (auto* group = _canvasGroup.Get()) {
        // Both are switched together, so a disabled screen neither reacts to nor catches clicks.
        group->SetInteractable(isEnabled);
        group->SetBlocksRaycasts(isEnabled);
    }
}

void ShopScreenManager::ForgetActiveButton() {
    _activeShopButton = nullptr;
    _activeShopButtonData.reset();
}

void ShopScreenManager::TryPerformPurchase(const RuvoShopButtonData& data, RuvoShopButton* button) {
    // Kept for the steps after the purchase, which refresh or remove this very button.
    _activeShopButton = button;
    _activeShopButtonData = data;
    // Keeps the categories alive if the scene is left during the purchase;
    // TryReinitializeActiveShopButton sets the flag again afterwards.
    _isRepopulateButtonsRequired = false;
    if (data.transactionType != TransactionType::WithGems) {
        char text[160];
        // The message is cut to the buffer's size, so a long offer id cannot overflow it.
        std::snprintf(text, sizeof text, "of offer %s: %d", data.offerId.c_str(), static_cast<int>(data.transactionType));
        throw std::runtime_error(std::string("Unknown shop transaction type for button ") + text);
    }
    OpenShopOfferPopupPromise(data.offerId);
}

Engine::Promise<void> ShopScreenManager::OpenShopOfferPopupPromise(const std::string& shopOfferId) {
    // The interface stays disabled while the pop-up is open. A path that ends without a purchase
    // has to enable it again.
    SetInterfaceEnabled(false);
    const auto offer = RuvoShopUtils::GetOffer(shopOfferId);
    // Triple offers use the big pop-up if there is one and fall back to the normal one otherwise.
    ShopOfferPopup* popup = offer && offer->Size() == ShopOfferSizeType::Triple && _bigShopOfferPopup.Get()
                                ? _bigShopOfferPopup.Get()
                                : _shopOfferPopup.Get();
    if (!offer || !popup) {
        Engine::Log::Error("ShopScreenManager: no offer pop-up for " + shopOfferId);
        SetInterfaceEnabled(true);
        ForgetActiveButton();
        return Engine::Promise<void>::Resolved();
    }
    Engine::Handle<ShopScreenManager> self(this);
    Engine::Handle<ShopOfferPopup> popupHandle(popup);
    // The handler below works on this copy of the offer, so closing the pop-up needs no second
    // lookup.
    const RuvoShopOffer kept = *offer;
    return popup->OpenAndInitialize(shopOfferId).Then([self, popupHandle, kept] {
        auto* screen = self.Get();
        auto* p = popupHandle.Get();
        if (screen && p) screen->HandleShopOfferPopupClose(*p, kept);
    });
}

// Goes through the reasons not to buy in order: the pop-up was not closed with the buy button, too
// few gems, a limit reached. Each of them enables the interface and forgets the active button;
// only then is the purchase sent.
void ShopScreenManager::HandleShopOfferPopupClose(ShopOfferPopup& popup, const RuvoShopOffer& offer) {
    if (popup.LastCloseType != Lobby::Generic2ButtonPopup::CloseType::Button1) {
        SetInterfaceEnabled(true);
        ForgetActiveButton();
        return;
    }
    auto* accounts = Accounts();
    // Tests the balance at this moment, not the one the pop-up drew when it opened. A missing
    // account manager is handled like too few gems.
    if (!accounts || accounts->Account().Gems < offer.gem_cost) {
        ScrollToGemsCategory();
        SetInterfaceEnabled(true);
        ForgetActiveButton();
        Ruvo::UI::FriendNotifications::InGameNotificationManager::Notify(
            Ruvo::UI::FriendNotifications::NotificationType::GenericNotification, "",
            Ruvo::UI::FriendNotifications::InGameNotificationManager::NOT_ENOUGH_GEMS_MESSAGE);
        return;
    }
    const auto limit = offer.GetOfferLimitData().LimitStatus;
    if (limit != ShopOfferLimitStatus::Available) {
        const bool daily = limit == ShopOfferLimitStatus::DailyLimitReached;
        Engine::Handle<ShopScreenManager> self(this);
        ShowShopPopup(daily ? "Daily limit reached" : "Lifetime limit reached",
                      daily ? "Please try again tomorrow" : "Cannot purchase any more of this offer", "OK", false)
            .Then([self] {
                if (auto* screen = self.Get()) {
                    screen->SetInterfaceEnabled(true);
                    screen->ForgetActiveButton();
                }
            });
        return;
    }
    // Counts the purchase on the kept data, so the button can be redrawn without reloading the
    // offers. From 2 left it goes to 1 and stays Available; from 1 it goes to 0 and becomes
    // DailyLimitReached. Offers without a daily maximum are left alone.
    if (_activeShopButtonData &&
        _activeShopButtonData->offer_limit_data.LimitStatus == ShopOfferLimitStatus::Available &&
        _activeShopButtonData->max_daily_purchases >= 1) {
        auto& limitData = _activeShopButtonData->offer_limit_data;
        limitData.PurchasesLeft -= 1;
        if (limitData.PurchasesLeft <= 0) limitData.LimitStatus = ShopOfferLimitStatus::DailyLimitReached;
    }
    Engine::Handle<ShopScreenManager> self(this);
    // The interface is not enabled by either handler here. OnPurchaseRejected does it, or
    // TryShowPendingAnnouncements once the announcements are done.
    RuvoShopUtils::PerformSoftPurchase(offer.id, SCENE_NAME)
        .Then(
            [self] {
                if (auto* screen = self.Get()) screen->ShowBalances();
            },
            [](const Engine::Error& error) {
                Engine::Log::Warning("ShopScreenManager: purchase ended: " + Engine::ErrorMessage(error));
            });
}

// Ends a purchase that did not go through. Forgetting the active data also drops the count lowered
// in advance.
void ShopScreenManager::OnPurchaseRejected() {
    SetInterfaceEnabled(true);
    ForgetActiveButton();
}

// Commits the coin and gem transactions first, then shows what is pending. The interface is
// enabled when that promise resolves, which also ends the disabled state of a finished purchase.
Engine::Promise<void> ShopScreenManager::TryShowPendingAnnouncements() {
    if (auto* accounts = Accounts())
        accounts->CommitTransactions(Account::ReceivedResourcesOrigin::ShopOffer,
                                     Account::AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false, SCENE_NAME);
    Engine::Handle<ShopScreenManager> self(this);
    return Lobby::LobbyAnnouncementsManager::ShowPendingAnnouncement(*this, SCENE_NAME).Then([self] {
        if (auto* screen = self.Get()) screen->SetInterfaceEnabled(true);
    });
}

void ShopScreenManager::TryReinitializeActiveShopButton(Engine::Promise<void> announcementsCompletePromise) {
    // With the flag already set the categories are rebuilt on the next visit, so updating a single
    // button is not needed.
    if (_isRepopulateButtonsRequired) return;
    if (auto* button = _activeShopButton.Get(); button && _activeShopButtonData) {
        if (RuvoShopUtils::IsShopOfferValid(*_activeShopButtonData)) {
            // Draws the button again from the kept data, whose remaining count was lowered when
            // the purchase was sent.
            button->Initialize(*_activeShopButtonData);
            ForgetActiveButton();
        } else {
            Engine::Handle<ShopScreenManager> self(this);
            // The button is removed once the announcements are over. The active button and its
            // data are not forgotten until then, because CleanupActiveShopOffer reads them.
            announcementsCompletePromise.Then([self] {
                if (auto* screen = self.Get()) screen->CleanupActiveShopOffer();
            });
        }
    } else {
        ForgetActiveButton();
    }
    // Set last: from here on, leaving the scene drops the categories and the next visit builds
    // them from the current lists.
    _isRepopulateButtonsRequired = true;
}

// Removes the bought offer and then whatever it leaves empty, from the inside out: column,
// container, view with its category button. The climb through the parents follows the nesting made
// in CreateShopCategory.
void ShopScreenManager::CleanupActiveShopOffer() {
    auto* button = _activeShopButton.Get();
    if (!button) return;
    if (_activeShopButtonData) _shopButtons.erase(_activeShopButtonData->offerId);
    Engine::GameObject* column = button->GetGameObject().Parent();
    Engine::GameObject* container = column ? column->Parent() : nullptr;
    Engine::GameObject* viewObject = container ? container->Parent() : nullptr;
    // Detached first, so that the counts below are current at once.
    button->GetGameObject().SetParent(nullptr);
    Engine::Destroy(&button->GetGameObject());
    // A column shared with a second Half offer still has a child and stays.
    if (column && column->Children().empty()) {
        column->SetParent(nullptr);
        Engine::Destroy(column);
        column = nullptr;
        if (container && container->Children().empty()) {
            container->SetParent(nullptr);
            Engine::Destroy(container);
        }
    }
    auto* view = viewObject ? viewObject->GetComponent<ShopCategoryView>() : nullptr;
    // A view with a header and a container has two children. Once the emptied container is
    // detached only the header is left, so the count is 1 and the category goes as well.
    if (view && viewObject->Children().size() <= 1) {
        if (auto it = _categoryButtons.find(view->Category); it != _categoryButtons.end()) {
            if (auto* b = it->second.Get()) {
                b->GetGameObject().SetParent(nullptr);
                Engine::Destroy(&b->GetGameObject());
            }
            _categoryButtons.erase(it);
        }
        // Taken out of the list before the object is destroyed, so scrolling no longer counts its
        // width.
        std::erase_if(_categoryViews, [view](const Engine::Handle<ShopCategoryView>& v) { return v.Get() == view; });
        viewObject->SetParent(nullptr);
        Engine::Destroy(viewObject);
        viewObject = nullptr;
    }
    // Column and view were set to null when destroyed, and RebuildNextFrame skips nulls, so only
    // the remaining objects are laid out again.
    RebuildNextFrame({column, viewObject, _categoryViewsContainer, _categoryButtonsContainer});
    ForgetActiveButton();
}

// ---- the daily box, leaving, training ----

void ShopScreenManager::UpdateDailyBox() {
    // Read once, so the mark on the box, the mark on the category button and the box's own button
    // agree within a frame.
    const bool available = DailyBonusManager::IsAvailable();
    if (auto* timer = _dailyBoxTimerText.Get()) timer->SetText(DailyBonusManager::TimerText());
    if (auto* n = _dailyBoxNotification.Get()) n->SetActive(available);
    if (auto* b = _freeGiftsCategoryButton.Get()) b->SetNoticationActive(available);
    if (auto* b = _dailyBoxButton.Get()) b->SetInteractable(available);
}

void ShopScreenManager::OpenDailyBoxCallback() {
    // Keeps the categories if the scene is left while the reward is shown.
    _isRepopulateButtonsRequired = false;
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance())
        bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    // The handlers capture nothing of the screen, so the loading bar is hidden and the reward
    // shown even if the screen has gone. Both outcomes hide the bar; only a successful claim goes
    // on to the reward and then back to the shop scene.
    DailyBonusManager::ClaimDailyBonus().Then(
        [](const Account::RuvoResourceBundle& bundle) {
            if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
            GainResourcesFlow(bundle, Account::ReceivedResourcesOrigin::ShopOffer, false).Execute(true).Then([] {
                Scenes::ActivateScene(SCENE_NAME);
            });
        },
        [](const Engine::Error& error) {
            if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
            Engine::Log::Error("ShopScreenManager: daily box: " + Engine::ErrorMessage(error));
        });
}

void ShopScreenManager::OpenMenuCallback() {
    // Listeners hear of the exit before the scene change is requested.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IShopExitListener>([](IShopExitListener& l) { l.OnShopExit(); });
    Scenes::ActivateScene("Menu");
}

void ShopScreenManager::TrySkinOrRuvanInLocalPlay(const std::string& offerId, const std::string& ruvanId,
                                                  const std::string& skinId) {
    // The match skips the lobby bundle's own load: the shop loads it once the match has ended and
    // opens the offer again there. This screen goes with the match's scenes, so what follows the
    // match holds nothing of it.
    Match::LocalPlayManager::StartLocalPlay(TRY_OUT_MATCH_TYPE, false, ruvanId, skinId, 0.0f,
                                            Helpers::ScenesBundle::LobbyMenu, true)
        .Then([offerId] { return ReturnToShopAfterTryOut(offerId); })
        .Done([] {}, [offerId](const Engine::Error& error) {
            Engine::Log::Error("ShopScreenManager: the training try-out of " + offerId +
                               " failed: " + Engine::ErrorMessage(error));
            if (auto* loading = UI::LoadingScreen::Main()) loading->Hide();
        });
}

Engine::Promise<void> ShopScreenManager::ReturnToShopAfterTryOut(const std::string& offerId) {
    if (auto* loading = UI::LoadingScreen::Main()) loading->Show(UI::LoadingScreenDisplaySettings::CreateAppLoading());
    auto loaded = Scenes::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2, [](float progress) {
        if (auto* loading = UI::LoadingScreen::Main()) loading->SetLoadingProgress(progress);
    });
    // Puts the match type selected in the lobby back in place of the try-out's, without waiting
    // for the bundle to load.
    Ruvo::Infrastructure::Services::MatchContext::SetStartedMatchTypeData(
        Ruvo::Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId(), false, 0);
    return loaded
        .Then([offerId] {
            return Scenes::ActivateScene("Shop").Then([offerId] {
                // Looks up the screen that registered itself in Awake after the reload, since the
                // one that started the try-out is gone.
                if (auto* shop = Instance())
                    shop->OpenShopOfferPopup(offerId);
                else
                    Engine::Log::Error("ShopScreenManager: no shop screen to reopen " + offerId + " on");
            });
        })
        .Then([] { return Pemrik::Utils::PromiseUtils::WaitSeconds(0.5f); })
        .Then([] {
            if (auto* loading = UI::LoadingScreen::Main()) loading->Hide();
        });
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop

namespace Ruvo::OutOfMatch::Screens::Shop {

void BuildShopScreen(Engine::GameObject& root) {
    using Engine::GameObject;
    // The screen's own objects are made before it wakes (it hides its offer pop-up then).
    root.SetActive(false);
    auto* screen = root.AddComponent<ShopScreenManager>();
    root.AddComponent<Engine::UI::Canvas>();
    screen->_canvasGroup = root.AddComponent<Engine::UI::CanvasGroup>();
    auto* scrollObject = GameObject::Create("Categories", &root);
    auto* scroll = scrollObject->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    auto* viewport = GameObject::Create("Viewport", scrollObject);
    auto* content = GameObject::Create("Content", viewport);
    scroll->SetViewport(Engine::UI::RectTransform::Of(*viewport));
    scroll->SetContent(Engine::UI::RectTransform::Of(*content));
    screen->_categoriesScrollRect = scroll;
    screen->_categoriesLayoutGroup = content->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    screen->_categoryViewsContainer = content;
    screen->_categoryButtonsContainer = GameObject::Create("CategoryButtons", &root);
    auto* gifts = GameObject::Create("FreeGifts", content);
    // Gives the view the container that the daily box is put into two lines below, so it has to
    // run first.
    BuildShopCategoryView(*gifts);
    screen->_freeGiftsCategoryView = gifts->GetComponent<ShopCategoryView>();
    auto* dailyBox = GameObject::Create("DailyBox", gifts->GetComponent<ShopCategoryView>()->_container.Get());
    screen->_dailyBoxButton = dailyBox->AddComponent<Engine::UI::Button>();
    screen->_dailyBoxTimerText = GameObject::Create("Timer", dailyBox)->AddComponent<Engine::UI::Text>();
    screen->_dailyBoxNotification = GameObject::Create("Notification", dailyBox);
    // The click handlers hold a handle, so a click after the screen is destroyed does nothing.
    Engine::Handle<ShopScreenManager> handle(screen);
    screen->_dailyBoxButton->OnClick().AddListener([handle] {
        if (auto* s = handle.Get()) s->OpenDailyBoxCallback();
    });
    auto* back = GameObject::Create("Back", &root)->AddComponent<Engine::UI::Button>();
    back->OnClick().AddListener([handle] {
        if (auto* s = handle.Get()) s->OpenMenuCallback();
    });
    // Builds one balance counter with its number text; ShowBalances writes to the two made here.
    const auto counter = [&](const char* name) {
        auto* o = GameObject::Create(name, &root);
        auto* ui = o->AddComponent<Ruvo::UI::NumericProgressUI>();
        ui->_numericText = GameObject::Create("Value", o)->AddComponent<Engine::UI::Text>();
        return ui;
    };
    screen->_coinsProgressUI = counter("Coins");
    screen->_gemsProgressUI = counter("Gems");
    // Both pop-ups come from the same builder, which leaves them inactive.
    // OpenShopOfferPopupPromise chooses between them by the offer's size.
    for (auto* slot : {&screen->_shopOfferPopup, &screen->_bigShopOfferPopup}) {
        auto* popup = GameObject::Create(slot == &screen->_shopOfferPopup ? "OfferPopup" : "BigOfferPopup", &root);
        BuildShopOfferPopup(*popup);
        *slot = popup->GetComponent<ShopOfferPopup>();
    }
    // Activated last, when the fields Awake reads have been filled.
    root.SetActive(true);
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
