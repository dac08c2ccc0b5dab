#include "match/arena/MatchEnvironmentEventsManager.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/Storm.h"
#include "match/core/MatchService.h"
#include "match/net/schema/NetworkTemplates.h"

namespace Ruvo::Match {

Storm& MatchEnvironmentEventsManager::BuildStorm(Engine::Net::NetEntity& entity, Engine::GameObject* parent) {
    Engine::GameObject* object = Engine::GameObject::Create("Storm", parent);
    auto* storm = object->AddComponent<Storm>();
    storm->_stormModel = object->AddComponent<StormModel>();
    entity.AddBehaviour(storm);
    entity.UserData = Engine::Handle<Storm>(storm);
    return *storm;
}

void MatchEnvironmentEventsManager::Start() { InstallEntitySetup(); }

void MatchEnvironmentEventsManager::InstallEntitySetup() {
    if (_setupInstalled) return;
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!layer) {
        Engine::Log::Error("[Storm] MatchEnvironmentEventsManager: no network layer; there will be no storm");
        return;
    }
    _setupInstalled = true;
    layer->SetEntitySetup(Net::NetworkTemplates::Storm, [handle = Engine::Handle<MatchEnvironmentEventsManager>(this)](
                                                            Engine::Net::NetEntity& entity) {
        MatchEnvironmentEventsManager* manager = handle.Get();
        BuildStorm(entity, manager ? &manager->GetGameObject() : nullptr);
    });
}

void MatchEnvironmentEventsManager::CreateStorm() {
    if (!MatchService::EnvironmentHasAuthority()) {
        Engine::Log::Error("[Storm] CreateStorm called on a client-only process");
        return;
    }
    if (_stormCreated) {
        Engine::Log::Error("[Storm] CreateStorm called twice; one storm per match");
        return;
    }
    InstallEntitySetup();
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!layer || !_setupInstalled) return;
    _stormCreated = true;
    layer->Instantiate(Net::NetworkTemplates::Storm);
}

Storm* MatchEnvironmentEventsManager::CurrentStorm() const { return Storm::Instance(); }

}  // namespace Ruvo::Match
