#pragma once
// One character level's economy row as the player entity keeps it (copied by value from the
// account's level economy store by whoever sets up the entity).
#include <cstdint>
#include <string>

namespace Ruvo::Match {

struct RuvanLevelEconomy {
    int32_t level = 0;
    int32_t power_required = 0;
    int32_t gem_cost = 0;
    int32_t speed_bonus_pct = 0;
    int32_t health_bonus_pct = 0;
    int32_t damage_bonus_pct = 0;
    int32_t super_bonus_pct = 0;
    std::string reward_type;
};

}  // namespace Ruvo::Match
