#pragma once
// The part of the login reply the account is built from: identity, the resources block, the
// box cost, the match passes, the default character, the models block and the coin pool
// cycle. Read from the reply's JSON (keys matched exactly; a missing key keeps the default);
// a value of the wrong kind fails with an error naming its key path.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecord.h"
#include "match/core/config/MatchSettings.h"
#include "meta/account/AccountResources.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

// One coin pool of the account: the coins it can still earn in a match type this cycle.
struct AccountMatchRuvoCoinsPool {
    std::string account_id;
    std::string match_type;
    int ruvo_coins = 0;
    QUINDLE_FIELDS(AccountMatchRuvoCoinsPool, account_id, match_type, ruvo_coins)
};

struct MatchRuvoCoinsPoolSize {
    std::string match_type;
    int pool_size = 0;
    QUINDLE_FIELDS(MatchRuvoCoinsPoolSize, match_type, pool_size)
};

struct RuvoCoinPoolTimerData {
    int seconds_to_next = 0;
    int total_cycle_seconds = 0;
    QUINDLE_FIELDS(RuvoCoinPoolTimerData, seconds_to_next, total_cycle_seconds)
};

struct GlobalMatchSettingsV1 {
    float grass_visibility_distance = 0.0f;
    QUINDLE_FIELDS(GlobalMatchSettingsV1, grass_visibility_distance)
};

struct TournamentSettingsV1 {
    int minimum_tournament_ruvan_level = 0;
    int closed_registration_duration_minutes = 0;
    QUINDLE_FIELDS(TournamentSettingsV1, minimum_tournament_ruvan_level, closed_registration_duration_minutes)
};

struct ShopAndRoadSettingsV1 {
    int goldpass_gem_cost = 0;
    QUINDLE_FIELDS(ShopAndRoadSettingsV1, goldpass_gem_cost)
};

struct LocalizedTexts {
    std::string claim_prize_popup;
    std::string hard_prize_disclaimer;
    QUINDLE_FIELDS(LocalizedTexts, claim_prize_popup, hard_prize_disclaimer)
};

// The login reply's "models" block.
struct Models {
    std::vector<MatchRuvoCoinsPoolSize> match_ruvo_coins_pool_size;
    std::vector<AccountMatchRuvoCoinsPool> account_match_ruvo_coins_pool;
    std::vector<Match::MatchSettings> match_settings_v1;
    GlobalMatchSettingsV1 global_match_settings_v1;
    TournamentSettingsV1 tournament_settings_v1;
    ShopAndRoadSettingsV1 shop_and_road_settings_v1;
    LocalizedTexts localized_texts;
    std::vector<RuvanSkinBackendData> ruvan_skins;
    QUINDLE_FIELDS(Models, match_ruvo_coins_pool_size, account_match_ruvo_coins_pool, match_settings_v1,
                   global_match_settings_v1, tournament_settings_v1, shop_and_road_settings_v1, localized_texts,
                   ruvan_skins)
};

struct AccountLoginReply {
    std::string id;
    std::string name;
    std::string public_id;
    std::string address;
    std::string first_name;
    std::string last_name;
    AccountResources resources;
    int big_box_cost = 0;
    int match_passes = 0;
    int match_passes_max = 0;
    int match_passes_to_gain = 0;
    float match_passes_refill_cooldown = 0.0f;
    float match_passes_seconds_left_to_refill = 0.0f;
    std::string default_ruvan;
    Models models;
    RuvoCoinPoolTimerData ruvo_coin_pool_cycle;
    QUINDLE_FIELDS(AccountLoginReply, id, name, public_id, address, first_name, last_name, resources, big_box_cost,
                   match_passes, match_passes_max, match_passes_to_gain, match_passes_refill_cooldown,
                   match_passes_seconds_left_to_refill, default_ruvan, models, ruvo_coin_pool_cycle)

    // The count of the first "resources.match_victories" entry named so; 0 when none.
    int GetMatchVictories(const std::string& matchTypeId) const;

    // Reads the reply; throws Harlo::Quindle::Utils::JsonRecordError naming the key whose value
    // does not fit, or when the reply is no object.
    static AccountLoginReply FromJson(const nlohmann::json& reply);
};

}  // namespace Ruvo::Account
