#pragma once
// A character row of the backend tables "ruvans_data" and "npcs_data".
#include <string>

#include "match/core/config/JsonRecord.h"

namespace Ruvo::Data {

struct BackendRuvanData {
    std::string ruvan_id;
    int obsolete_index = 0;
    std::string display_name;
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
};

template <class V>
void VisitFields(BackendRuvanData& r, V&& v) {
    v("ruvan_id", r.ruvan_id);
    v("obsolete_index", r.obsolete_index);
    v("display_name", r.display_name);
    v("is_enabled", r.is_enabled);
    v("rarity", r.rarity);
    v("description", r.description);
    v("move_speed", r.move_speed);
    v("sort_order", r.sort_order);
    v("can_get_from_box", r.can_get_from_box);
    v("recovery_hp_per_tick", r.recovery_hp_per_tick);
    v("recovery_tick_duration", r.recovery_tick_duration);
    v("recovery_delay", r.recovery_delay);
    v("max_health", r.max_health);
    v("unlock_for_all", r.unlock_for_all);
    v("regular_attack_id", r.regular_attack_id);
    v("super_attack_id", r.super_attack_id);
    v("stay_hidden_when_attacking_in_grass", r.stay_hidden_when_attacking_in_grass);
    v("collider_radius", r.collider_radius);
    v("clip_size", r.clip_size);
    v("reload_time", r.reload_time);
    v("reveal_color", r.reveal_color);
    v("super_charge_rate_from_taking_damage", r.super_charge_rate_from_taking_damage);
    v("super_charge_addon_per_sec", r.super_charge_addon_per_sec);
}
RUVO_JSON_RECORD(BackendRuvanData)

}  // namespace Ruvo::Data
