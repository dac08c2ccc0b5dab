/*
 * Carries one attack from the JSON reply to its users as plain values.
 * BackendAttacksDataStore::LoadData makes a fresh record for each item, lets ReadRow fill it and
 * copies it into the store's map, where GetAttackData finds it. The record checks nothing itself.
 */
#pragma once
// An attack row of the backend table "attacks_data"; the weapon data copies every field into
// the attack's projectile parameters.
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Data {

struct BackendAttacksData {
    // Key of the row in the store's map. Of two rows with the same id the later one is logged and
    // dropped, so the ids must be unique for every row to be reachable.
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
    // The list the JSON reader works from, matched by exact key: a new member must be added here
    // too, and renaming one changes the key it is read from.
    QUINDLE_FIELDS(BackendAttacksData, attack_id, speed, distance, min_delay_between_attacks, volume, rounds,
                   delay_between_rounds, count_per_round, spread_angle, deviation, damage, aoe_damage, aoe_radius,
                   aoe_duration, is_aoe_over_area, dot_damage, dot_duration, linear_damage_ratio_on_zero_distance,
                   life_steal_percent, heal_self_on_attack, heal_friendlies_on_hit, can_pass_through_targets,
                   can_pass_through_destructible_obstacles, deals_damage_to_destructible_obstacles,
                   deals_damage_to_destructible_none_obstacles, max_bounces, bounce_distance_addon, is_artillery,
                   artillery_attack_min_time, super_charge_rate)
};

}  // namespace Ruvo::Data
