/*
 * Ties the robots manager to the arena object, the network and the match's loading steps. AddTo
 * creates the component and Bind builds the manager, with a network link unless authority and
 * client share the process. On an authority, the spawn points are turned into robots once the
 * arena is loaded; on a client, creations held back by the manager are released once the basic
 * assets are loaded. Network events are passed on to the manager's client half, and the fixed step
 * drives the respawns.
 */
#include "match/arena/npcs/ArenaRobots.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaNetLinks.h"
#include "match/arena/npcs/NonePlayerEntitySpawnPoint.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/net/schema/ArenaObjectEvents.h"

namespace Ruvo::Match {

namespace {
// The result must outlive the caller, because the manager keeps a reference to the map. That is
// why the fallback is a static empty map and not a temporary.
const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData>& RobotData() {
    static const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData> none;
    if (auto* gameData = ::Ruvo::Data::GameData::Instance()) return gameData->NonePlayerArenaEntityData();
    Engine::Log::Error("[NonePlayerEntities] No game data: robots have no records");
    return none;
}
}  // namespace

// Calling this twice on one arena returns the first component. The result is null on an
// authority-only process whose arena has no robot spawn points, so callers must check it.
ArenaRobots* ArenaRobots::AddTo(::Arena& arena) {
    if (auto* existing = arena.GetGameObject().GetComponent<ArenaRobots>()) return existing;
    const bool authorityHasRobots = arena.NonePlayerEntitySpawnPoints() && !arena.NonePlayerEntitySpawnPoints()->empty();
    if (MatchService::EnvironmentIsAuthorityOnly() && !authorityHasRobots) return nullptr;
    auto* robots = arena.GetGameObject().AddComponent<ArenaRobots>();
    robots->Bind(RobotData(), ArenaHosts::CurrentLayer());
    if (MatchService::EnvironmentHasAuthority() && authorityHasRobots) {
        // The callback may run after the component or the arena is gone, so it holds handles and
        // looks both up again instead of capturing raw pointers.
        MatchService::AuthorityRegisterForArenaLoaded([handle = Engine::Handle<ArenaRobots>(robots),
                                                       arenaHandle = Engine::Handle<::Arena>(&arena)] {
            ArenaRobots* self = handle.Get();
            ::Arena* current = arenaHandle.Get();
            if (!self || !current || !self->_manager || !current->NonePlayerEntitySpawnPoints()) return;
            std::vector<NonePlayerArenaEntitiesManager::SpawnPoint> points;
            for (const NonePlayerEntitySpawnPoint* point : *current->NonePlayerEntitySpawnPoints())
                if (point)
                    points.push_back({point->Type(), point->Position(), point->GetTransform().EulerAngles().y});
            self->_manager->InitAuthority(points, Engine::Time::GameTime());
        });
    }
    return robots;
}

ArenaRobots* ArenaRobots::Current() { return Engine::World::FindObjectOfType<ArenaRobots>(); }

void ArenaRobots::Bind(const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData>& data,
                       Engine::Net::NetworkLayer* layer) {
    // Local play calls the client half directly (no link).
    if (!MatchService::EnvironmentIsAuthorityAndClient()) {
        if (layer)
            _link = std::make_unique<NonePlayerEntitiesNetLink>(*layer);
        else if (MatchService::EnvironmentHasAuthority())
            Engine::Log::Error("[NonePlayerEntities] No network layer; the clients are not told of the robots");
    }
    // The link has to exist first, because the manager stores its raw pointer. The header declares
    // `_link` before `_manager`, so the manager is also destroyed before the link it points to.
    _manager = std::make_unique<NonePlayerArenaEntitiesManager>(data, _link.get());
    if (!MatchService::EnvironmentHasClient()) return;
    // The start time is set before robots can appear, since the manager compares against it to
    // decide whether a new robot gets the respawn effect.
    _manager->StartClient(Engine::Time::GameTime());
    MatchService::ClientRegisterForBasicAssetsLoaded([handle = Engine::Handle<ArenaRobots>(this)] {
        if (auto* self = handle.Get(); self && self->_manager) self->_manager->InitClient(Engine::Time::GameTime());
    });
    if (MatchService::EnvironmentIsClientOnly() && layer) {
        // The layer is remembered so that OnDestroy can unregister from the same one.
        _listeningLayer = layer;
        layer->AddListener(this);
    }
}

void ArenaRobots::AuthoritySendAllEntitiesToPlayer(const Engine::Net::Connection& connection) {
    if (_manager) _manager->AuthoritySendAllEntitiesToPlayer(&connection);
}

void ArenaRobots::OnEvent(Net::NonePlayerEntityCreated& event) {
    if (!_manager) return;
    // The last argument decides whether the robot appears now or waits for the InitClient call
    // registered in Bind. Of the rotation only the yaw is used.
    _manager->ClientCreateEntity(event.GetId(), static_cast<Data::NonePlayerArenaEntityType>(event.GetType()),
                                 event.GetHp(), event.GetHpMax(), event.GetPosition(), event.GetRotation().y,
                                 Engine::Time::GameTime(), MatchService::AllClientBasicAssetsLoaded());
}

void ArenaRobots::OnEvent(Net::NonePlayerEntityHpUpdate& event) {
    if (_manager) _manager->ClientUpdateEntityHp(event.GetId(), event.GetHp());
}

void ArenaRobots::OnEvent(Net::NonePlayerEntityDestroyed& event) {
    if (_manager) _manager->ClientDestroyEntity(event.GetId());
}

// Besides making due respawns, this call refreshes the manager's clock, from which the respawn
// time of a broken robot is counted.
void ArenaRobots::FixedUpdate() {
    if (_manager && MatchService::EnvironmentHasAuthority()) _manager->AuthorityHandleRespawns(Engine::Time::FixedTime());
}

void ArenaRobots::OnDestroy() {
    // The stored pointer is used only while ArenaHosts still reports that layer as the current
    // one, as a replaced layer may no longer exist.
    if (ArenaHosts::IsCurrentLayer(_listeningLayer)) _listeningLayer->RemoveListener(this);
    _listeningLayer = nullptr;
}

}  // namespace Ruvo::Match
