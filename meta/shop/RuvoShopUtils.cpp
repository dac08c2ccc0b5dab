/*
 * Loads and caches the shop's records, decides which offers the player may see, and carries a gem
 * purchase through to the end of its claim ceremony. The dynamic lists and the offers must be
 * loaded first: the visibility checks read the former, and a purchase looks its offer up in the
 * latter. A purchase runs from request to reply, is sorted by status, shows its gains, then claims
 * credited packages one per round and settles on the target scene. The state is static and shared
 * by these steps, and the shop screen may be gone by the time a callback runs.
 */
#include "meta/shop/RuvoShopUtils.h"

#include <algorithm>
#include <memory>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "meta/account/AccountManager.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "meta/shop/ShopBundles.h"
#include "meta/shop/ShopPopups.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

namespace {

using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Harlo::Quindle::Lobby::QuindleResponseStatusText;
using Helper = InMatch::Managers::GQLModelsHelper;
using Ruvo::Shop::AccountClaimablePackageCredits;
using Ruvo::Shop::LimitedShopOffersResolver;
using Ruvo::Shop::ShopOfferLimitStatus;

// The constant exists for its initializer, which registers the reset while statics are being set
// up. Without it the static caches and the screen pointer would carry over into the next runtime.
[[maybe_unused]] const bool g_resetRegisteredRuvoShopUtils = [] {
    Engine::Runtime::AddResetHandler("RuvoShopUtils", [] { RuvoShopUtils::ResetForNewRuntime(); });
    return true;
}();

void ShowLoadingBar(float delay) {
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Show(delay);
}
void HideLoadingBar() {
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
}
void Notify(const std::string& text) {
    Ruvo::UI::FriendNotifications::InGameNotificationManager::Notify(
        Ruvo::UI::FriendNotifications::NotificationType::GenericNotification, "", text);
}

// A character with no entry in the account counts as locked, the same as an entry whose Unlocked
// is false.
bool IsRuvanUnlocked(const Account::RuvoAccount& account, const std::string& ruvanId) {
    const auto& entries = account.RuvansResources.Entries();
    const auto it = entries.find(Account::AllRuvansResources::Key(ruvanId));
    return it != entries.end() && it->second.Unlocked;
}

Engine::Promise<void> RunGainFlow(const Account::RuvoResourceBundle& bundle, Account::ReceivedResourcesOrigin origin,
                                  bool shouldSetSkin) {
    return GainResourcesFlow(bundle, origin, shouldSetSkin).Execute(true);
}

}  // namespace

void RuvoShopUtils::ResetForNewRuntime() {
    _accountDynamicShopOffers.clear();
    _cachedOffers.reset();
    _cachedSkinOffers.reset();
    _categoriesOrder.clear();
    // Cleared together with the list: a flag left true over an emptied list would make
    // GetAccountDynamicShopOffers answer with no entries and never ask the backend.
    _didCacheDynamicOffers = false;
    LiveShopScreen = nullptr;
}

// ---- records ----

Engine::Promise<std::vector<RuvoShopOffer>> RuvoShopUtils::GetSoftCurrencyOffers() {
    using P = Engine::Promise<std::vector<RuvoShopOffer>>;
    // The optional tells "not loaded" from "loaded and empty", so an empty reply is cached too and
    // does not cause another query.
    if (_cachedOffers) return P::Resolved(*_cachedOffers);
    return Helper::GQL<RuvoShopOffer>(OFFERS_QUERY, Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<RuvoShopOffer>& reply) -> P {
            // A failed query leaves the cache unset, so the next call asks again.
            if (reply.IsError()) return P::Rejected("RuvoShopUtils: " + std::string(OFFERS_QUERY) + ": " + *reply.error);
            // Each reply starts a fresh list instead of adding to the old one, so two overlapping
            // queries do not double the offers.
            _cachedOffers = std::vector<RuvoShopOffer>{};
            for (const auto& item : reply.items.value_or(std::vector<RuvoShopOffer>{})) {
                Engine::Log::Info("RuvoShopUtils: Caching offer: " + item.id);
                _cachedOffers->push_back(item);
            }
            return P::Resolved(*_cachedOffers);
        });
}

