/*
 * Carries one character row from the JSON reply to the store and to GameData.
 * BackendRuvanDataStore::LoadTable fills it, keeps a copy under ruvan_id and hands it on with a
 * separate NPC flag, as the record does not say which table it came from.
 */
#pragma once
// A character row of the backend tables "ruvans_data" and "npcs_data".
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Data {

struct BackendRuvanData {
    std::string ruvan_id;
    int obsolete_index = 0;
    std::string display_name;
    // Can be false in a stored row: only the client's query for ruvans_data filters on it.
    bool is_enabled = false;
    std::string rarity;
    std::string description;
    float move_speed = 0.0f;
    int sort_order = 0;
    bool can_get_from_box = false;
    int recovery_hp_per_tick = 0;
    float recovery_tick_duration = 0.0f;
    float recovery_delay = 0.0f;
    int max_health = 0;
    bool unlock_for_all = false;
    std::string regular_attack_id;
    std::string super_attack_id;
    bool stay_hidden_when_attacking_in_grass = false;
    float collider_radius = 0.0f;
    int clip_size = 0;
    float reload_time = 0.0f;
    std::string reveal_color;
    float super_charge_rate_from_taking_damage = 0.0f;
    float super_charge_addon_per_sec = 0.0f;
    // Members are matched to JSON keys by these names, so a member left out here is not read from
    // the row.
    QUINDLE_FIELDS(BackendRuvanData, ruvan_id, obsolete_index, display_name, is_enabled, rarity, description,
                   move_speed, sort_order, can_get_from_box, recovery_hp_per_tick, recovery_tick_duration,
                   recovery_delay, max_health, unlock_for_all, regular_attack_id, super_attack_id,
                   stay_hidden_when_attacking_in_grass, collider_radius, clip_size, reload_time, reveal_color,
                   super_charge_rate_from_taking_damage, super_charge_addon_per_sec)
};

}  // namespace Ruvo::Data
