#include "meta/shop/ShopInstall.h"

#include "contracts/services/AnalyticsSources.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"

namespace Ruvo::Shop {

void InstallShop() {
    AnalyticsSources::HasDailyBoxReward = [] { return OutOfMatch::Screens::Shop::DailyBonusManager::IsAvailable(); };
    ShopAccountHooks::AddCredits = [](const std::string& groupId, int32_t credits) {
        AccountClaimablePackageCredits::AddCredits(groupId, credits);
    };
}

}  // namespace Ruvo::Shop
