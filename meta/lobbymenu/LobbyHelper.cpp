#include "meta/lobbymenu/LobbyHelper.h"

#include <algorithm>

#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "meta/utils/RuvanNotificationHelper.h"

namespace Ruvo::Lobby {

int LobbyHelper::GetRuvanNotificationCount() {
    auto* data = Data::GameData::Instance();
    auto* manager = Account::AccountManager::Current();
    if (!data || !manager) return 0;
    const auto account = manager->Account();
    const auto viewed = Account::AccountManager::GetViewedRuvans();
    int count = 0;
    for (const auto& ruvan : data->PlayerRuvans()) {
        if (!ruvan) continue;
        const std::string& id = ruvan->RuvanId();
        const auto resources = account.RuvansResources.GetRuvanResourcesByName(id);
        if (!resources.Unlocked) continue;
        count += OutOfMatch::Utils::RuvanNotificationHelper::GetUnviewedSkinCount(*ruvan);
        const auto row = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level);
        if (resources.Level < Account::RuvanLevelEconomyStore::MaxRuvanLevel() &&
            resources.Power >= row.power_required && account.Gems >= row.gem_cost)
            ++count;
        if (std::find(viewed.begin(), viewed.end(), id) == viewed.end()) ++count;
        if (Account::RuvanRoadClaimedRewardsManager::GetUnclaimedRewardsForRuvan(id) > 0) ++count;
    }
    return count;
}

}  // namespace Ruvo::Lobby
