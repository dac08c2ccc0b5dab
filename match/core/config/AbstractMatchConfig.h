#pragma once
// The match configuration document: which match an authority runs. The backend sends it as
// the body of "initialize_game"; the phone writes the same document for local play and for
// debug servers. Parse() reads it under the reading rules of JsonRecord.h; whatever the
// document leaves out keeps the defaults here (the models' tables keep their built-in rows).
#include <optional>
#include <string>
#include <vector>

#include "match/core/config/JsonRecord.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/EconomyRecords.h"

namespace Ruvo::Match {

struct RuvanToLevel {
    std::string name;  // character server id
    int level = 0;
};
template <class V>
void VisitFields(RuvanToLevel& r, V&& v) {
    v("name", r.name);
    v("level", r.level);
}
RUVO_JSON_RECORD(RuvanToLevel)

struct MatchPlayerAssignmentMetaData {
    std::string ruvan;
    std::string skin_id;
    std::string tournament_id;
};
template <class V>
void VisitFields(MatchPlayerAssignmentMetaData& r, V&& v) {
    v("ruvan", r.ruvan);
    v("skin_id", r.skin_id);
    v("tournament_id", r.tournament_id);
}
RUVO_JSON_RECORD(MatchPlayerAssignmentMetaData)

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
};
template <class V>
void VisitFields(MatchPlayerAssignmentData& r, V&& v) {
    v("id", r.id);
    v("secret", r.secret);
    v("name", r.name);
    v("ruvan_levels", r.ruvan_levels);
    v("team_id", r.team_id);
    v("stars", r.stars);
    v("ruvan_match_count", r.ruvan_match_count);
    v("match_victories", r.match_victories);
    v("daily_match_passes_used", r.daily_match_passes_used);
    v("metadata", r.metadata);
}
RUVO_JSON_RECORD(MatchPlayerAssignmentData)

// The arena layout seed.
struct MatchAttributes {
    int layout_seed = 0;
};
template <class V>
void VisitFields(MatchAttributes& r, V&& v) {
    v("layout_seed", r.layout_seed);
}
RUVO_JSON_RECORD(MatchAttributes)

struct MatchMetadata {
    bool is_tournament = false;
};
template <class V>
void VisitFields(MatchMetadata& r, V&& v) {
    v("is_tournament", r.is_tournament);
}
RUVO_JSON_RECORD(MatchMetadata)

struct TeamRespawnRewardsEconomy {
    int winner_box_tokens = 0;
    int winner_stars = 0;
    int winner_xp = 0;
    int loser_box_tokens = 0;
    int loser_stars = 0;
    int loser_xp = 0;
};
template <class V>
void VisitFields(TeamRespawnRewardsEconomy& r, V&& v) {
    v("winner_box_tokens", r.winner_box_tokens);
    v("winner_stars", r.winner_stars);
    v("winner_xp", r.winner_xp);
    v("loser_box_tokens", r.loser_box_tokens);
    v("loser_stars", r.loser_stars);
    v("loser_xp", r.loser_xp);
}
RUVO_JSON_RECORD(TeamRespawnRewardsEconomy)

struct NumericSingleObject {
    int value = 0;
};
template <class V>
void VisitFields(NumericSingleObject& r, V&& v) {
    v("value", r.value);
}
RUVO_JSON_RECORD(NumericSingleObject)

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
};
template <class V>
void VisitFields(ModelsData& r, V&& v) {
    v("match_settings_v1", r.match_settings_v1);
    v("match_storm_settings_v1", r.match_storm_settings_v1);
    v("team_respawn_rewards_v1", r.team_respawn_rewards_v1);
    v("royale_xp_reward_v1", r.royale_xp_reward_v1);
    v("box_token_rewards_quick_n_dirty_v1", r.box_token_rewards_quick_n_dirty_v1);
    v("box_token_rewards_battle_royale_v1", r.box_token_rewards_battle_royale_v1);
    v("box_token_rewards_teleport_royale_v1", r.box_token_rewards_teleport_royale_v1);
    v("box_token_rewards_coin_rush_v1", r.box_token_rewards_coin_rush_v1);
}
RUVO_JSON_RECORD(ModelsData)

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

    // Reads a configuration text; fails with JsonRecordError (a message naming the offending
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
};
template <class V>
void VisitFields(AbstractMatchConfig& r, V&& v) {
    v("seed", r.seed);
    v("match_type", r.match_type);
    v("players", r.players);
    v("player_count", r.player_count);
    v("max_players", r.max_players);
    v("match_attributes", r.match_attributes);
    v("match_metadata", r.match_metadata);
    v("ruvo_coins_drop_economy", r.ruvo_coins_drop_economy);
    v("models", r.models);
}
RUVO_JSON_RECORD(AbstractMatchConfig)

}  // namespace Ruvo::Match
