/*
 * Adds up a character's badge count from the claims open on its road, its unviewed skins and its
 * own viewed state. The road part is worked out first because it is returned even when there is no
 * account manager or the character is still locked.
 */
#include "meta/account/RuvanNotificationHelper.h"

#include <algorithm>

#include "contracts/account/RuvanRoadRewards.h"
#include "meta/account/AccountManager.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::OutOfMatch::Utils {

int RuvanNotificationHelper::CalculateRuvanNotificationCount(const Data::RuvanData& ruvanData) {
    const std::string& id = ruvanData.RuvanId();
    // Collapsed to 0 or 1: three unclaimed levels still add one to the badge, while unviewed skins
    // add one each.
    const int road = Account::RuvanRoadRewards::GetUnclaimedRewardsForRuvan(id) > 0 ? 1 : 0;
    auto* manager = Account::AccountManager::Current();
    if (!manager || !manager->Account().RuvansResources.GetRuvanResourcesByName(id).Unlocked) return road;
    const auto viewed = Account::AccountManager::GetViewedRuvans();
    const int neverViewed = std::find(viewed.begin(), viewed.end(), id) == viewed.end() ? 1 : 0;
    return road + GetUnviewedSkinCount(ruvanData) + neverViewed;
}

int RuvanNotificationHelper::GetUnviewedSkinCount(const Data::RuvanData& ruvanData) {
    const auto viewed = Account::AccountManager::GetViewedSkins();
    int count = 0;
    for (const std::string& skin : Account::RuvanSkinsManager::GetAccountSkinsForRuvan(ruvanData.RuvanId()))
        if (std::find(viewed.begin(), viewed.end(), skin) == viewed.end()) ++count;
    return count;
}

}  // namespace Ruvo::OutOfMatch::Utils
