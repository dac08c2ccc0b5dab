/*
 * Turns a match type id into the field of the same name by exact comparisons. A known id whose key
 * was missing in the reply gives 0, an id without a field gives no value, so callers can tell the
 * two apart.
 */
#include "meta/account/AccountResources.h"

namespace Ruvo::Account {

std::optional<int> MatchTypes::Get(const std::string& id) const {
    if (id == "rooftop_madness") return rooftop_madness;
    if (id == "battle_royale") return battle_royale;
    if (id == "grab_time") return grab_time;
    if (id == "practice") return practice;
    if (id == "base_busters") return base_busters;
    if (id == "teleport_royale") return teleport_royale;
    if (id == "coin_rush") return coin_rush;
    if (id == "territory_control") return territory_control;
    if (id == "generated_royale") return generated_royale;
    if (id == "quick_and_dirty") return quick_and_dirty;
    if (id == "dungeon_royale") return dungeon_royale;
    return std::nullopt;
}

}  // namespace Ruvo::Account
