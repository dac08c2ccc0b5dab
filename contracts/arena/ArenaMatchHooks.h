#pragma once
// What the match core asks of the arena world outside the processor's managers: the daily
// arena skin seeds, the arena's instantiation, the golden-crate settings, the teleporters, the
// destructibles and the non-player entities. The arena world installs the real operations;
// until then the loads fail (so the match core's deadlines and fallbacks decide) and the
// notifications do nothing.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Engine::Net {
class Connection;
}

class ArenaMatchHooks {
public:
    // MatchArenaSkinUtils.GetSeedDataAndCacheIfNeeded().
    static inline std::function<Engine::Promise<void>()> GetSeedDataAndCacheIfNeeded = [] {
        return Engine::Promise<void>::Rejected("The arena world's skin seeds are not installed");
    };
    // ArenaInstantiatorUtils.AddArena(layoutSeed, isTournament) for the current match type:
    // resolves with the arena's scene object.
    static inline std::function<Engine::Promise<Engine::GameObject*>(int layoutSeed, bool isTournament)> AddArena =
        [](int, bool) {
            return Engine::Promise<Engine::GameObject*>::Rejected("The arena world's instantiator is not installed");
        };
    // AuthorityGoldenArenaCratesManager.LoadData(matchType, isTournament).
    static inline std::function<Engine::Promise<void>(const std::string& matchType, bool isTournament)>
        LoadGoldenCrateSettings = [](const std::string&, bool) {
            return Engine::Promise<void>::Rejected("The arena world's golden crates are not installed");
        };
    // Fighting starts: each teleporter's AuthoritySetSurfaceLayerMask, then
    // PlayerTeleportManager.AuthorityUpdateTeleportersStatus.
    static inline std::function<void()> AuthorityTeleportersFightingStarted = [] {};
    // PlayerTeleportManager.AuthorityUpdateClientsWithTeleportersStatus(connection).
    static inline std::function<void(Engine::Net::Connection&)> AuthorityUpdateClientsWithTeleportersStatus =
        [](Engine::Net::Connection&) {};
    // PlayerTeleportManager: a player died (the teleporters' status changes).
    static inline std::function<void()> AuthorityUpdateTeleportersStatus = [] {};
    // NonePlayerArenaEntitiesManager.AuthoritySendAllEntitiesToPlayer(connection).
    static inline std::function<void(Engine::Net::Connection&)> AuthoritySendAllEntitiesToPlayer =
        [](Engine::Net::Connection&) {};
    // DestructiblesManager.Initialize(arena scene object).
    static inline std::function<void(Engine::GameObject&)> InitializeDestructibles = [](Engine::GameObject&) {};
    // DestructiblesManager.ClientShakeDestructible(id, hitDirection): a client's attack ended on
    // the destructible with that id.
    static inline std::function<void(int id, const glm::vec3& hitDirection)> ClientShakeDestructible =
        [](int, const glm::vec3&) {};
};
