#pragma once
// One row of the backend table "ruvan_level_economy": what an upgrade from this level costs,
// the bonuses of the level in matches and the character-road reward of the level. The one
// record of a level's economy: the account's level economy store holds these rows and the
// player entity keeps a copy of its own level's row.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Match {

struct RuvanLevelEconomy {
    int32_t level = 0;
    int32_t power_required = 0;
    int32_t gem_cost = 0;
    int32_t speed_bonus_pct = 0;
    int32_t health_bonus_pct = 0;
    int32_t damage_bonus_pct = 0;
    int32_t super_bonus_pct = 0;
    std::optional<std::string> reward_type;  // absent in the all-zero row

    QUINDLE_FIELDS(RuvanLevelEconomy, level, power_required, gem_cost, speed_bonus_pct, health_bonus_pct,
                   damage_bonus_pct, super_bonus_pct, reward_type)
};

}  // namespace Ruvo::Match