Engine::Promise<std::optional<std::vector<AccountDynamicShopOffers>>> RuvoShopUtils::GetAccountDynamicShopOffers() {
    using Result = std::optional<std::vector<AccountDynamicShopOffers>>;
    if (_didCacheDynamicOffers) return Engine::Promise<Result>::Resolved(Result(_accountDynamicShopOffers));
    return std::make_shared<GetDynamicShopOffersRequest>()->Send().Then([](const DynamicShopOffersResponse& reply) {
        // A refusal gives an empty optional and leaves the flag false. A success without items
        // gives an optional holding an empty list and counts as cached, so callers can tell the
        // two apart.
        if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
            Engine::Log::Error("endpoint get_dynamic_shop_offers returned with status: " +
                               QuindleResponseStatusText(reply.status) + ", reason: " + reply.reason.value_or(""));
            return Result();
        }
        _didCacheDynamicOffers = true;
        for (const auto& item : reply.items.value_or(std::vector<AccountDynamicShopOffers>{}))
            _accountDynamicShopOffers.push_back(item);
        return Result(_accountDynamicShopOffers);
    });
}

Engine::Promise<std::vector<std::string>> RuvoShopUtils::GetShopCategoriesOrder() {
    using P = Engine::Promise<std::vector<std::string>>;
    // Unlike the offers, an empty order does not count as cached: after a reply without rows the
    // next call queries again.
    if (!_categoriesOrder.empty()) return P::Resolved(_categoriesOrder);
    // A failed query rejects (start-up must not wait for its time-out to learn of it).
    return Helper::GQL<RuvoShopCategoryOrder>(CATEGORIES_QUERY, Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<RuvoShopCategoryOrder>& reply) -> P {
            if (reply.IsError())
                return P::Rejected("RuvoShopUtils: " + std::string(CATEGORIES_QUERY) + ": " + *reply.error);
            auto rows = reply.items.value_or(std::vector<RuvoShopCategoryOrder>{});
            // The sort is stable, so categories with equal order keep the sequence of the reply:
            // A=2, B=1, C=1 becomes B, C, A.
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
            _categoriesOrder.clear();
            for (const auto& row : rows) _categoriesOrder.push_back(row.shop_category);
            return P::Resolved(_categoriesOrder);
        });
}

Engine::Promise<std::vector<RuvoShopOffer>> RuvoShopUtils::GetAllSkinOffers() {
    using P = Engine::Promise<std::vector<RuvoShopOffer>>;
    // The skin list has its own cache, filled from the offers the first time it is asked for and
    // then returned without looking at the offer cache.
    if (_cachedSkinOffers) return P::Resolved(*_cachedSkinOffers);
    // Goes through GetSoftCurrencyOffers, so the skins share its query and cache, and a failed
    // query leaves _cachedSkinOffers unset.
    return GetSoftCurrencyOffers().Then([](const std::vector<RuvoShopOffer>& offers) {
        std::vector<RuvoShopOffer> skins;
        for (const auto& offer : offers)
            if (offer.shop_category == SKINS_SHOP_CATEGORY) skins.push_back(offer);
        _cachedSkinOffers = skins;
        return skins;
    });
}

// Searches the cache only and never starts a query: before GetSoftCurrencyOffers has resolved
// there is no result, even for a valid id. The offer is returned as a copy, so it outlives a cache
// reset.
std::optional<RuvoShopOffer> RuvoShopUtils::GetOffer(const std::string& packageId) {
    if (!_cachedOffers) return std::nullopt;
    for (const auto& offer : *_cachedOffers)
        if (offer.id == packageId) return offer;
    return std::nullopt;
}

// ---- what the player may see ----

const AccountDynamicShopOffers* RuvoShopUtils::DynamicEntry(const std::string& category) {
    // The returned pointer points into the static vector, so use it at once: adding entries or
    // resetting the runtime can leave it dangling.
    for (const auto& entry : _accountDynamicShopOffers)
        if (entry.offer_category == category) return &entry;
    return nullptr;
}

bool RuvoShopUtils::IsOfferShown(const RuvoShopOffer& offer) {
    if (offer.is_hidden) return false;
    if (offer.GetOfferLimitData().LimitStatus == ShopOfferLimitStatus::LifetimeLimitReached) return false;
    // A category without a dynamic entry is not restricted. With an entry, the offer's id must be
    // on its list.
    if (const auto* entry = DynamicEntry(offer.shop_category)) {
        const auto& ids = entry->available_offers;
        if (std::find(ids.begin(), ids.end(), offer.id) == ids.end()) return false;
    }
    // Converted to button data so that the shop screen and the check after a purchase apply the
    // same requirement rules.
    return IsOfferRequirementsMet(RuvoShopButtonData::FromOffer(offer));
}

