/*
 * Adds up, for the lobby's badge, what waits on each unlocked character, from account data read
 * once before the loop. Without game data or an account manager the count is zero.
 */
#include "meta/lobbymenu/LobbyHelper.h"

#include <algorithm>

#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "meta/account/RuvanNotificationHelper.h"

#include "engine/core/Log.h"

namespace Ruvo::Lobby {

namespace {

bool CanLevelUp(int level, int power, int gems) {
    // Checked before the lookup, so the top level is not asked for a row.
    if (level >= Account::RuvanLevelEconomyStore::MaxRuvanLevel()) return false;
    try {
        const auto row = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(level);
        return power >= row.power_required && gems >= row.gem_cost;
    } catch (const std::exception& e) {
        // A failed lookup counts as not ready to level up, so one bad level does not stop the
        // whole count.
        Engine::Log::Warning(std::string("LobbyHelper: no level economy: ") + e.what());
        return false;
    }
}

}  // namespace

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
        // With 2 unviewed skins, an affordable level and an unclaimed road reward, a character
        // already viewed adds 2 + 1 + 1 = 4.
        count += OutOfMatch::Utils::RuvanNotificationHelper::GetUnviewedSkinCount(*ruvan);
        if (CanLevelUp(resources.Level, resources.Power, account.Gems)) ++count;
        if (std::find(viewed.begin(), viewed.end(), id) == viewed.end()) ++count;
        if (Account::RuvanRoadClaimedRewardsManager::GetUnclaimedRewardsForRuvan(id) > 0) ++count;
    }
    return count;
}

}  // namespace Ruvo::Lobby
