/*
 * Feeds JSON text to AbstractMatchConfig::Parse and checks what the parsed configuration answers.
 * The cases run from a document without models, through missing rows and partly given tables, to
 * input that must be refused. Lookups by match type, tournament flag or secret fall back to row
 * defaults, or to null for an unknown secret. The last test closes the circle by parsing what
 * ToJson wrote. Each test parses its own configuration, so none depends on another having run.
 */
#include "match/core/config/AbstractMatchConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Ruvo::Match;

namespace {

// Has no "models" key, which is what lets the first tests see the built-in tables. The keys
// "unknown_key" and "something_else" are there to be skipped without failing the parse. Only the
// first player has levels and metadata; the others leave those to their defaults.
const char* kThreePlayers = R"({
  "seed": 11, "match_type": "coin_rush", "player_count": 3, "max_players": 6,
  "match_attributes": {"layout_seed": 7}, "match_metadata": {"is_tournament": false},
  "players": [
    {"id": "a", "secret": "s-a", "name": "Ann", "team_id": 0, "ruvan_levels": [{"name": "Blaze", "level": 4}],
     "metadata": {"ruvan": "blaze", "skin_id": "blaze_red", "tournament_id": ""}},
    {"id": "b", "secret": "s-b", "name": "Bob", "team_id": 1},
    {"id": "c", "secret": "s-c", "name": "Cid", "team_id": 1, "unknown_key": 5}
  ],
  "something_else": {"ignored": true}
})";

}  // namespace

TEST(AbstractMatchConfig, WithoutModelsTheBuiltInTablesApply) {
    const auto config = AbstractMatchConfig::Parse(kThreePlayers);
    EXPECT_EQ(config.ToString(), "DedicatedServerConfig(players=3)");
    EXPECT_EQ(config.match_attributes.layout_seed, 7);

    ASSERT_TRUE(config.HasStorm("coin_rush"));
    const MatchStormSettings storm = config.GetStormSettings("coin_rush");
    EXPECT_EQ(storm.initial_radius, 50);
    EXPECT_EQ(storm.damage, 400);
    EXPECT_FLOAT_EQ(storm.damage_period, 1.0f);
    EXPECT_FLOAT_EQ(storm.shrink_speed, 0.4f);

    const MatchSettings coinRush = config.GetMatchSettings("coin_rush", false);
    EXPECT_EQ(coinRush.winner_currency_bonus, 50);
    EXPECT_EQ(coinRush.total_currency_in_npcs, 500);
    EXPECT_EQ(coinRush.max_match_time, 1000);  // a row default

    EXPECT_EQ(config.models.match_settings_v1.size(), 8u);
    EXPECT_EQ(config.models.match_storm_settings_v1.size(), 4u);
    const auto& tokens = config.models.box_token_rewards_coin_rush_v1;
    // An ASSERT, because the checks below index up to row 49 and must not run on a shorter table.
    // Ranks count from 1, so row 49 is rank 50.
    ASSERT_EQ(tokens.size(), 50u);
    EXPECT_EQ(tokens[0].box_tokens, 25);
    EXPECT_EQ(tokens[1].box_tokens, 24);
    EXPECT_EQ(tokens[2].box_tokens, 24);
    EXPECT_EQ(tokens[49].rank, 50);
    EXPECT_EQ(tokens[49].box_tokens, 0);
    EXPECT_FALSE(config.models.team_respawn_rewards_v1.has_value());
}

