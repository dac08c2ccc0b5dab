/*
 * Fills in a pickup's record on the authority and scores it for bots. GetAIWeight reads what
 * Initialize stored together with the searcher's state: pickups to ignore return 0 early, and the
 * rest get a base weight scaled down by the buffs already held.
 */
#include "match/arena/pickups/AuthorityPickup.h"

#include <algorithm>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"

namespace Ruvo::Match {

void AuthorityPickup::Initialize(Data::PickupType type, PickupSource source, int teamId, XZPosition cell,
                                 const Data::PickupData* data, float minInteractionTime, uint32_t surfaceArea) {
    _teamId = teamId;
    _type = type;
    _source = source;
    _xzPosition = cell;
    // The counter is shared by all pickups, so a second Initialize on the same pickup would give
    // it a new id.
    _id = _highestPickupId++;
    _pickupData = data;
    _minInteractionTime = source == PickupSource::Static ? 0.0f : minInteractionTime;
    _authoritySurfaceLayerMask = surfaceArea;
}

float AuthorityPickup::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool forceSameSurfaceLayer) {
    if (forceSameSurfaceLayer && searcher.AuthorityCurrentSurfaceArea() != _authoritySurfaceLayerMask) return 0.0f;
    if (_teamId == searcher.TeamId()) return 0.0f;
    if (_type == Data::PickupType::SupershotCharger1 && searcher.IsSuperChargebarFull()) return 0.0f;
    if (_type == Data::PickupType::Speed1 && searcher.HasSpeedBoost()) return 0.0f;
    float ratio = 1.0f;
    if (!Data::PickupTypes::IsCurrencyPickup(_type)) {
        const int buffs = searcher.BuffPickups();
        // Each buff held takes off a tenth, so 3 buffs give 0.7; the floor keeps 0.1 for ten or
        // more, where the ratio would reach 0.
        if (buffs > 0) ratio = std::max(0.1f, 1.0f - static_cast<float>(std::min(10, buffs)) / 10.0f);
    }
    // The genome's initial weight; the distance curves and the storm share are the bots'
    // weight resolver's (they are not applied here).
    float initial = 0.0f;
    const IBotBrain* brain = searcher.BotBrainActivator() ? searcher.BotBrainActivator()->BotBrain() : nullptr;
    // The key needs no brain, while other types score 0 without one. The ratio still applies: 3
    // buffs turn 300 into 210.
    if (_type == Data::PickupType::Key1) {
        initial = 300.0f;
    } else if (brain) {
        const auto& g = brain->Genom().Pickup;
        if (Data::PickupTypes::IsRuvoCoinPickup(_type)) {
            const int worth = _pickupData ? _pickupData->CurrencyValue : 1;
            // The base pays for a worth of 1 and each further unit adds once: worth 5 gives the
            // base plus 4 addons.
            initial = g.CurrencyBaseWeight.Default + g.CurrencyWeightAddonForValue.Default * static_cast<float>(worth - 1);
        } else if (_type == Data::PickupType::Speed1) {
            initial = g.SpeedWeight;
        } else {
            initial = g.DefaultWeight;
        }
    }
    return std::max(0.0f, ratio * initial);
}

glm::vec3 AuthorityPickup::WeightPosition() const { return GetGameObject().GetTransform().Position(); }

}  // namespace Ruvo::Match
