#pragma once
// Pickup sources and the pure helpers over pickup types (the per-type records themselves are
// GameData's PickupData, loaded from the "Pickups" resource folder).
#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match::Data {

enum class PickupSource : int {
    Static = 0,
    Player = 1,
    Base = 2,
    Underground = 3,
    Crate = 4,
};

namespace PickupTypes {

bool IsCurrencyPickup(PickupType type);
bool IsRuvoCoinPickup(PickupType type);
bool IsDiamondPickup(PickupType type);
bool IsStatsModifier(PickupType type);
bool IsSpeedBoostPickup(PickupType type);
bool IsSupershotChargerPickup(PickupType type);
bool IsKeyPickup(PickupType type);

// The worth-1 currency type of the current match (diamonds in a tournament match).
PickupType DefaultCurrencyPickup();
// The currency type of a denomination (1, 2, 3, 5, 10, 50, 100, 250); any other value logs an
// error and gives the worth-1 type.
PickupType GetCurrencyPickupTypeByValue(int value);
// As above with the tournament flag given.
PickupType GetCurrencyPickupTypeByValue(int value, bool isTournament);

}  // namespace PickupTypes

// The behaviour of pickups of one non-static source.
struct PickupBehaviourData {
    float InteractableDelayTime = 0.0f;
    float DeviationMin = 0.0f;
    float DeviationAddon = 0.0f;
    float SpawnAnimationDelayTime = 0.0f;
    float SpawnInitialYPos = 0.0f;
    float SpawnAnimationMaxYPos = 0.0f;
    QUINDLE_FIELDS(PickupBehaviourData, InteractableDelayTime, DeviationMin, DeviationAddon, SpawnAnimationDelayTime,
                   SpawnInitialYPos, SpawnAnimationMaxYPos)
};

struct BehaviourProperties {
    float DeviationMin = 0.0f;
    float DeviationAddon = 0.0f;
    float SpawnAnimationDelayTime = 0.0f;
    float SpawnInitialYPos = 0.0f;
    float SpawnAnimationMaxYPos = 0.0f;
};

}  // namespace Ruvo::Match::Data