bool RuvoShopUtils::IsShopOfferInDynamicOffers(const RuvoShopButtonData& buttonData) {
    const auto* entry = DynamicEntry(buttonData.shop_category);
    if (!entry || entry->available_offers.empty()) return true;
    const auto& ids = entry->available_offers;
    return std::find(ids.begin(), ids.end(), buttonData.offerId) != ids.end();
}

bool RuvoShopUtils::IsShopOfferValid(const RuvoShopButtonData& buttonData) {
    return IsShopOfferInDynamicOffers(buttonData) && !IsOfferLimitDataDepleted(buttonData.GetOfferLimitData().LimitStatus) &&
           IsOfferRequirementsMet(buttonData);
}

bool RuvoShopUtils::IsOfferRequirementsMet(const RuvoShopButtonData& buttonData) {
    auto* manager = Account::AccountManager::Current();
    // Without an account manager the checks run against a default-made account instead of being
    // skipped.
    const Account::RuvoAccount account = manager ? manager->Account() : Account::RuvoAccount{};
    // One unlocked character is enough to drop the offer here, while the next list needs all of
    // its characters unlocked. With A unlocked and B locked, {A, B} fails the offer in either
    // list; with both locked it passes this one and fails the next.
    for (const auto& id : buttonData.required_ruvans_to_hide)
        if (IsRuvanUnlocked(account, id)) return false;
    for (const auto& id : buttonData.required_ruvans_to_show)
        if (!IsRuvanUnlocked(account, id)) return false;
    if (!buttonData.required_ruvan_id.empty() && !IsRuvanUnlocked(account, buttonData.required_ruvan_id)) return false;
    // An offer for a skin the player already has is dropped, so a skin stops being valid once its
    // purchase has unlocked it.
    if (buttonData.HasSkinRequirement() && Account::RuvanSkinsManager::IsSkinUnlockedForRuvan(buttonData.skin_to_display))
        return false;
    return true;
}

// ---- purchase ----

Engine::Promise<void> RuvoShopUtils::PerformSoftPurchase(const std::string& packageId, const std::string& sceneToLoad) {
    // The loader covers the wait for the backend and has to be taken down on both ways out: by
    // ProcessSoftPurchaseResponse when a reply comes, by the error handler below when none does.
    Helpers::RuvoScenesManager::ShowOverlayLoader();
    auto request = std::make_shared<RuvoSoftPurchaseRequest>();
    request->package = packageId;
    auto purchase = request->Send().Then(
        [packageId, sceneToLoad](const Account::ClaimResponse& reply) {
            // The reply is captured by value because the ceremony starts only after processing has
            // resolved, when the reference passed to this handler may no longer be valid.
            return ProcessSoftPurchaseResponse(reply, packageId).Then([reply, sceneToLoad] {
                return DisplaySoftPurchaseClaimCeremony(reply, sceneToLoad);
            });
        },
        [](const Engine::Error& error) -> Engine::Promise<void> {
            Engine::Log::Error("RuvoShopUtils: purchase_with_gems failed: " + Engine::ErrorMessage(error));
            // The pop-up's promise is not waited for: the loader goes and the rejection is passed
            // on while the pop-up may still be open.
            GenericPopupErrorWhilePurchasing("");
            Helpers::RuvoScenesManager::HideOverlayLoader();
            return Engine::Promise<void>::Rejected(error);
        });
    // A rejected purchase gives the shop its interface back.
    purchase.Then([] {}, [](const Engine::Error&) {
        // Runs for a request that failed and for a status the backend refused, as both reject the
        // same promise. The pointer is read only now, since the player may have left the shop
        // meanwhile.
        if (LiveShopScreen) LiveShopScreen->OnPurchaseRejected();
    });
    // The outer promise is returned, not the one of the branch above, so the caller still receives
    // the rejection.
    return purchase;
}

