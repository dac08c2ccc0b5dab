/*
 * Keeps the bot tuning as one static row that is reached without an instance. The loader only
 * starts the request: the row is filled by the reply handler, so code that needs it has to wait
 * for the returned promise. Both queries decode into the same record type, whose field table ties
 * the member names to the keys of the row. Nothing holds back a second load while one is pending,
 * so the reply handled last decides the final row.
 */
#pragma once
// The bots' difficulty row from the backend: "one from server_bot_difficulty_settings" on the
// dedicated server (over the server link), "one from local_play_bot_difficulty_settings" on the
// client (over the lobby). Loaded once at start-up; a new load replaces it. Main thread only.
#include <optional>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/Promise.h"

namespace Ruvo::Match::Bots {

class BotSettingsManager {
public:
    // The two queries read different tables into one struct, so a column has to exist in both
    // tables to reach both the server and local play.
    static constexpr const char* ServerQuery = "one from server_bot_difficulty_settings";
    static constexpr const char* LocalPlayQuery = "one from local_play_bot_difficulty_settings";

    // The initialisers matter: a key absent from the row leaves its field at 0, so a reader cannot
    // tell a sent 0 from a value that was not sent.
    struct BotDifficultySettings : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
        int matches_with_ruvan_cap = 0;
        int stars_cap = 0;
        int match_type_victory_cap = 0;
        int daily_match_passes_used_cap = 0;
        float ruvan_match_count_factor = 0;
        float stars_factor = 0;
        float match_passes_factor = 0;
        float match_type_victories_factor = 0;
        float miss_aim_base_distance_to_target = 0;
        float miss_aim_distance_max_deviation = 0;
        // A whole number, unlike the float distances above, so it cannot hold a fraction.
        int miss_aim_angle_max_deviation = 0;
        // Minimum and maximum are kept as received; the struct does not order them.
        float navigator_check_enemies_chance_min = 0;
        float navigator_check_enemies_chance_max = 0;
        int attack_frequency_ticks_base = 0;
        int attack_frequency_ticks_addon = 0;
        float evade_attack_max_chance = 0;
        float human_player_replacement_difficulty = 0;
        int average_human_stars_required_for_rare_ruvans = 0;
        int average_human_stars_required_for_legendary_ruvans = 0;
        int common_ruvans_chance_weight = 0;
        int rare_ruvans_chance_weight = 0;
        int legendary_ruvans_chance_weight = 0;
        float rare_ruvans_stars_to_chance_multiplier = 0;
        float legendary_ruvans_stars_to_chance_multiplier = 0;
        float tournament_difficulty = 0;
        float tournament_min_difficulty = 0;
        float tournament_max_difficulty = 0;
        int min_local_play_matches_to_enable_supersho_on_human_player = 0;
        float min_hp_ratio_to_attack_human_player = 0;
        int min_local_play_matches_to_ignore_human_player_hp_ratio = 0;

        // A new member has to be added to this list as well, or it keeps its initial 0. The names
        // double as the exact keys, so renaming a member without the column also leaves it at 0.
        QUINDLE_FIELDS_DERIVED(BotDifficultySettings, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse,
                               matches_with_ruvan_cap, stars_cap, match_type_victory_cap, daily_match_passes_used_cap,
                               ruvan_match_count_factor, stars_factor, match_passes_factor,
                               match_type_victories_factor, miss_aim_base_distance_to_target,
                               miss_aim_distance_max_deviation, miss_aim_angle_max_deviation,
                               navigator_check_enemies_chance_min, navigator_check_enemies_chance_max,
                               attack_frequency_ticks_base, attack_frequency_ticks_addon, evade_attack_max_chance,
                               human_player_replacement_difficulty, average_human_stars_required_for_rare_ruvans,
                               average_human_stars_required_for_legendary_ruvans, common_ruvans_chance_weight,
                               rare_ruvans_chance_weight, legendary_ruvans_chance_weight,
                               rare_ruvans_stars_to_chance_multiplier, legendary_ruvans_stars_to_chance_multiplier,
                               tournament_difficulty, tournament_min_difficulty, tournament_max_difficulty,
                               min_local_play_matches_to_enable_supersho_on_human_player,
                               min_hp_ratio_to_attack_human_player,
                               min_local_play_matches_to_ignore_human_player_hp_ratio)
    };

    // Resolves once DifficultySettings holds the reply's first row. An empty reply ("No first
    // item in query results"), an error reply or a failed query rejects; the previous row stays.
    static Engine::Promise<void> LoadDifficultySettings();

    // Empty until the first load succeeds, so test it before dereferencing. Being inline, it is
    // one object for all files that include this header, and no lock guards it.
    static inline std::optional<BotDifficultySettings> DifficultySettings;
};

}  // namespace Ruvo::Match::Bots
