#include "match/arena/npcs/NPCsManager.h"

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Log.h"

namespace Ruvo::Match {

std::string NPCsManager::GetGuardRuvanIdByType(NPCSpawnPoint::SpawnPointNPCType type) const {
    if (type == NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1 && _host.IsRuvanLoaded(RUVO_ELITE_ID)) return RUVO_ELITE_ID;
    return RUVO_GUARD_ID;
}

std::vector<IBotPlayer*> NPCsManager::AuthorityAssetsLoadedCallback(const std::vector<NPCGuardSpawn>& points) {
    std::vector<IBotPlayer*> guards;
    if (points.empty()) {
        Engine::Log::Info("[NPCs] There are no NPC spawn points in this arena. is NPCs manager needed in processor?");
        return guards;
    }
    const std::vector<int> shares = NPCsManagerRules::CurrencyShares(_totalCurrencyForAllCops, static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const NPCGuardSpawn& point = points[i];
        const bool officer = point.Type == NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1;
        const int ruvanIndex = _host.GetRuvanIndexById(GetGuardRuvanIdByType(point.Type));
        IBotPlayer* guard = _host.InstantiateGuard(ruvanIndex, NPCsManagerRules::GuardName(officer));
        if (!guard) continue;
        if (IBotBrainActivator* brain = guard->BotBrainActivator()) brain->SetBotBrain(true);
        guard->SetPosition(point.Position);
        if (point.Keys > 0) _host.AddKeys(*guard, point.Keys);
        _host.InitNPCEconomy(*guard);
        _host.SetInitialCurrency(*guard, shares[i]);
        guards.push_back(guard);
    }
    return guards;
}

}  // namespace Ruvo::Match
