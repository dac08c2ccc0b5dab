#pragma once
// An attack row of the backend table "attacks_data"; the weapon data copies every field into
// the attack's projectile parameters.
#include <string>

#include "match/core/config/JsonRecord.h"

namespace Ruvo::Data {

struct BackendAttacksData {
    std::string attack_id;
    float speed = 0.0f;
    float distance = 0.0f;
    float min_delay_between_attacks = 0.0f;
    float volume = 0.0f;
    int rounds = 0;
    float delay_between_rounds = 0.0f;
    int count_per_round = 0;
    int spread_angle = 0;  // degrees
    float deviation = 0.0f;
    int damage = 0;
    int aoe_damage = 0;
    float aoe_radius = 0.0f;
    int aoe_duration = 0;
    bool is_aoe_over_area = false;
    int dot_damage = 0;
    int dot_duration = 0;
    float linear_damage_ratio_on_zero_distance = 0.0f;
    int life_steal_percent = 0;
    int heal_self_on_attack = 0;
    int heal_friendlies_on_hit = 0;
    bool can_pass_through_targets = false;
    bool can_pass_through_destructible_obstacles = false;
    bool deals_damage_to_destructible_obstacles = false;
    bool deals_damage_to_destructible_none_obstacles = false;
    int max_bounces = 0;
    float bounce_distance_addon = 0.0f;
    bool is_artillery = false;
    float artillery_attack_min_time = 0.0f;
    float super_charge_rate = 0.0f;
};

template <class V>
void VisitFields(BackendAttacksData& r, V&& v) {
    v("attack_id", r.attack_id);
    v("speed", r.speed);
    v("distance", r.distance);
    v("min_delay_between_attacks", r.min_delay_between_attacks);
    v("volume", r.volume);
    v("rounds", r.rounds);
    v("delay_between_rounds", r.delay_between_rounds);
    v("count_per_round", r.count_per_round);
    v("spread_angle", r.spread_angle);
    v("deviation", r.deviation);
    v("damage", r.damage);
    v("aoe_damage", r.aoe_damage);
    v("aoe_radius", r.aoe_radius);
    v("aoe_duration", r.aoe_duration);
    v("is_aoe_over_area", r.is_aoe_over_area);
    v("dot_damage", r.dot_damage);
    v("dot_duration", r.dot_duration);
    v("linear_damage_ratio_on_zero_distance", r.linear_damage_ratio_on_zero_distance);
    v("life_steal_percent", r.life_steal_percent);
    v("heal_self_on_attack", r.heal_self_on_attack);
    v("heal_friendlies_on_hit", r.heal_friendlies_on_hit);
    v("can_pass_through_targets", r.can_pass_through_targets);
    v("can_pass_through_destructible_obstacles", r.can_pass_through_destructible_obstacles);
    v("deals_damage_to_destructible_obstacles", r.deals_damage_to_destructible_obstacles);
    v("deals_damage_to_destructible_none_obstacles", r.deals_damage_to_destructible_none_obstacles);
    v("max_bounces", r.max_bounces);
    v("bounce_distance_addon", r.bounce_distance_addon);
    v("is_artillery", r.is_artillery);
    v("artillery_attack_min_time", r.artillery_attack_min_time);
    v("super_charge_rate", r.super_charge_rate);
}
RUVO_JSON_RECORD(BackendAttacksData)

}  // namespace Ruvo::Data
