/*
 * Puts one storm entity into the match and builds the scene object behind it. The setup callback
 * on the network layer receives the arriving entity and calls BuildStorm, which adds a wall only
 * where the process has a client. CreateStorm makes sure that callback is in place before it
 * instantiates the template, and two flags keep the setup and the storm from being made twice.
 */
#include "match/arena/MatchEnvironmentEventsManager.h"

#include "engine/core/Handle.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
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
    object->SetActive(false);  // the model takes its wall's materials when it wakes
    storm->_stormModel = object->AddComponent<StormModel>();
    // The wall has to exist before the object is switched on again: StormModel::Awake collects
    // materials from _stormRenderers and logs an error when that list is empty.
    if (MatchService::EnvironmentHasClient()) BuildStormWall(*storm->_stormModel);
    object->SetActive(true);
    entity.AddBehaviour(storm);
    entity.UserData = Engine::Handle<Storm>(storm);
    return *storm;
}

// The wall of the storm circle: a cylinder (diameter 1 at scale 1) that the model scales to the
// safe circle, in the wall material of the storm's content, whose radius float follows the storm.
void MatchEnvironmentEventsManager::BuildStormWall(StormModel& model) {
    const auto content = Engine::Resources::Load(StormModelContent);
    // Without content the storm is still built and simulated; it only lacks a wall, and the model
    // keeps its own default factors.
    if (!content || !content->is_object()) {
        Engine::Log::Error(std::string("[Storm] No storm model content at ") + StormModelContent);
        return;
    }
    model._stormRadiusFactorA = content->value("_stormRadiusFactorA", 1.0f);
    model._stormRadiusFactorB = content->value("_stormRadiusFactorB", 1.0f);
    model._stormRadiusFactorC = content->value("_stormRadiusFactorC", 1.0f);
    model._stormRadiusFloatName = content->value("_stormRadiusFloatName", std::string());
    Engine::GameObject* wall = Engine::GameObject::Create("StormWall", &model.GetGameObject());
    // Only the height lasts: SetStormRadius overwrites x and z and keeps y.
    wall->GetTransform().SetLocalScale({1.0f, content->value("WallHeight", 1.0f), 1.0f});
    wall->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Mesh::Primitive(Engine::PrimitiveType::Cylinder));
    auto* renderer = wall->AddComponent<Engine::MeshRenderer>();
    auto material = Engine::Material::Create("StormWall", content->value("WallShader", std::string()));
    const auto color = content->value("WallColor", std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f});
    // A colour list of any other length is ignored, which leaves the material's own colour and
    // keeps the indexes within the vector.
    if (color.size() == 4) material->SetColor("_Color", {color[0], color[1], color[2], color[3]});
    renderer->SetSharedMaterial(std::move(material));
    // The one wall serves both ways SetStormRadius shows the radius: as an object to scale and as
    // a renderer that receives the radius float.
    model._temporaryLowCostStormModel = wall;
    model._stormRenderers.push_back(Engine::Handle<Engine::Renderer>(renderer));
}

void MatchEnvironmentEventsManager::Start() { InstallEntitySetup(); }

void MatchEnvironmentEventsManager::InstallEntitySetup() {
    if (_setupInstalled) return;
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!layer) {
        Engine::Log::Error("[Storm] MatchEnvironmentEventsManager: no network layer; there will be no storm");
        return;
    }
    // Set only once a layer was found, so when Start ran without one, the call from CreateStorm
    // tries again.
    _setupInstalled = true;
    // The callback may outlive this manager, so it captures a handle instead of this; with the
    // manager gone the storm becomes a root object.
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
    // The setup must be on the layer before Instantiate, or the entity would arrive with nothing
    // to build its storm.
    InstallEntitySetup();
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!layer || !_setupInstalled) return;
    // Set only when the entity is really about to be instantiated, so a call that found no layer
    // can be repeated.
    _stormCreated = true;
    layer->Instantiate(Net::NetworkTemplates::Storm);
}

Storm* MatchEnvironmentEventsManager::CurrentStorm() const { return Storm::Instance(); }

}  // namespace Ruvo::Match
