#pragma once
// The records with which authority code asks for pickups, and the values the client half of the
// pickups receives (from the network events, or directly in local play).
#include <glm/vec3.hpp>

#include "match/arena/pickups/PickupTypes.h"

namespace Ruvo::Match {

class Player;

struct CreateMultiplePickupsData {
    Data::PickupType Type = Data::PickupType::RuvoCoin1;
    Data::PickupSource Source = Data::PickupSource::Static;
    int Amount = 0;
    glm::vec3 SpawnPosition{0.0f};
    int TeamId = -1;
    // When set, the whole burst goes to this player at once.
    Player* CollectingPlayer = nullptr;
};

struct CreateSinglePickupData {
    Data::PickupType Type = Data::PickupType::RuvoCoin1;
    Data::PickupSource Source = Data::PickupSource::Static;
    glm::vec3 SpawnPosition{0.0f};
    int TeamId = -1;
    Player* CollectingPlayer = nullptr;
};

// A network entity reference of a player (0: none).
using PlayerEntityRef = unsigned int;

struct CreatePickupsData {
    glm::vec3 Position{0.0f};
    int RandomSeed = 0;
    Data::PickupType TypeId = Data::PickupType::RuvoCoin1;
    Data::PickupSource SourceId = Data::PickupSource::Static;
    int Amount = 0;
    float InteractibleTime = 0.0f;
    bool AreAutoCollected = false;
    PlayerEntityRef AutoCollector = 0;
};

struct AutoCollectAllCurrencyData {
    PlayerEntityRef Collector = 0;
    int CurrencyBefore = 0;
    int CurrencyAfter = 0;
    int CurrencyWinnerBonus = 0;
};

}  // namespace Ruvo::Match
