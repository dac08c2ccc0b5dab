#include "meta/shop/ShopInstall.h"

#include "contracts/services/AnalyticsSources.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "meta/shop/RuvoShopUtils.h"

namespace Ruvo::Shop {

void InstallShop() {
    AnalyticsSources::HasDailyBoxReward = [] { return OutOfMatch::Screens::Shop::DailyBonusManager::IsAvailable(); };
    ShopAccountHooks::AddCredits = [](const std::string& groupId, int32_t credits) {
        AccountClaimablePackageCredits::AddCredits(groupId, credits);
    };
    // The client start-up's shop loads.
    using Utils = OutOfMatch::Screens::Shop::RuvoShopUtils;
    ShopStartupHooks::ResetSoftCurrencyOfferCache = [] { Utils::ResetSoftCurrencyOfferCache(); };
    ShopStartupHooks::GetAccountDynamicShopOffers = [] { return Utils::GetAccountDynamicShopOffers().Then([](const auto&) {}); };
    ShopStartupHooks::GetShopCategoriesOrder = [] { return Utils::GetShopCategoriesOrder().Then([](const auto&) {}); };
    ShopStartupHooks::GetSoftCurrencyOffers = [] {
        // The offers' purchase counts load beside them; the offers step waits for both.
        LimitedShopOffersResolver::Initialize();
        auto offers = Utils::GetSoftCurrencyOffers().Then([](const auto&) {});
        const auto limits = LimitedShopOffersResolver::DataLoadedPromise();
        return limits ? Engine::All(std::vector<Engine::Promise<void>>{offers, *limits}) : offers;
    };
    ShopStartupHooks::InitializeDailyBonus = [] { return OutOfMatch::Screens::Shop::DailyBonusManager::Initialize(); };
    ShopStartupHooks::LoadClaimablePackageCredits = [] { return AccountClaimablePackageCredits::LoadData(); };
}

}  // namespace Ruvo::Shop
