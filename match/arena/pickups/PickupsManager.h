#pragma once
// The one component through which the match reaches its pickups. It holds the scene's data
// lists and, once it starts, its halves: the authority half where the match is simulated and
// the client half where it is shown (both in local play, where the authority calls the client
// half directly instead of sending events). The hosts come from ArenaHosts; a missing one is
// logged and leaves that half out.
#include <memory>
#include <vector>

#include "contracts/arena/IPickupsManager.h"
#include "engine/core/Object.h"
#include "match/arena/ManagerHalves.h"
#include "match/arena/pickups/PickupRecords.h"
#include "match/arena/pickups/PickupsManagerAuthorityLogic.h"
#include "match/arena/pickups/PickupsManagerClientLogic.h"

namespace Ruvo::Match {

class PickupsManager : public Engine::Component, public IPickupsManager {
public:
    static constexpr float PICKUP_FREE_RADIUS_IN_NAV_MESH_SURFACE = 0.5f;
    // Mixed into the match seed for the bursts' seeds.
    static constexpr int32_t DRAW_SEED_CONSTANT = 0x5049;

    // Scene values (the template fills them; see ArenaInstall).
    std::vector<Data::PickupData> _dropRuvoCoinsPickupsData;  // increasing worth
    std::vector<Data::PickupData> _dropDiamondsPickupsData;
    std::vector<BehaviourCell> _behavioursData;
    // Every pickup kind's data (collection effects).
    std::vector<Data::PickupData> _pickupsData;

    PickupsManager();
    ~PickupsManager() override;

    // Makes the halves the environment asks for (once; also on the first call of any operation,
    // so that callers reaching the manager before its first frame find it ready).
    void EnsureHalves();
    PickupsManagerAuthorityLogic* AuthorityLogic() { return _authorityLogic.get(); }
    PickupsManagerClientLogic* ClientLogic() { return _clientLogic.get(); }

    // ---- IPickupsManager
    void AuthoritySendLayoutToPlayer(Engine::Net::Connection& connection) override;
    void AuthoritySendLayoutToLocalClient() override;
    void AuthorityGeneratePickups() override;
    void CollectAllCurrencyPickupsByPlayer(IPlayer* player) override;
    void AuthorityCreateMultiplePickups(int pickupType, int source, const glm::vec3& position, int amount) override;
    void AuthorityCreatePlayerDrop(PlayerDrop drop, int amount, const glm::vec3& position,
                                   Player* collectingPlayer) override;
    void AuthorityCreateBaseDrop(PlayerDrop drop, int amount, const glm::vec3& position,
                                 IPlayer* collectingPlayer) override;
    int MaxPerPlayer() const override;
    int MaxToDropWhenKilled() const override;
    int FixedDropWhenKilled() const override;
    int GetPickupsInRange(std::span<IAuthorityPickup*> result, glm::vec3 position, int maxDistance,
                          uint32_t surfaceArea) const override;

    // ---- the local play entry points (the client half's handlers of the same names)
    void LocalPlayPickupLayoutCreated(const std::vector<int16_t>& xs, const std::vector<int16_t>& zs,
                                      Data::PickupType type);
    void LocalPlayPickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collector, float pickupTime);
    void LocalPlayPickupsCreated(const CreatePickupsData& data);

    void Start() override;
    void Update() override;

private:
    // A drop of one source, split into its pickup kinds, for a collector (null: none).
    void CreateDrop(PickupSource source, PlayerDrop drop, int amount, const glm::vec3& position, IBotPlayer* collector);
    class LocalLink;
    bool AuthorityReady(const char* operation) const;
    void CreateAuthorityHalf();
    void CreateClientHalf();

    ManagerHalves _halves{"[Pickups] PickupsManager"};
    std::unique_ptr<IPickupsAuthorityHost> _authorityHost;
    std::unique_ptr<IPickupsClientHost> _clientHost;
    std::unique_ptr<IPickupsClientLink> _link;
    std::unique_ptr<PickupsManagerAuthorityLogic> _authorityLogic;
    std::unique_ptr<PickupsManagerClientLogic> _clientLogic;
};

}  // namespace Ruvo::Match
