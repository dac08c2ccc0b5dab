#pragma once
// What the pickup halves add to the shared pickup records: the per-source behaviour cell of
// the manager's list, and the authority's requests with the collector as the arena's logic
// sees players (IBotPlayer).
#include <glm/vec3.hpp>

#include "match/arena/pickups/CurrencySettings.h"
#include "match/arena/pickups/PickupRequests.h"
#include "match/arena/pickups/PickupTypes.h"
#include "match/arena/pickups/XZPosition.h"

namespace Ruvo::Match {

class IBotPlayer;

using Data::PickupSource;

const char* PickupSourceName(PickupSource source);

struct BehaviourCell {
    PickupSource Sorce = PickupSource::Player;
    Data::PickupBehaviourData Data;
};

struct PickupBurstRequest {
    Data::PickupType Type = Data::PickupType::RuvoCoin1;
    PickupSource Source = PickupSource::Static;
    int Amount = 0;
    glm::vec3 SpawnPosition{0.0f};
    int TeamId = -1;
    IBotPlayer* CollectingPlayer = nullptr;
};

}  // namespace Ruvo::Match
