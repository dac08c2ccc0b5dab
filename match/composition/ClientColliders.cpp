#include "match/composition/ClientColliders.h"

#include <functional>
#include <optional>
#include <vector>

#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "match/arena/ClientCollidersManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructiblesManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Composition {

namespace {

// Where the local player stands, while it is alive and not teleporting.
std::optional<glm::vec3> LocalPlayerPosition() {
    MatchManager* manager = MatchManager::Current();
    const IPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    if (!local || !local->IsAlive() || local->IsTeleporting()) return std::nullopt;
    return local->SceneObject().GetTransform().Position();
}

// The arena's destructibles numbered first; on a client-only process the colliders manager is
// made beside them (on the arena object, so it never outlives the destructibles it switches).
struct WithClientColliders {
    std::function<void(Engine::GameObject&)> inner;
    void operator()(Engine::GameObject& arenaObject) const {
        if (inner) inner(arenaObject);
        if (!MatchService::EnvironmentIsClientOnly()) return;
        auto* destructibles = arenaObject.GetComponent<DestructiblesManager>();
        if (!destructibles) {
            Engine::Log::Error("Client colliders: the arena has no destructibles manager");
            return;
        }
        auto* colliders = arenaObject.GetComponent<ClientCollidersManager>();
        if (!colliders) colliders = arenaObject.AddComponent<ClientCollidersManager>();
        colliders->LocalPlayerPosition = LocalPlayerPosition;
        std::vector<ClientCollidersManager::Placed> placed;
        for (Destructible* d : destructibles->Destructibles())
            if (d) placed.push_back({d, d->Position()});
        colliders->Initialize(placed);
    }
};

}  // namespace

void InstallClientColliders() {
    if (ArenaMatchHooks::InitializeDestructibles.target<WithClientColliders>()) return;
    ArenaMatchHooks::InitializeDestructibles = WithClientColliders{ArenaMatchHooks::InitializeDestructibles};
}

}  // namespace Ruvo::Match::Composition