Engine::Promise<void> RuvoShopUtils::ProcessSoftPurchaseResponse(const Account::ClaimResponse& response,
                                                                 const std::string& packageId) {
    using P = Engine::Promise<void>;
    // Copied before anything else happens, so the title, price and limits used below do not depend
    // on the cache staying in place.
    const std::optional<RuvoShopOffer> offer = GetOffer(packageId);
    for (const auto& [groupId, credits] : response.PackageGroupCredits())
        AccountClaimablePackageCredits::AddCredits(groupId, credits);
    // Taken down before the status is handled, so that no pop-up, notification or ceremony appears
    // beneath the loader.
    Helpers::RuvoScenesManager::HideOverlayLoader();
    const std::string statusText = QuindleResponseStatusText(response.status);
    switch (response.status) {
        case QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES:
            Notify(Ruvo::UI::FriendNotifications::InGameNotificationManager::NOT_ENOUGH_GEMS_MESSAGE);
            if (LiveShopScreen) LiveShopScreen->ScrollToGemsCategory();
            // The rejection follows only when the pop-up's promise resolves, so the shop gets its
            // interface back after the message, not under it.
            return GenericPopupErrorWhilePurchasing(response.reason.value_or("")).Then([statusText] {
                return P::Rejected("Unknown error: " + statusText);
            });
        case QuindleResponseStatus::STATUS_LIFETIME_LIMIT_BLOCK:
            Notify("Already reached max purchases for this item.");
            return P::Rejected("Already reached max purchases for this item");
        case QuindleResponseStatus::STATUS_DAILY_LIMIT_BLOCK:
            Notify("Already reached daily limit. Please try again tomorrow.");
            return P::Rejected("Already reached daily limit");
        case QuindleResponseStatus::STATUS_SUCCESS:
            break;
        default:
            return GenericPopupErrorWhilePurchasing(response.reason.value_or("")).Then([statusText] {
                return P::Rejected("Unknown error: " + statusText);
            });
    }
    if (!offer) return P::Rejected("RuvoShopUtils: purchased offer " + packageId + " is not among the cached offers");
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IShopGemPurchaseListener>(
        [&](IShopGemPurchaseListener& l) { l.OnShopGemPurchase(offer->id, offer->title, offer->gem_cost, PURCHASE_STATUS); });
    // The local balance follows the purchase with the cached price: 120 gems and a cost of 50
    // leave 70. Only the success status gets this far.
    if (auto* manager = Account::AccountManager::Current())
        manager->SetGems(manager->Account().Gems - offer->gem_cost);
    // Recorded before the promise resolves and the ceremony starts, so that limit checks made
    // after the ceremony already count this purchase.
    LimitedShopOffersResolver::RegisterNewPurchase(offer->id, offer->max_daily_purchases, offer->max_lifetime_purchases);
    return P::Resolved();
}

Engine::Promise<void> RuvoShopUtils::DisplaySoftPurchaseClaimCeremony(const Account::ClaimResponse& response,
                                                                      const std::string& sceneToLoad) {
    return ShowClaimCeremony(sceneToLoad, response).Then([] {
        // The shop may have closed during the ceremony, which is no error: the purchase still
        // resolves.
        if (!LiveShopScreen) return;
        const Engine::Promise<void> announced = LiveShopScreen->TryShowPendingAnnouncements();
        // The pointer is tested again because showing announcements may have made the screen go
        // away and clear it. The button receives the announcements' promise, so it can time its
        // own refresh by it.
        if (LiveShopScreen) LiveShopScreen->TryReinitializeActiveShopButton(announced);
    });
}

Engine::Promise<void> RuvoShopUtils::ShowClaimCeremony(const std::string& sceneToLoad,
                                                       const Account::ClaimResponse& response) {
    return ShowClaimCeremony(sceneToLoad, Ruvo::Shop::ShopBundles::FromClaim(response, Account::RuvoBoxSource::Shop,
                                                                             Account::RuvoBoxSizeType::None));
}

Engine::Promise<void> RuvoShopUtils::ShowClaimCeremony(const std::string& sceneToLoad,
                                                       const Account::RuvoResourceBundle& bundle) {
    // This promise is handed by copy to the callbacks and settled there, which relies on all
    // copies sharing one state.
    Engine::Promise<void> ceremony;
    // A claim can grant nothing but package credits. Its bundle is then empty and there is nothing
    // to display, yet the credits still have to be claimed, so the flow continues at its end step.
    if (Ruvo::Shop::ShopBundles::IsEmpty(bundle)) {
        HandleResourceFlowEnded(ceremony, sceneToLoad);
        return ceremony;
    }
    // The skin flag is true only when the ceremony is to end on the character info screen.
    RunGainFlow(bundle, Account::ReceivedResourcesOrigin::ShopOffer, sceneToLoad == CHARACTER_INFO_SCENE)
        .Then([ceremony, sceneToLoad] { HandleResourceFlowEnded(ceremony, sceneToLoad); },
              [ceremony, sceneToLoad](const Engine::Error& error) {
                  // A display that failed still ends the ceremony: the gains are queued.
                  Engine::Log::Error("RuvoShopUtils: claim ceremony: " + Engine::ErrorMessage(error));
                  HandleResourceFlowEnded(ceremony, sceneToLoad);
              });
    return ceremony;
}

