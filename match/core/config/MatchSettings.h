#pragma once
// One match type's tuning: a row of the match models' "match_settings_v1" (and of the login
// reply). A new row carries the row defaults below.
#include <string>
#include <vector>

#include "match/core/config/JsonRecord.h"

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
};

template <class V>
void VisitFields(MatchSettings& s, V&& v) {
    v("match_type", s.match_type);
    v("is_tournament", s.is_tournament);
    v("order_in_client", s.order_in_client);
    v("is_auto_unlocked", s.is_auto_unlocked);
    v("max_match_time", s.max_match_time);
    v("total_currency_in_npcs", s.total_currency_in_npcs);
    v("max_currency_to_spawn", s.max_currency_to_spawn);
    v("currency_required_for_victory", s.currency_required_for_victory);
    v("winner_currency_bonus", s.winner_currency_bonus);
    v("crates_hp", s.crates_hp);
    v("structure_hp", s.structure_hp);
    v("structure_safe_level_1", s.structure_safe_level_1);
    v("structure_safe_level_2", s.structure_safe_level_2);
    v("structure_safe_level_3", s.structure_safe_level_3);
    v("initial_currency_in_structure", s.initial_currency_in_structure);
    v("spawned_currency_value", s.spawned_currency_value);
    v("currency_spawn_cooldown", s.currency_spawn_cooldown);
    v("player_max_currency_to_drop_when_killed", s.player_max_currency_to_drop_when_killed);
    v("max_currency_player", s.max_currency_player);
    v("crates_pct", s.crates_pct);
    v("total_currency_in_crates", s.total_currency_in_crates);
    v("respawn_cooldown", s.respawn_cooldown);
    v("fixed_currency_drop_when_killed", s.fixed_currency_drop_when_killed);
    v("player_models_scale", s.player_models_scale);
    v("default_speed_multiplier", s.default_speed_multiplier);
    v("speed_multiplier_when_no_human_players_left", s.speed_multiplier_when_no_human_players_left);
}
RUVO_JSON_RECORD(MatchSettings)

// One row of "match_storm_settings_v1"; a match type without a row has no storm.
struct MatchStormSettings {
    std::string match_type;
    int damage = 0;
    int initial_radius = 0;
    float shrink_speed = 0.0f;
    float damage_period = 0.0f;
    float activation_delay = 0.0f;

    static std::vector<MatchStormSettings> BuiltInRows();
};

template <class V>
void VisitFields(MatchStormSettings& s, V&& v) {
    v("match_type", s.match_type);
    v("damage", s.damage);
    v("initial_radius", s.initial_radius);
    v("shrink_speed", s.shrink_speed);
    v("damage_period", s.damage_period);
    v("activation_delay", s.activation_delay);
}
RUVO_JSON_RECORD(MatchStormSettings)

// The row of "one from match_box_economy_settings": box tokens one box costs.
struct MatchBoxEconomySettings {
    int box_token_cost = 0;
};

template <class V>
void VisitFields(MatchBoxEconomySettings& s, V&& v) {
    v("box_token_cost", s.box_token_cost);
}
RUVO_JSON_RECORD(MatchBoxEconomySettings)

}  // namespace Ruvo::Match