TEST(AbstractMatchConfig, AMissingRowLogsAndAnswersTheRowDefaults) {
    const auto config = AbstractMatchConfig::Parse(kThreePlayers);
    // Must exist before the lookups, as it can only hold what is logged while it lives.
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(config.HasStorm("territory_control"));
    const MatchSettings territory = config.GetMatchSettings("territory_control", false);
    // The answered row carries the match type that was asked for, although no such row exists; the
    // other fields are defaults.
    EXPECT_EQ(territory.match_type, "territory_control");
    EXPECT_EQ(territory.crates_hp, 1500);
    EXPECT_FLOAT_EQ(territory.respawn_cooldown, 5.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Match setting for match type territory_control is tournament False not found!"));

    // The result is dropped on purpose: only the log line matters, which shows that the tournament
    // flag is part of the lookup.
    config.GetMatchSettings("base_busters", true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Match setting for match type base_busters is tournament True not found!"));
}

TEST(AbstractMatchConfig, ModelsKeepTheBuiltInTablesTheyLeaveOut) {
    const auto config = AbstractMatchConfig::Parse(
        R"({"match_type":"battle_royale","models":{"match_settings_v1":[{"match_type":"battle_royale","max_match_time":90}]}})");
    // A given table replaces the built-in one whole, so one row is left instead of eight, while
    // the storm table, which is not mentioned, keeps its four.
    ASSERT_EQ(config.models.match_settings_v1.size(), 1u);
    EXPECT_EQ(config.GetMatchSettings("battle_royale", false).max_match_time, 90);
    // The given row says nothing of crates_pct, so 100 is the row default filled in for that field
    // alone.
    EXPECT_EQ(config.GetMatchSettings("battle_royale", false).crates_pct, 100);
    EXPECT_EQ(config.models.match_storm_settings_v1.size(), 4u);
    EXPECT_EQ(config.GetStormSettings("battle_royale").initial_radius, 60);

    // An empty table given is empty: no storm at all.
    const auto noStorms = AbstractMatchConfig::Parse(R"({"models":{"match_storm_settings_v1":[]}})");
    EXPECT_FALSE(noStorms.HasStorm("coin_rush"));
}

TEST(AbstractMatchConfig, PlayersAreFoundBySecretAndLevelsIgnoreLetterCase) {
    const auto config = AbstractMatchConfig::Parse(kThreePlayers);
    const auto* ann = config.GetMatchPlayerAssignmentDataBySecret("s-a");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->metadata.skin_id, "blaze_red");
    EXPECT_EQ(ann->GetRuvanLevel("BLAZE"), 4);
    // A name without a stored level answers 1, not 0.
    EXPECT_EQ(ann->GetRuvanLevel("frost"), 1);
    EXPECT_EQ(config.GetMatchPlayerAssignmentDataBySecret("nobody"), nullptr);
}

// The error text has to hold the path to the bad value, with the array index where there is one.
// The number 3000000000 is whole but lies above 2147483647, the largest 32-bit signed value.
TEST(AbstractMatchConfig, WrongTypesFailNamingTheKey) {
    struct Case {
        const char* text;
        const char* names;
    } cases[] = {
        {R"({"max_players": "six"})", "max_players"},
        {R"({"players": [{"team_id": 1.5}]})", "players[0].team_id"},
        {R"({"match_attributes": {"layout_seed": 3000000000}})", "match_attributes.layout_seed"},
        {R"({"models": {"match_settings_v1": {"match_type": "x"}}})", "models.match_settings_v1"},
        {R"([1, 2])", "to type 'object'"},
        {R"(not json)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        try {
            AbstractMatchConfig::Parse(c.text);
            ADD_FAILURE() << c.text << " parsed";
        } catch (const Harlo::Quindle::Utils::JsonRecordError& e) {
            // Looks for the name as a part of the message, so the wording around it may change
            // freely.
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
    // Nulls read as absent; integral floats are whole numbers.
    const auto lenient = AbstractMatchConfig::Parse(R"({"match_type": null, "max_players": 4.0})");
    EXPECT_EQ(lenient.match_type, "");
    EXPECT_EQ(lenient.max_players, 4);
}

TEST(AbstractMatchConfig, TheWrittenDocumentReadsBackTheSame) {
    AbstractMatchConfig config = AbstractMatchConfig::Parse(kThreePlayers);
    config.models.royale_xp_reward_v1 = NumericSingleObject{12};
    const AbstractMatchConfig again = AbstractMatchConfig::Parse(config.ToJson());
    // Comparing two written texts would miss a field that ToJson leaves out both times, so players
    // and the reward are also checked directly.
    EXPECT_EQ(again.ToJson(), config.ToJson());
    EXPECT_EQ(again.players.size(), 3u);
    EXPECT_EQ(again.models.royale_xp_reward_v1->value, 12);
}
