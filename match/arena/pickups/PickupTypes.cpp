/*
 * Sorts pickup types into groups by their numeric values and maps coin values to types. Coins hold
 * 0 to 7 and diamonds 12 to 19, so renumbering the enum means changing the ranges here as well.
 * The helpers without a tournament flag ask the current match for it.
 */
#include "match/arena/pickups/PickupTypes.h"

#include <string>

#include "engine/core/Log.h"
#include "contracts/match/IMatchManagerArenaQueries.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Data::PickupTypes {

namespace {
int Value(PickupType type) { return static_cast<int>(type); }

// With no match manager, or one that does not implement the arena queries, the cast gives null and
// the match counts as no tournament.
bool CurrentMatchIsTournament() {
    auto* queries = dynamic_cast<const IMatchManagerArenaQueries*>(MatchService::Manager());
    return queries && queries->IsTournamentMatch();
}
}  // namespace

bool IsRuvoCoinPickup(PickupType type) { return Value(type) >= 0 && Value(type) <= 7; }
bool IsDiamondPickup(PickupType type) { return Value(type) >= 12 && Value(type) <= 19; }
bool IsCurrencyPickup(PickupType type) { return IsRuvoCoinPickup(type) || IsDiamondPickup(type); }
// Only the lower bound is tested, so the diamonds from 12 to 19 pass here as well as in
// IsDiamondPickup.
bool IsStatsModifier(PickupType type) { return Value(type) > 7; }
bool IsSpeedBoostPickup(PickupType type) { return type == PickupType::Speed1; }
bool IsSupershotChargerPickup(PickupType type) { return type == PickupType::SupershotCharger1; }
bool IsKeyPickup(PickupType type) { return type == PickupType::Key1; }

PickupType DefaultCurrencyPickup() {
    return CurrentMatchIsTournament() ? PickupType::Diamond1 : PickupType::RuvoCoin1;
}

PickupType GetCurrencyPickupTypeByValue(int value) {
    return GetCurrencyPickupTypeByValue(value, CurrentMatchIsTournament());
}

PickupType GetCurrencyPickupTypeByValue(int value, bool isTournament) {
    static constexpr int Denominations[] = {1, 2, 3, 5, 10, 50, 100, 250};
    const int first = isTournament ? Value(PickupType::Diamond1) : Value(PickupType::RuvoCoin1);
    // Coins and diamonds share one table because both run through the eight worths in the same
    // order: 5 has index 3, so the result lies three after the worth-1 type.
    for (int i = 0; i < 8; ++i)
        if (Denominations[i] == value) return static_cast<PickupType>(first + i);
    Engine::Log::Error("No pickup type for ruvo coin of value " + std::to_string(value));
    return static_cast<PickupType>(first);
}

}  // namespace Ruvo::Match::Data::PickupTypes
