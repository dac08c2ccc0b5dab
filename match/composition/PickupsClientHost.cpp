// The pickups' client half over the real match: the match service's asset state, the arena's
// free test and client colliders, the match camera (none headless) and the player entities.
#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/netcode/NetEntity.h"
#include "match/arena/Arena.h"
#include "match/arena/ClientCollidersManager.h"
#include "match/arena/pickups/PickupsManagerClientLogic.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"

namespace Ruvo::Match::Composition {

namespace {

class PickupsClientHost final : public IPickupsClientHost {
public:
    bool AllClientBasicAssetsLoaded() const override { return MatchService::AllClientBasicAssetsLoaded(); }
    bool IsClientOnly() const override { return MatchService::EnvironmentIsClientOnly(); }
    bool IsPositionFreeForPickup(const glm::vec3& position) const override {
        ::Arena* arena = CurrentArena();
        return arena && arena->IsPositionFreeForPickup(position, PickupFreeRadius);
    }
    bool IsPositionInScreenView(const glm::vec3& position) const override {
        // The presentation's camera when one is installed; a headless client has none.
        IMatchCameraManager* camera = IMatchCameraManager::Instance();
        return camera && camera->IsPositionInScreenView(position);
    }
    void ActivateCollidersInArea(const glm::vec3& position) override {
        ::Arena* arena = CurrentArena();
        if (!arena) return;
        if (auto* colliders = arena->GetGameObject().GetComponentInChildren<ClientCollidersManager>())
            colliders->ActivateCollidersInArea(position);
    }
    bool HasPlayerEntity(PlayerEntityRef entity) const override {
        MatchManager* manager = Manager();
        PlayerEntitiesManager* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
        if (!entities || entity == 0) return false;
        for (IPlayer* player : entities->Players())
            if (player && player->Entity() && player->Entity()->Id() == entity) return true;
        return false;
    }
};

}  // namespace

std::unique_ptr<IPickupsClientHost> MakePickupsClientHost() { return std::make_unique<PickupsClientHost>(); }

}  // namespace Ruvo::Match::Composition
