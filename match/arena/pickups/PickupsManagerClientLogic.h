#pragma once
// The client half of the pickups: builds the layout from a snapshot, replays each burst from
// its seed so that every pickup lands in the authority's cell, removes what the authority
// reports collected (pickups not yet collectable at the reported time stay), and drops bursts
// that arrive before the layout (the snapshot will hold them). No prediction: nothing is taken
// away before the authority says so. Headless, a pickup is its record; the presentation
// shows the models.
#include <functional>
#include <map>
#include <vector>

#include "foundation/game/SeededRandom.h"
#include "match/arena/pickups/PickupRecords.h"

namespace Ruvo::Match {

class IPickupsClientHost {
public:
    virtual ~IPickupsClientHost() = default;
    virtual bool AllClientBasicAssetsLoaded() const = 0;
    virtual bool IsClientOnly() const = 0;
    virtual bool IsPositionFreeForPickup(const glm::vec3& position) const = 0;
    // The match camera's test (false with no camera: headless).
    virtual bool IsPositionInScreenView(const glm::vec3& position) const = 0;
    // Switches the client colliders on around a burst so its free tests see the authority's
    // walk obstacles.
    virtual void ActivateCollidersInArea(const glm::vec3& position) = 0;
    virtual bool HasPlayerEntity(PlayerEntityRef entity) const = 0;
};

struct ClientPickup {
    XZPosition XZDestination;
    glm::vec3 Destination{0.0f};
    glm::vec3 SpawnPosition{0.0f};
    Data::PickupType Type{};
    PickupSource Source{};
    float InteractibleTime = 0.0f;
    PlayerEntityRef Collector = 0;
};

class PickupsManagerClientLogic {
public:
    PickupsManagerClientLogic(IPickupsClientHost& host, std::vector<BehaviourCell> behaviours)
        : _host(host), _behaviours(std::move(behaviours)) {}

    void MatchBasicAssetsLoaded();
    void CreatePickupLayout(const std::vector<int16_t>& xPositions, const std::vector<int16_t>& zPositions,
                            Data::PickupType typeId);
    // The PickupsCreated event: dropped before the layout.
    void OnPickupsCreated(const CreatePickupsData& data);
    // Local play's entry: no layout test.
    void LocalPlayPickupsCreated(const CreatePickupsData& data) { CreatePickupsNow(data); }
    void CreatePickupsNow(const CreatePickupsData& data);
    // Returns how many pickups this client took from the cell.
    int PickupsCollected(int16_t xPos, int16_t zPos, int amount, PlayerEntityRef collector, float pickupTime);

    // Every pickup shown, cell by cell (X, then Z, in creation order).
    std::vector<const ClientPickup*> Pickups() const;
    size_t Count() const;
    bool LayoutCreated() const { return _layoutCreated; }

    // A pickup that leaves: flying into a collector (collector set) or vanishing.
    std::function<void(const ClientPickup&, bool toCollector)> OnPickupRemoved;

private:
    struct PendingLayoutData {
        std::vector<int16_t> XPositions, ZPositions;
        Data::PickupType TypeId;
    };
    void CreatePickup(const glm::vec3& spawnPosition, Data::PickupType type, PickupSource source, float interactibleTime,
                      PlayerEntityRef collector);
    const Data::PickupBehaviourData* Behaviour(PickupSource source) const;

    IPickupsClientHost& _host;
    std::vector<BehaviourCell> _behaviours;
    std::unique_ptr<SeededRandom> _seededRandom;
    std::map<int16_t, std::map<int16_t, std::vector<ClientPickup>>> _pickups;
    std::vector<PendingLayoutData> _pendingLayoutsData;
    bool _layoutCreated = false;
    std::vector<XZPosition> _pickupsToIgnoreOnLayoutCreation;
};

}  // namespace Ruvo::Match
