#pragma once
// One match type's tuning: a row of the match models' "match_settings_v1" (and of the login
// reply). A new row carries the row defaults below.
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Match {

struct MatchSettings {
    std::string match_type;
    bool is_tournament = false;
    int order_in_client = 0;
    bool is_auto_unlocked = false;
    int max_match_time = 1000;
    int total_currency_in_npcs = 0;
    int max_currency_to_spawn = 0;
    int currency_required_for_victory = 0;
    int winner_currency_bonus = 0;
    int crates_hp = 1500;
    int structure_hp = 0;
    int structure_safe_level_1 = 0;
    int structure_safe_level_2 = 0;
    int structure_safe_level_3 = 0;
    int initial_currency_in_structure = 0;
    int spawned_currency_value = 0;
    float currency_spawn_cooldown = 0.0f;
    int player_max_currency_to_drop_when_killed = 0;
    int max_currency_player = 300;
    int crates_pct = 100;
    int total_currency_in_crates = 100;
    float respawn_cooldown = 5.0f;
    int fixed_currency_drop_when_killed = 0;
    float player_models_scale = 1.0f;
    float default_speed_multiplier = 1.0f;
    float speed_multiplier_when_no_human_players_left = 1.0f;

    // The eight built-in rows used when the configuration's models carry none.
    static std::vector<MatchSettings> BuiltInRows();
    QUINDLE_FIELDS(MatchSettings, match_type, is_tournament, order_in_client, is_auto_unlocked, max_match_time,
                   total_currency_in_npcs, max_currency_to_spawn, currency_required_for_victory, winner_currency_bonus,
                   crates_hp, structure_hp, structure_safe_level_1, structure_safe_level_2, structure_safe_level_3,
                   initial_currency_in_structure, spawned_currency_value, currency_spawn_cooldown,
                   player_max_currency_to_drop_when_killed, max_currency_player, crates_pct, total_currency_in_crates,
                   respawn_cooldown, fixed_currency_drop_when_killed, player_models_scale, default_speed_multiplier,
                   speed_multiplier_when_no_human_players_left)
};

// One row of "match_storm_settings_v1"; a match type without a row has no storm.
struct MatchStormSettings {
    std::string match_type;
    int damage = 0;
    int initial_radius = 0;
    float shrink_speed = 0.0f;
    float damage_period = 0.0f;
    float activation_delay = 0.0f;

    static std::vector<MatchStormSettings> BuiltInRows();
    QUINDLE_FIELDS(MatchStormSettings, match_type, damage, initial_radius, shrink_speed, damage_period,
                   activation_delay)
};

// The row of "one from match_box_economy_settings": box tokens one box costs.
struct MatchBoxEconomySettings {
    int box_token_cost = 0;
    QUINDLE_FIELDS(MatchBoxEconomySettings, box_token_cost)
};

}  // namespace Ruvo::Match
