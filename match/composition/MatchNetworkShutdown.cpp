/*
 * Stops the match's network layer and destroys the scene objects tied to it. Two passes, one over
 * the layer's entities and one over the world's objects, only collect into one list; the
 * destruction comes afterwards, so neither container is changed by this code while it is walked.
 * Install places the routine behind the service's hook.
 */
#include "match/composition/MatchNetworkShutdown.h"

#include <algorithm>
#include <vector>

#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/netcode/EntityBehaviour.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/combat/EntityObjects.h"

namespace Ruvo::Match {

void MatchNetworkShutdown::ShutdownImmediateAndDestroyEntities() {
    std::vector<Engine::GameObject*> doomed;
    auto* service = Networking::MatchNetworkService::Instance();
    if (Engine::Net::NetworkLayer* layer = service ? service->Layer() : nullptr) {
        // The entities' objects are found through the entities, before the shutdown detaches them.
        for (Engine::Net::NetEntity* entity : layer->Entities())
            if (Engine::GameObject* object = EntityObjects::ObjectOf(entity)) doomed.push_back(object);
        if (layer->IsRunning()) layer->ShutdownImmediate();
    }
    for (Engine::GameObject* object : Engine::World::AllObjects(true)) {
        if (object->IsDestroyed()) continue;
        for (const auto& component : object->Components())
            if (dynamic_cast<Engine::Net::IEntityBehaviour*>(component.get())) {
                doomed.push_back(object);
                break;
            }
    }
    // An entity's object that also carries an entity behaviour has been collected by both passes.
    // Sorting by address puts equal pointers side by side, which unique needs to drop the repeat.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (Engine::GameObject* object : doomed) {
        if (service && object == &service->GetGameObject()) continue;  // the service outlives the reset
        // The flag is read again here because the first pass collects without checking it.
        if (!object->IsDestroyed()) Engine::Destroy(object);
    }
    Engine::Log::Info("Match network shut down, " + std::to_string(doomed.size()) + " network objects destroyed");
}

void MatchNetworkShutdown::Install() {
    MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities = [] { ShutdownImmediateAndDestroyEntities(); };
}

}  // namespace Ruvo::Match
