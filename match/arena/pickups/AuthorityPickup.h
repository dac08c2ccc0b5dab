#pragma once
// One pickup on the authority: its id, kind, source, cell, surface and the server time from
// which it may be collected; bots weigh it (IAuthorityPickup). Lives on its own scene object,
// made and filed by the pickups manager's authority half.
#include <functional>
#include <map>

#include "contracts/arena/ArenaForBots.h"
#include "engine/core/Object.h"
#include "match/arena/pickups/PickupRecords.h"

namespace Ruvo::Match {

class AuthorityPickup : public Engine::Component, public IAuthorityPickup {
public:
    static constexpr int ID_NOT_SET = -1;
    static constexpr float MAX_TIME_TO_KEEP_CACHED_WEIGHT_DATA = 4.0f;

    // Ids 0, 1, 2, ... in creation order over the life of the process.
    void Initialize(Data::PickupType type, PickupSource source, int teamId, XZPosition cell,
                    const Data::PickupData* data, float minInteractionTime, uint32_t surfaceArea);

    int Id() const override { return _id; }
    int Type() const override { return static_cast<int>(_type); }
    Data::PickupType PickupType() const { return _type; }
    PickupSource Source() const { return _source; }
    XZPosition Cell() const { return _xzPosition; }
    int TeamId() const { return _teamId; }
    uint32_t AuthoritySurfaceLayerMask() const { return _authoritySurfaceLayerMask; }
    float MinInteractionTime() const { return _minInteractionTime; }
    bool IsInteractible(double serverTime) const { return serverTime >= _minInteractionTime; }
    const Data::PickupData* PickupData() const { return _pickupData; }

    // Raised when a player collects it.
    std::function<void(AuthorityPickup&, IBotPlayer&)> OnCollected;
    void CollectedByPlayer(IBotPlayer& player) {
        if (OnCollected) OnCollected(*this, player);
    }

    // Bots: 0 on another surface (when asked), for the own team, or for a full super-shot bar
    // and a charger; the genome's curves are the bots' own (their weight resolver).
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override;

    static void ResetIdsForTesting() { _highestPickupId = 0; }

private:
    static inline int _highestPickupId = 0;
    int _teamId = -1;
    Data::PickupType _type = Data::PickupType::None;
    PickupSource _source = PickupSource::Static;
    int _id = ID_NOT_SET;
    float _minInteractionTime = 0.0f;
    const Data::PickupData* _pickupData = nullptr;
    XZPosition _xzPosition;
    uint32_t _authoritySurfaceLayerMask = 0;
};

}  // namespace Ruvo::Match
