#pragma once
// The guards of the match types with NPCs: one bot-driven player entity per NPC spawn point,
// with the guard character ("cop2" for officers when it is loaded, else "cop1"), its keys, the
// NPC level economy and a share of the match's NPC currency. Authority only.
#include <memory>
#include <string>
#include <vector>

#include "contracts/arena/IArenaManagers.h"
#include "engine/core/Object.h"
#include "match/arena/npcs/NPCSpawnPoint.h"
#include "match/arena/npcs/NonePlayerArenaEntitiesManager.h"

namespace Ruvo::Match {

class IBotPlayer;

class INPCsHost {
public:
    virtual ~INPCsHost() = default;
    virtual bool IsRuvanLoaded(const std::string& ruvanId) const = 0;
    virtual int GetRuvanIndexById(const std::string& ruvanId) const = 0;
    // Network-instantiates a player entity from a connect token (character index, name, no
    // secret) at the origin; null when it could not be made.
    virtual IBotPlayer* InstantiateGuard(int ruvanIndex, const std::string& playerName) = 0;
    virtual void AddKeys(IBotPlayer& guard, int keys) = 0;
    virtual void InitNPCEconomy(IBotPlayer& guard) = 0;
    virtual void SetInitialCurrency(IBotPlayer& guard, int currency) = 0;
};

struct NPCGuardSpawn {
    glm::vec3 Position{0.0f};
    NPCSpawnPoint::SpawnPointNPCType Type = NPCSpawnPoint::SpawnPointNPCType::Guard1;
    int Keys = 0;
};

// A component made from the processor's template. Initialize keeps the currency and, once the
// authority's arena is loaded, spawns one guard per NPC spawn point of the arena.
class NPCsManager : public Engine::Component, public INPCsManager {
public:
    static constexpr const char* RUVO_GUARD_ID = "cop1";
    static constexpr const char* RUVO_ELITE_ID = "cop2";

    // The host from ArenaHosts (at Initialize), or the one given.
    NPCsManager() = default;
    explicit NPCsManager(INPCsHost& host) : _host(&host) {}

    void Initialize(int totalCurrencyForAllCops) override;
    // Once the arena is loaded: the guards, in spawn point order.
    std::vector<IBotPlayer*> AuthorityAssetsLoadedCallback(const std::vector<NPCGuardSpawn>& points);
    std::string GetGuardRuvanIdByType(NPCSpawnPoint::SpawnPointNPCType type) const;
    const std::vector<IBotPlayer*>& Guards() const { return _guards; }

private:
    bool EnsureHost();

    INPCsHost* _host = nullptr;
    std::unique_ptr<INPCsHost> _ownedHost;
    int _totalCurrencyForAllCops = 0;
    std::vector<IBotPlayer*> _guards;
};

}  // namespace Ruvo::Match
