#pragma once
// The match configuration document: which match an authority runs. The backend sends it as
// the body of "initialize_game"; the phone writes the same document for local play and for
// debug servers. Parse() reads it with the JSON field reflection's exact-key rules (keys
// without a field are ignored, a null reads as empty); whatever the document leaves out keeps
// the defaults here (the models' tables keep their built-in rows).
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/EconomyRecords.h"

namespace Ruvo::Match {

struct RuvanToLevel {
    std::string name;  // character server id
    int level = 0;
    QUINDLE_FIELDS(RuvanToLevel, name, level)
};

struct MatchPlayerAssignmentMetaData {
    std::string ruvan;
    std::string skin_id;
    std::string tournament_id;
    QUINDLE_FIELDS(MatchPlayerAssignmentMetaData, ruvan, skin_id, tournament_id)
};

// One human of the match.
struct MatchPlayerAssignmentData {
    std::string id;
    std::string secret;  // the player's match secret: never logged
    std::string name;
    std::vector<RuvanToLevel> ruvan_levels;
    int team_id = 0;
    int stars = 0;
    int ruvan_match_count = 0;
    int match_victories = 0;
    int daily_match_passes_used = 0;
    MatchPlayerAssignmentMetaData metadata;

    // The level of the first entry whose name equals the id ignoring letter case; 1 when none.
    int GetRuvanLevel(const std::string& ruvanServerId) const;
    QUINDLE_FIELDS(MatchPlayerAssignmentData, id, secret, name, ruvan_levels, team_id, stars, ruvan_match_count,
                   match_victories, daily_match_passes_used, metadata)
};

// The arena layout seed.
struct MatchAttributes {
    int layout_seed = 0;
    QUINDLE_FIELDS(MatchAttributes, layout_seed)
};

struct MatchMetadata {
    bool is_tournament = false;
    QUINDLE_FIELDS(MatchMetadata, is_tournament)
};

struct TeamRespawnRewardsEconomy {
    int winner_box_tokens = 0;
    int winner_stars = 0;
    int winner_xp = 0;
    int loser_box_tokens = 0;
    int loser_stars = 0;
    int loser_xp = 0;
    QUINDLE_FIELDS(TeamRespawnRewardsEconomy, winner_box_tokens, winner_stars, winner_xp, loser_box_tokens, loser_stars,
                   loser_xp)
};

struct NumericSingleObject {
    int value = 0;
    QUINDLE_FIELDS(NumericSingleObject, value)
};

// The per-match-type tuning; every table starts with its built-in rows.
struct ModelsData {
    std::vector<MatchSettings> match_settings_v1 = MatchSettings::BuiltInRows();
    std::vector<MatchStormSettings> match_storm_settings_v1 = MatchStormSettings::BuiltInRows();
    std::optional<TeamRespawnRewardsEconomy> team_respawn_rewards_v1;
    std::optional<NumericSingleObject> royale_xp_reward_v1;
    std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> box_token_rewards_quick_n_dirty_v1 = BuiltInBoxTokenRewards();
    std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> box_token_rewards_battle_royale_v1 = BuiltInBoxTokenRewards();
    std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> box_token_rewards_teleport_royale_v1 = BuiltInBoxTokenRewards();
    std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> box_token_rewards_coin_rush_v1 = BuiltInBoxTokenRewards();

    // Ranks 1 to 50 with 25 - rank / 2 tokens.
    static std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> BuiltInBoxTokenRewards();
    QUINDLE_FIELDS(ModelsData, match_settings_v1, match_storm_settings_v1, team_respawn_rewards_v1, royale_xp_reward_v1,
                   box_token_rewards_quick_n_dirty_v1, box_token_rewards_battle_royale_v1,
                   box_token_rewards_teleport_royale_v1, box_token_rewards_coin_rush_v1)
};

class AbstractMatchConfig {
public:
    int seed = 0;
    std::string match_type;
    std::vector<MatchPlayerAssignmentData> players;
    int player_count = 0;
    int max_players = 0;
    MatchAttributes match_attributes;
    MatchMetadata match_metadata;
    std::vector<::Ruvo::Data::RuvoCoinsDropEconomy> ruvo_coins_drop_economy;
    ModelsData models;

    // Reads a configuration text; fails with Harlo::Quindle::Utils::JsonRecordError (a message naming the offending
    // key) when the text is not a JSON object or a value has the wrong type.
    static AbstractMatchConfig Parse(const std::string& text);
    // The document as JSON (what the phone sends for local play and debug servers).
    std::string ToJson() const;

    // The first player with that secret, or null.
    const MatchPlayerAssignmentData* GetMatchPlayerAssignmentDataBySecret(const std::string& secret) const;
    // The first row for the match type and kind; when there is none, logs an error and answers
    // a row with the row defaults for that match type.
    MatchSettings GetMatchSettings(const std::string& matchType, bool isTournament) const;
    // The first storm row for the match type; a row of zeros without a match type when none.
    MatchStormSettings GetStormSettings(const std::string& matchType) const;
    bool HasStorm(const std::string& matchType) const;
    std::string ToString() const;

public:
    QUINDLE_FIELDS(AbstractMatchConfig, seed, match_type, players, player_count, max_players, match_attributes,
                   match_metadata, ruvo_coins_drop_economy, models)
};

}  // namespace Ruvo::Match
