/*
 * Gives each pickup source a fixed name, and Unknown for a number cast to the enum that matches
 * none of its values.
 */
#include "match/arena/pickups/PickupRecords.h"

namespace Ruvo::Match {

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
