/*
 * Fills hook variables with small lambdas through which analytics, account, start-up and lobby
 * code reach the shop's managers. InstallShop also registers a code-built shop scene when no scene
 * has that name yet. The lambdas capture nothing and look their manager up when called, so
 * installing loads no shop data; the work begins when a caller runs a hook. Running the install
 * again assigns equivalent lambdas.
 */
#include "meta/shop/ShopInstall.h"

#include "contracts/services/AnalyticsSources.h"
#include "engine/core/Scene.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "meta/account/RewardDisplays.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "meta/shop/PromoPopupManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopScreenManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Shop {

void InstallShop() {
    AnalyticsSources::HasDailyBoxReward = [] { return OutOfMatch::Screens::Shop::DailyBonusManager::IsAvailable(); };
    ShopAccountHooks::AddCredits = [](const std::string& groupId, int32_t credits) {
        AccountClaimablePackageCredits::AddCredits(groupId, credits);
    };
    ShopAccountHooks::GetTotalCreditsAmount = [] { return AccountClaimablePackageCredits::GetTotalCreditsAmount(); };
    ShopAccountHooks::AllowReinitialization = [] { OutOfMatch::Screens::Shop::DailyBonusManager::AllowReinitialization(); };
    // Another screen's claim plays the shop's ceremony and ends on the screen it started from.
    Account::RewardDisplays::ShowShopClaimCeremony = [](const Account::RuvoResourceBundle& bundle) {
        // The incoming bundle is const, so a copy takes the Shop box source and the caller's
        // bundle keeps its own. The scene open at the time of the call is passed as the one to
        // return to.
        Account::RuvoResourceBundle shown = bundle;
        shown.BoxSource = Account::RuvoBoxSource::Shop;
        return OutOfMatch::Screens::Shop::RuvoShopUtils::ShowClaimCeremony(
            Helpers::RuvoScenesManager::CurrentOpenedSceneName(), shown);
    };
    // The scene "Shop" of the lobby bundle, unless the content gives its own.
    if (!Engine::SceneManager::HasScene(OutOfMatch::Screens::Shop::ShopScreenManager::SCENE_NAME))
        Engine::SceneManager::RegisterScene(OutOfMatch::Screens::Shop::ShopScreenManager::SCENE_NAME, [](Engine::Scene&) {
            OutOfMatch::Screens::Shop::BuildShopScreen(*Engine::GameObject::Create("Shop"));
        });
    // The client start-up's shop loads.
    using Utils = OutOfMatch::Screens::Shop::RuvoShopUtils;
    ShopStartupHooks::ResetSoftCurrencyOfferCache = [] { Utils::ResetSoftCurrencyOfferCache(); };
    // The empty handler drops the offers from the result, so the hook hands out a plain completion
    // promise.
    ShopStartupHooks::GetAccountDynamicShopOffers = [] { return Utils::GetAccountDynamicShopOffers().Then([](const auto&) {}); };
    ShopStartupHooks::GetShopCategoriesOrder = [] { return Utils::GetShopCategoriesOrder().Then([](const auto&) {}); };
    ShopStartupHooks::GetSoftCurrencyOffers = [] {
        // The offers' purchase counts load beside them; the offers step waits for both.
        LimitedShopOffersResolver::Initialize();
        // Initialize() runs before DataLoadedPromise() is read below, so the promise belongs to a
        // load that has been asked for.
        auto offers = Utils::GetSoftCurrencyOffers().Then([](const auto&) {});
        const auto limits = LimitedShopOffersResolver::DataLoadedPromise();
        // Without a limits promise the step waits for the offers alone.
        return limits ? Engine::All(std::vector<Engine::Promise<void>>{offers, *limits}) : offers;
    };
    ShopStartupHooks::InitializeDailyBonus = [] { return OutOfMatch::Screens::Shop::DailyBonusManager::Initialize(); };
    ShopStartupHooks::LoadClaimablePackageCredits = [] { return AccountClaimablePackageCredits::LoadData(); };
    // The promotions: loaded by the start-up, shown by the lobby menu.
    using Promos = OutOfMatch::LobbyAnnouncements::PromoPopupManager;
    ShopStartupHooks::SetPromoPopupBackendData = [] {
        // The request is started first, then its promise is fetched; the lobby hook further down
        // returns the promise from the same getter.
        Promos::SetPromoPopupBackendData();
        return Promos::PromoPopupGQLPromise();
    };
    LobbyMenuHooks::PromoPopupsQueried = [] { return Promos::PromoPopupGQLPromise(); };
    LobbyMenuHooks::TryActivateNextPromoPopup = [] { Promos::TryActivateNextPromoPopup(); };
}

}  // namespace Ruvo::Shop
