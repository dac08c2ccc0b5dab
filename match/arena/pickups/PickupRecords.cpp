/*
 * Turns a coin value into its pickup type and a pickup source into a fixed name.
 */
#include "match/arena/pickups/PickupRecords.h"

#include <string>

#include "engine/core/Log.h"

namespace Ruvo::Match {

Data::PickupType PickupTypes::GetCurrencyPickupTypeByValue(int value, bool isTournament) {
    static constexpr int Worths[] = {1, 2, 3, 5, 10, 50, 100, 250};
    const int first = isTournament ? static_cast<int>(Data::PickupType::Diamond1) : 0;
    // The table index is the offset from the first type, so the enum must list its worths in this
    // same order: 10 has index 4 and gives the type four after the first.
    for (int i = 0; i < 8; ++i)
        if (Worths[i] == value) return static_cast<Data::PickupType>(first + i);
    // A value outside the table, such as 4, is logged and becomes the worth-1 type.
    Engine::Log::Error("[Pickups] No pickup type for ruvo coin of value " + std::to_string(value));
    return static_cast<Data::PickupType>(first);
}

const char* PickupSourceName(PickupSource source) {
    switch (source) {
        case PickupSource::Static: return "Static";
        case PickupSource::Player: return "Player";
        case PickupSource::Base: return "Base";
        case PickupSource::Underground: return "Underground";
        case PickupSource::Crate: return "Crate";
    }
    return "Unknown";
}

}  // namespace Ruvo::Match
