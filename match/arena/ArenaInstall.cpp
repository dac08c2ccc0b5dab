/*
 * Connects the arena's managers to the scene system and to the match's hooks. Install registers a
 * template for each manager object and fills the hook functions through which the match reaches
 * the arena. Nearly all the work is put off: managers, the network layer and pickup data are
 * looked up when a template or hook runs, not when it is registered. Pickup data is read from
 * resources on first use and then shared by each pickups manager that is built.
 */
#include "match/arena/ArenaInstall.h"

#include <algorithm>
#include <exception>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaAssets.h"
#include "match/arena/ArenaDoorsManager.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaInstantiatorUtils.h"
#include "match/arena/DestructiblesManager.h"
#include "match/arena/MatchArenaSkinUtils.h"
#include "match/arena/MatchEnvironmentEventsManager.h"
#include "match/arena/NetListenerRegistration.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/arena/npcs/ArenaRobots.h"
#include "match/arena/npcs/NPCsManager.h"
#include "match/arena/teleporters/ArenaTeleporters.h"
#include "match/arena/pickups/PickupsManager.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Match {

namespace {

// All is ordered by type, while Coins and Diamonds run from the lowest worth to the highest. A
// pickup without a positive currency value appears in All only.
struct PickupContent {
    bool Loaded = false;
    std::vector<Data::PickupData> All, Coins, Diamonds;
    std::vector<BehaviourCell> Behaviours;
};

// Read once per process: the pickup data folder and the behaviour assets. A file that does not
// fit is logged and skipped.
const PickupContent& Content() {
    static PickupContent content;
    if (content.Loaded) return content;
    // Set before reading, so a missing or broken file is reported once and not tried again for
    // each new manager.
    content.Loaded = true;
    for (const auto& resource : Engine::Resources::LoadAll("Pickups")) {
        // The record is added only after it has parsed fully, so a failure leaves no half-filled
        // entry and the remaining files are still read.
        try {
            Data::PickupData data;
            Harlo::Quindle::Utils::JsonRecord::FromJson(resource.data, data, Harlo::Quindle::Utils::JsonMode::Http);
            content.All.push_back(data);
        } catch (const std::exception& e) {
            Engine::Log::Error("[Pickups] Skipping Pickups/" + resource.path + ": " + e.what());
        }
    }
    std::sort(content.All.begin(), content.All.end(),
              [](const Data::PickupData& a, const Data::PickupData& b) { return a.Type < b.Type; });
    for (const auto& data : content.All) {
        // A diamond pickup with no worth fails both tests and lands in neither list.
        if (Data::PickupTypes::IsDiamondPickup(data.Type) && data.CurrencyValue > 0) content.Diamonds.push_back(data);
        else if (data.CurrencyValue > 0) content.Coins.push_back(data);
    }
    auto byWorth = [](const Data::PickupData& a, const Data::PickupData& b) { return a.CurrencyValue < b.CurrencyValue; };
    // The stable sort keeps the type order from above among pickups of equal worth. Coins of types
    // 3, 5 and 7 worth 10, 10 and 1 end up as 7, 3, 5.
    std::stable_sort(content.Coins.begin(), content.Coins.end(), byWorth);
    std::stable_sort(content.Diamonds.begin(), content.Diamonds.end(), byWorth);
    const auto json = Engine::Resources::Load(ArenaInstall::PickupBehavioursFile);
    // Without usable behaviours the pickup lists are still returned; only the behaviour list stays
    // empty.
    if (!json || !json->contains("behaviours") || !(*json)["behaviours"].is_array()) {
        Engine::Log::Error(std::string("[Pickups] ") + ArenaInstall::PickupBehavioursFile + ".json is missing or has no behaviours");
        return content;
    }
    for (const auto& entry : (*json)["behaviours"]) {
        try {
            BehaviourCell cell;
            // A missing key or a wrong type throws here, which drops this one entry and lets the
            // loop go on.
            cell.Sorce = static_cast<PickupSource>(entry.at("Sorce").get<int>());
            Harlo::Quindle::Utils::JsonRecord::FromJson(entry.at("Data"), cell.Data, Harlo::Quindle::Utils::JsonMode::Http);
            content.Behaviours.push_back(cell);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[Pickups] Skipping a behaviour of ") + ArenaInstall::PickupBehavioursFile + ": " + e.what());
        }
    }
    return content;
}

// Can be called again on the same arena object: an existing manager is kept and only initialised
// anew. The network layer is set and the listener registered only when the manager is created,
// which avoids a second registration, and both happen before Initialize runs. With no current
// layer the manager works without one.
void InitializeDestructibles(Engine::GameObject& arenaObject) {
    auto* arena = arenaObject.GetComponent<::Arena>();
    if (!arena) {
        Engine::Log::Error("InitializeDestructibles: the arena object has no arena");
        return;
    }
    auto* manager = arenaObject.GetComponent<DestructiblesManager>();
    if (!manager) {
        manager = arenaObject.AddComponent<DestructiblesManager>();
        if (Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer()) {
            manager->SetNetworkLayer(layer);
            arenaObject.AddComponent<NetListenerRegistration>()->Register(*layer, *manager);
        }
    }
    manager->Initialize(*arena);
}

// An empty match type id, absent game data or an unknown id rejects the promise before anything is
// built. A null arena from the instantiator is a different case: the promise then resolves to
// null, so callers must check the object as well as the rejection.
Engine::Promise<Engine::GameObject*> AddArena(int layoutSeed, bool isTournament) {
    const std::string id = ArenaHosts::MatchTypeId();
    ::Ruvo::Data::GameData* gameData = ::Ruvo::Data::GameData::Instance();
    ::Ruvo::Data::MatchTypeData* matchType = gameData && !id.empty() ? gameData->GetMatchTypeByID(id) : nullptr;
    if (!matchType)
        return Engine::Promise<Engine::GameObject*>::Rejected("AddArena: no match type data for \"" + id + "\"");
    return Utils::ArenaInstantiatorUtils::AddArena(*matchType, layoutSeed, isTournament).Then([](Arena* arena) {
        if (!arena) return static_cast<Engine::GameObject*>(nullptr);
        // Teleporters and robots are added before the promise resolves, so whoever waits for the
        // arena object finds them already set up.
        ArenaTeleporters::AddTo(*arena);
        ArenaRobots::AddTo(*arena);
        return &arena->GetGameObject();
    });
}

}  // namespace

