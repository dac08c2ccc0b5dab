/*
 * Spawns the guards on the authority through an INPCsHost, which does the actual entity work.
 * Initialize stores the currency total and registers for the arena's loading; the callback then
 * copies the arena's spawn points and makes a guard for each. Each guard gets its brain, position,
 * keys, economy and currency share in turn.
 */
#include "match/arena/npcs/NPCsManager.h"

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

// A host given to the constructor is used as it is and not owned. Otherwise one is made on first
// need and kept in `_ownedHost`; if that fails, the next call tries again.
bool NPCsManager::EnsureHost() {
    if (_host) return true;
    _ownedHost = ArenaHosts::Make(ArenaHosts::NPCsHost);
    _host = _ownedHost.get();
    if (!_host) Engine::Log::Error("[NPCs] NPCsManager: no guards host installed; no guard is spawned");
    return _host != nullptr;
}

void NPCsManager::Initialize(int totalCurrencyForAllCops) {
    _totalCurrencyForAllCops = totalCurrencyForAllCops;
    if (!MatchService::EnvironmentHasAuthority() || !EnsureHost()) return;
    // The manager may be destroyed before the arena is loaded, hence the handle.
    MatchService::AuthorityRegisterForArenaLoaded([handle = Engine::Handle<NPCsManager>(this)] {
        NPCsManager* manager = handle.Get();
        if (!manager) return;
        auto* arena = Engine::World::FindObjectOfType<::Arena>();
        if (!arena) {
            Engine::Log::Error("[NPCs] The arena is loaded but there is no arena");
            return;
        }
        std::vector<NPCGuardSpawn> points;
        for (const NPCSpawnPoint* point : arena->NPCSpawnPoints)
            if (point) points.push_back({point->Position(), point->Type(), point->Keys()});
        manager->_guards = manager->AuthorityAssetsLoadedCallback(points);
    });
}

// An officer falls back to the ordinary guard character when there is no host or the elite one is
// not loaded. Its name still follows the spawn point's type.
std::string NPCsManager::GetGuardRuvanIdByType(NPCSpawnPoint::SpawnPointNPCType type) const {
    if (type == NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1 && _host && _host->IsRuvanLoaded(RUVO_ELITE_ID)) return RUVO_ELITE_ID;
    return RUVO_GUARD_ID;
}

std::vector<IBotPlayer*> NPCsManager::AuthorityAssetsLoadedCallback(const std::vector<NPCGuardSpawn>& points) {
    std::vector<IBotPlayer*> guards;
    if (!EnsureHost()) return guards;
    if (points.empty()) {
        Engine::Log::Info("There are no NPC spawn points in this arena. is NPCs manager needed in processor?");
        return guards;
    }
    // Shares are matched to points by index. A guard that could not be made is skipped and its
    // share is not passed to the others, so the result can be shorter than `points`.
    const std::vector<int> shares = NPCsManagerRules::CurrencyShares(_totalCurrencyForAllCops, static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const NPCGuardSpawn& point = points[i];
        const bool officer = point.Type == NPCSpawnPoint::SpawnPointNPCType::GuardOfficer1;
        const int ruvanIndex = _host->GetRuvanIndexById(GetGuardRuvanIdByType(point.Type));
        IBotPlayer* guard = _host->InstantiateGuard(ruvanIndex, NPCsManagerRules::GuardName(officer));
        if (!guard) continue;
        if (IBotBrainActivator* brain = guard->BotBrainActivator()) brain->SetBotBrain(true);
        guard->SetPosition(point.Position);
        if (point.Keys > 0) _host->AddKeys(*guard, point.Keys);
        _host->InitNPCEconomy(*guard);
        _host->SetInitialCurrency(*guard, shares[i]);
        guards.push_back(guard);
    }
    return guards;
}

}  // namespace Ruvo::Match
