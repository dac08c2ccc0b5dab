/*
 * Builds the default tuning tables used when a configuration brings none. A settings row starts
 * from the member defaults in the header and overrides only what differs for its match type, so
 * changing a default there also changes the rows that do not set that field. Storm rows are
 * written out in full by their own helper.
 */
#include "match/core/config/MatchSettings.h"

namespace Ruvo::Match {

namespace {

// Leaves is_tournament false, so a lookup for a tournament match finds none of the built-in rows.
MatchSettings Row(const char* matchType) {
    MatchSettings s;
    s.match_type = matchType;
    return s;
}

// Sets every field of the struct; damage period and activation delay are the same for all built-in
// storms.
MatchStormSettings Storm(const char* matchType, int damage, int radius, float shrink) {
    MatchStormSettings s;
    s.match_type = matchType;
    s.damage = damage;
    s.initial_radius = radius;
    s.shrink_speed = shrink;
    s.damage_period = 1.0f;
    s.activation_delay = 4.0f;
    return s;
}

}  // namespace

// Returns a fresh vector on each call, so a configuration that starts from it owns its rows and
// can replace them freely.
std::vector<MatchSettings> MatchSettings::BuiltInRows() {
    std::vector<MatchSettings> rows;

    MatchSettings training = Row("training");
    training.respawn_cooldown = 3.0f;
    rows.push_back(training);

    MatchSettings royale = Row("battle_royale");
    royale.total_currency_in_npcs = 100;
    royale.max_currency_to_spawn = 100;
    royale.spawned_currency_value = 5;
    royale.currency_spawn_cooldown = 5.0f;
    rows.push_back(royale);

    MatchSettings coinRush = Row("coin_rush");
    coinRush.winner_currency_bonus = 50;
    coinRush.total_currency_in_npcs = 500;
    rows.push_back(coinRush);

    MatchSettings dungeon = Row("dungeon_royale");
    dungeon.winner_currency_bonus = 50;
    dungeon.total_currency_in_crates = 500;
    dungeon.total_currency_in_npcs = 500;
    rows.push_back(dungeon);

    MatchSettings baseBusters = Row("base_busters");
    baseBusters.initial_currency_in_structure = 100;
    baseBusters.structure_hp = 15000;
    baseBusters.currency_required_for_victory = 300;
    // Equal to the header's default, so this line only has an effect if that default changes.
    baseBusters.player_max_currency_to_drop_when_killed = 0;
    rows.push_back(baseBusters);

    MatchSettings quick = Row("quick_and_dirty");
    quick.currency_required_for_victory = 200;
    quick.total_currency_in_crates = 250;
    quick.respawn_cooldown = 5.0f;
    quick.total_currency_in_npcs = 100;
    quick.crates_hp = 3000;
    quick.fixed_currency_drop_when_killed = 20;
    rows.push_back(quick);

    MatchSettings practice = Row("practice");
    practice.spawned_currency_value = 10;
    practice.currency_spawn_cooldown = 5.0f;
    practice.structure_safe_level_1 = 40;
    practice.structure_safe_level_2 = 60;
    practice.structure_safe_level_3 = 200;
    practice.max_currency_to_spawn = 500;
    practice.currency_required_for_victory = 300;
    practice.crates_hp = 1500;
    practice.structure_hp = 250;
    rows.push_back(practice);

    // Carries nothing but defaults, yet the row is needed: looking up a type without one logs an
    // error.
    rows.push_back(Row("teleport_royale"));
    return rows;
}

// This list need not mirror the settings rows: rooftop_madness appears only here, training only
// above.
std::vector<MatchStormSettings> MatchStormSettings::BuiltInRows() {
    return {
        Storm("battle_royale", 400, 60, 0.5f),
        Storm("coin_rush", 400, 50, 0.4f),
        Storm("rooftop_madness", 400, 50, 0.65f),
        Storm("teleport_royale", 400, 145, 1.5f),
    };
}

}  // namespace Ruvo::Match