// The first call in the process reads the content; later calls reuse it.
void ArenaInstall::FillPickupsManager(PickupsManager& manager) {
    const PickupContent& content = Content();
    manager._pickupsData = content.All;
    manager._dropRuvoCoinsPickupsData = content.Coins;
    manager._dropDiamondsPickupsData = content.Diamonds;
    manager._behavioursData = content.Behaviours;
}

// The pickups template stands for the whole set in this check: if it is gone, all templates and
// hooks are set again. The hooks are plain assignments, so a repeated run replaces them and
// doesn't stack them.
void ArenaInstall::Install() {
    // Once per process; again only when the scene registrations were cleared since.
    if (_installed && Engine::SceneManager::HasTemplate(PickupsTemplate)) return;
    _installed = true;

    Engine::SceneManager::RegisterTemplate(PickupsTemplate, [](Engine::GameObject& object) {
        object.SetName(PickupsTemplate);
        // The manager is filled as soon as it is added, so its lists are in place when the
        // template function returns.
        FillPickupsManager(*object.AddComponent<PickupsManager>());
    });
    Engine::SceneManager::RegisterTemplate(CratesTemplate, [](Engine::GameObject& object) {
        object.SetName(CratesTemplate);
        object.AddComponent<ArenaCratesManager>();
    });
    Engine::SceneManager::RegisterTemplate(EnvironmentEventsTemplate, [](Engine::GameObject& object) {
        object.SetName(EnvironmentEventsTemplate);
        object.AddComponent<MatchEnvironmentEventsManager>();
    });
    Engine::SceneManager::RegisterTemplate(NPCsTemplate, [](Engine::GameObject& object) {
        object.SetName(NPCsTemplate);
        object.AddComponent<NPCsManager>();
    });
    Engine::SceneManager::RegisterTemplate(TerritoryControlTemplate, [](Engine::GameObject& object) {
        object.SetName(TerritoryControlTemplate);
        object.AddComponent<TerritoryControlManager>();
    });
    Engine::SceneManager::RegisterTemplate(DoorsTemplate, [](Engine::GameObject& object) {
        object.SetName(DoorsTemplate);
        auto* doors = object.AddComponent<ArenaDoorsManager>();
        if (Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer()) {
            // An environment that is both authority and client gets no layer for its doors, and
            // only a pure client registers them as a listener. A pure authority therefore has the
            // layer without listening on it.
            doors->SetNetworkLayer(MatchService::EnvironmentIsAuthorityAndClient() ? nullptr : layer);
            if (MatchService::EnvironmentIsClientOnly())
                object.AddComponent<NetListenerRegistration>()->Register(*layer, *doors);
        }
    });

    // The authority's territory controllers, made when the arena indexes their spawn points.
    Arena::CreateTerritoryController = [](TerritoryControllerSpawnPoint& point) -> TerritoryController* {
        auto* manager = Engine::World::FindObjectOfType<TerritoryControlManager>();
        if (!manager) {
            Engine::Log::Error("[Territory] The arena has territory spawn points but the match has no territory control manager");
            return nullptr;
        }
        return manager->AuthorityCreateController(point);
    };

    // From here on the match side is served. The hooks hold no pointers to managers but look them
    // up on each call, so they stay usable from one arena to the next.
    ArenaMatchHooks::GetSeedDataAndCacheIfNeeded = [] {
        return Infrastructure::Utils::MatchArenaSkinUtils::GetSeedDataAndCacheIfNeeded();
    };
    ArenaMatchHooks::AddArena = AddArena;
    ArenaMatchHooks::LoadGoldenCrateSettings = [](const std::string& matchType, bool isTournament) {
        return AuthorityGoldenArenaCratesManager::LoadData(matchType, isTournament);
    };
    ArenaMatchHooks::InitializeDestructibles = InitializeDestructibles;
    // Does nothing when the world has no destructibles manager.
    ArenaMatchHooks::ClientShakeDestructible = [](int id, const glm::vec3& hitDirection) {
        if (auto* destructibles = Engine::World::FindObjectOfType<DestructiblesManager>())
            destructibles->ClientShakeDestructible(id, hitDirection);
    };
    ArenaMatchHooks::AuthorityTeleportersFightingStarted = [] {
        if (auto* teleporters = ArenaTeleporters::Current()) teleporters->AuthorityFightingStarted();
    };
    // Both the teleporters and their manager may be absent, for example before an arena is added,
    // and the call is then dropped. The same holds for the status update below.
    ArenaMatchHooks::AuthorityUpdateClientsWithTeleportersStatus = [](Engine::Net::Connection& connection) {
        if (auto* teleporters = ArenaTeleporters::Current(); teleporters && teleporters->Manager())
            teleporters->Manager()->AuthorityUpdateClientsWithTeleportersStatus(&connection);
    };
    ArenaMatchHooks::AuthorityUpdateTeleportersStatus = [] {
        if (auto* teleporters = ArenaTeleporters::Current(); teleporters && teleporters->Manager())
            teleporters->Manager()->AuthorityUpdateTeleportersStatus();
    };
    // Of the arena's entities, this hook sends those that the robots component keeps; without one,
    // nothing is sent to the connection.
    ArenaMatchHooks::AuthoritySendAllEntitiesToPlayer = [](Engine::Net::Connection& connection) {
        if (auto* robots = ArenaRobots::Current()) robots->AuthoritySendAllEntitiesToPlayer(connection);
    };

    ArenaAssets::RegisterArenaResourceScenes();
}

}  // namespace Ruvo::Match