Engine::Promise<void> RuvoShopUtils::EndOnScene(const std::string& sceneToLoad) {
    // Tested first, so a ceremony that already stands on its scene does not activate it again.
    if (sceneToLoad == Helpers::RuvoScenesManager::CurrentOpenedSceneName()) return Engine::Promise<void>::Resolved();
    if (!Helpers::RuvoScenesManager::LoadedScreen(sceneToLoad)) {
        // Activating a scene that is not loaded would never resolve: the ceremony ends here.
        Engine::Log::Warning("RuvoShopUtils: scene " + sceneToLoad + " is not loaded; the ceremony ends on " +
                             Helpers::RuvoScenesManager::CurrentOpenedSceneName());
        return Engine::Promise<void>::Resolved();
    }
    return Helpers::RuvoScenesManager::ActivateScene(sceneToLoad);
}

// One round of the claim loop: with credits left it claims one package, shows it and calls itself
// with the same promise; with none it settles that promise on the scene. With two credits, rounds
// one and two each claim and spend one, and round three finds 0 and ends. The promise must be
// settled exactly once, so each path either settles it or hands it on.
void RuvoShopUtils::HandleResourceFlowEnded(Engine::Promise<void> promise, const std::string& sceneToLoad) {
    const auto settleOnScene = [promise, sceneToLoad] {
        // The lambdas are mutable because settling changes the captured copy, which would
        // otherwise be const.
        EndOnScene(sceneToLoad).Then([promise]() mutable { promise.Resolve(); },
                                     [promise](const Engine::Error& error) mutable { promise.Reject(error); });
    };
    if (AccountClaimablePackageCredits::GetTotalCreditsAmount() <= 0) {
        HideLoadingBar();
        settleOnScene();
        return;
    }
    ShowLoadingBar(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    const std::optional<std::string> groupId = AccountClaimablePackageCredits::GetClaimablePackageGroupIdWithCredits();
    // A positive total does not guarantee a group to claim from. Without one the ceremony ends
    // here instead of leaving the promise pending.
    if (!groupId) {
        HideLoadingBar();
        settleOnScene();
        return;
    }
    AccountClaimablePackageCredits::ClaimSpecificPackage(*groupId)
        .Then(
            [promise, sceneToLoad, group = *groupId](const Account::RuvoResourceBundle& bundle) {
                // The credit is spent as soon as the claim succeeds and before the display.
                // Otherwise the next round would find it still there and claim the same group
                // again.
                AccountClaimablePackageCredits::UseCredit(group);
                HideLoadingBar();
                RunGainFlow(bundle, Account::ReceivedResourcesOrigin::None, false)
                    .Then([promise, sceneToLoad] { HandleResourceFlowEnded(promise, sceneToLoad); },
                          [promise, sceneToLoad](const Engine::Error& error) {
                              Engine::Log::Error("RuvoShopUtils: package display: " + Engine::ErrorMessage(error));
                              // A failed display does not stop the loop: this package is already
                              // claimed, and the remaining credits still get their round.
                              HandleResourceFlowEnded(promise, sceneToLoad);
                          });
            },
            [settleOnScene](const Engine::Error& error) {
                HideLoadingBar();
                const std::string message = Engine::ErrorMessage(error);
                // The credit stays; the ceremony goes no further and ends on its scene.
                if (message.empty()) {
                    // With no message to show, the pop-up is skipped and the ceremony settles at
                    // once.
                    settleOnScene();
                    return;
                }
                // This path does not start another round: the unspent credit would lead straight
                // back to the claim that just failed.
                ShowShopPopup("ERROR", message, "OK", false).Then([settleOnScene] { settleOnScene(); });
            });
}

Engine::Promise<void> RuvoShopUtils::GenericPopupErrorWhilePurchasing(const std::string& reason) {
    // A reason from the backend is shown as it stands; the fixed text appears only when the reason
    // is empty.
    return ShowShopPopup("Error", reason.empty() ? "Purchase failed. Please try again later" : reason, "OK", true);
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
