#pragma once
// The "resources" object of the login reply: balances, progress, box progress per match type,
// the characters' levels, power and unlocks, and the enabled match types. Keys are matched
// exactly; a missing key leaves its field at the default, a missing array stays absent.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Account {

// One int per match type; there is no "training" key.
struct MatchTypes {
    int rooftop_madness = 0;
    int battle_royale = 0;
    int grab_time = 0;
    int practice = 0;
    int base_busters = 0;
    int teleport_royale = 0;
    int coin_rush = 0;
    int territory_control = 0;
    int generated_royale = 0;
    int quick_and_dirty = 0;
    int dungeon_royale = 0;
    QUINDLE_FIELDS(MatchTypes, rooftop_madness, battle_royale, grab_time, practice, base_busters, teleport_royale,
                   coin_rush, territory_control, generated_royale, quick_and_dirty, dungeon_royale)

    // The count of a match type id (its key), or none for "training" or an unknown id.
    std::optional<int> Get(const std::string& matchTypeId) const;
};
struct MatchTokenResources : MatchTypes {};
struct MatchBoxResources : MatchTypes {};

struct RuvanToPower {
    std::string name;
    int power = 0;
    QUINDLE_FIELDS(RuvanToPower, name, power)
};

struct RuvanToLevel {
    std::string name;
    int level = 0;
    QUINDLE_FIELDS(RuvanToLevel, name, level)
};

struct MatchVictoryCount {
    std::string name;
    int count = 0;
    QUINDLE_FIELDS(MatchVictoryCount, name, count)
};

struct AccountResources {
    int xp = 0;
    int stars = 0;
    int ruvo_coins = 0;
    int highest_stars = 0;
    int highest_ruvo_coins = 0;
    int big_boxes = 0;
    int golden_tokens = 0;
    int gems = 0;
    int premium = 0;
    bool is_goldpass_active = false;
    int tickets = 0;
    MatchTokenResources match_tokens;
    MatchBoxResources match_boxes;
    std::optional<std::vector<RuvanToPower>> ruvan_power;
    std::optional<std::vector<RuvanToLevel>> ruvan_levels;
    std::optional<std::vector<std::string>> unlocked_ruvans;
    std::optional<std::vector<std::string>> enabled_match_types;
    std::optional<std::vector<MatchVictoryCount>> match_victories;
    QUINDLE_FIELDS(AccountResources, xp, stars, ruvo_coins, highest_stars, highest_ruvo_coins, big_boxes,
                   golden_tokens, gems, premium, is_goldpass_active, tickets, match_tokens, match_boxes, ruvan_power,
                   ruvan_levels, unlocked_ruvans, enabled_match_types, match_victories)
};

}  // namespace Ruvo::Account
