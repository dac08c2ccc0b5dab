#pragma once
// The records the pickup halves share: sources, the cell key, behaviour of a source, the
// requests other parts make, the values handed to the client half, and the currency rules.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match {

class IBotPlayer;

enum class PickupSource : int { Static = 0, Player = 1, Base = 2, Underground = 3, Crate = 4 };

const char* PickupSourceName(PickupSource source);

struct XZPosition {
    int16_t X = 0;
    int16_t Z = 0;
    bool operator==(const XZPosition&) const = default;
};

struct PickupBehaviourData {
    PickupSource Source = PickupSource::Player;
    float InteractableDelayTime = 0.0f;
    float DeviationMin = 0.0f;
    float DeviationAddon = 0.0f;
    float SpawnAnimationDelayTime = 0.0f;
    float SpawnInitialYPos = 0.0f;
    float SpawnAnimationMaxYPos = 0.0f;
};

struct CurrencySettings {
    float SpawnCooldown = 0.0f;
    int SpawnedValue = 0;
    int RequiredForVictory = 0;
    int MaxToSpawn = 0;
    int MaxToDropWhenKilled = 0;
    int MaxPerPlayer = 300;
    int TotalInCrates = 100;
    int FixedDropWhenKilled = 0;
    int WinnerCurrencyBonus = 0;
};

struct CreateMultiplePickupsData {
    Data::PickupType Type = Data::PickupType::RuvoCoin1;
    PickupSource Source = PickupSource::Static;
    int Amount = 0;
    glm::vec3 SpawnPosition{0.0f};
    int TeamId = -1;
    IBotPlayer* CollectingPlayer = nullptr;
};

struct CreateSinglePickupData {
    Data::PickupType Type = Data::PickupType::RuvoCoin1;
    PickupSource Source = PickupSource::Static;
    glm::vec3 SpawnPosition{0.0f};
    int TeamId = -1;
    IBotPlayer* CollectingPlayer = nullptr;
};

// A burst as the client half replays it. AutoCollectorId is the collector's network entity
// id (0: none).
struct CreatePickupsData {
    glm::vec3 Position{0.0f};
    int RandomSeed = 0;
    Data::PickupType TypeId = Data::PickupType::RuvoCoin1;
    PickupSource SourceId = PickupSource::Static;
    int Amount = 0;
    float InteractibleTime = 0.0f;
    bool AreAutoCollected = false;
    uint64_t AutoCollectorId = 0;
};

struct AutoCollectAllCurrencyData {
    uint64_t CollectorId = 0;
    int CurrencyBefore = 0;
    int CurrencyAfter = 0;
    int CurrencyWinnerBonus = 0;
};

struct PickupTypes {
    static bool IsCurrencyPickup(Data::PickupType t) {
        const int v = static_cast<int>(t);
        return (v >= 0 && v <= 7) || (v >= 12 && v <= 19);
    }
    static bool IsRuvoCoinPickup(Data::PickupType t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 7; }
    static bool IsDiamondPickup(Data::PickupType t) { return static_cast<int>(t) >= 12 && static_cast<int>(t) <= 19; }
    // 1, 2, 3, 5, 10, 50, 100, 250 to their coin (diamond) type; any other value logs
    // "No pickup type for ruvo coin of value " and gives the worth-1 type.
    static Data::PickupType GetCurrencyPickupTypeByValue(int value, bool isTournament);
    static Data::PickupType DefaultCurrencyPickup(bool isTournament) {
        return isTournament ? Data::PickupType::Diamond1 : Data::PickupType::RuvoCoin1;
    }
};

}  // namespace Ruvo::Match
