/*
 * Feeds JSON match configurations to the validator and checks its verdict: a refusal with its
 * reason, or acceptance with at most one warning. The two table tests build most texts with
 * Players and Config, pass the facts known about the match type, and look for a part of the
 * message, so the wording around it may change. The last test checks that secrets are stripped
 * from the text meant for the log.
 */
#include "match/core/config/MatchConfigValidator.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ruvo::Match;

namespace {

// Builds the players array. Only the second player takes teamOf2nd, the others are on team 0:
// Players(2, 9) gives p0 on team 0 with secret-0 and p1 on team 9 with secret-1. With sameSecret
// the secrets are all "dup" while the ids stay distinct, so the duplicate secret is the one fault
// in the text. A count of 0 gives an empty array.
std::string Players(int count, int teamOf2nd = 1, bool sameSecret = false) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        const int team = i == 1 ? teamOf2nd : 0;
        const std::string secret = sameSecret ? "dup" : "secret-" + std::to_string(i);
        out += R"({"id":"p)" + std::to_string(i) + R"(","secret":")" + secret + R"(","team_id":)" +
               std::to_string(team) + "}";
    }
    return out + "]";
}

// Joins the parts into one object without checking them, so playerCount can disagree with the
// array on purpose. The extra text lands between the players and the closing brace and must
// therefore start with its own comma.
std::string Config(const std::string& type, int maxPlayers, const std::string& players, int playerCount,
                   const std::string& extra = "") {
    return R"({"match_type":")" + type + R"(","max_players":)" + std::to_string(maxPlayers) + R"(,"player_count":)" +
           std::to_string(playerCount) + R"(,"players":)" + players + extra + "}";
}

// The flag says whether the match type is played in teams, the number how many teams there are. In
// solo matches the number does not limit team ids, as the accepted team 9 below shows.
const MatchTypeFacts kSolo{false, 2};
const MatchTypeFacts kTeams{true, 2};
const MatchTypeFacts kTerritory{true, 4};

}  // namespace

// Each row holds one fault in an otherwise plausible configuration. Messages count players from 1,
// so the player at index 1 is "player 2 (p1)", whereas team ids count from 0: with two teams 0 and
// 1 are valid, and both 2 and -1 are refused. Missing ids count as equal, so two humans without
// one are refused as a repeat.
TEST(MatchConfigValidator, RefusesWhatWouldCrashOrCorruptTheMatch) {
    struct Case {
        const char* name;
        std::string text;
        // Empty facts mean that the match type was not found. Together with typesLoaded true this
        // is an unknown type and refused; the next test passes the same "chess" text with false
        // and expects it to be accepted without a warning.
        std::optional<MatchTypeFacts> facts;
        bool typesLoaded;
        std::string refusal;  // part of the reason
    } cases[] = {
        {"not JSON", "{", kSolo, true, "cannot be read"},
        {"wrong type", R"({"match_type":"battle_royale","players":{"id":"x"}})", kSolo, true, "Path 'players'"},
        {"no match type", Config("", 4, Players(1), 1), kSolo, true, "no match type"},
        {"unknown match type", Config("chess", 4, Players(1), 1), std::nullopt, true, "unknown match type chess"},
        {"more slots than player ids", Config("battle_royale", 64, Players(1), 1), kSolo, true,
         "exceeds the 63 player ids"},
        {"duplicate secrets", Config("battle_royale", 4, Players(3, 1, true), 3), kSolo, true,
         "player 2 (p1) repeats another player's secret"},
        {"repeated ids", Config("battle_royale", 4,
                                R"([{"id":"acc-1","secret":"s-1"},{"id":"acc-2","secret":"s-2"},)"
                                R"({"id":"acc-1","secret":"s-3"}])", 3), kSolo, true,
         "player 3 repeats another player's id acc-1"},
        {"two humans without an id", Config("battle_royale", 4, R"([{"secret":"s-1"},{"secret":"s-2"}])", 2), kSolo,
         true, "player 2 repeats another player's id"},
        {"team id above the teams", Config("base_busters", 6, Players(2, 2), 2), kTeams, true,
         "team id 2 of player 2 (p1) is outside the 2 teams"},
        {"negative team id", Config("base_busters", 6, Players(2, -1), 2), kTeams, true, "team id -1 of player 2"},
    };
    for (const auto& c : cases) {
        const auto verdict = MatchConfigValidator::Check(c.text, c.facts, c.typesLoaded);
        EXPECT_FALSE(verdict.Accepted()) << c.name;
        EXPECT_NE(verdict.refusal.find(c.refusal), std::string::npos) << c.name << ": " << verdict.refusal;
    }
}

// Odd but playable values must not stop a match. The victory limits depend on the match type: 1500
// is above the 1000 a base_busters team can hold, and 600 is already too much in
// territory_control, where the limit is 500. Team 3 is fine there because four teams make 0 to 3
// valid.
TEST(MatchConfigValidator, AcceptsPlayableConfigurationsWithWarningsForOddValues) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<MatchTypeFacts> facts;
        bool typesLoaded;
        std::string warning;  // empty: no warning
    } cases[] = {
        {"plain", Config("battle_royale", 6, Players(2), 2), kSolo, true, ""},
        {"local play: no player count", Config("training", 1, Players(1), 0), kSolo, true,
         "player_count 0 disagrees with the 1 configured players"},
        {"more humans than slots", Config("battle_royale", 1, Players(2), 2), kSolo, true, "only 1 slots"},
        {"team ids are ignored in solo matches", Config("battle_royale", 6, Players(2, 9), 2), kSolo, true, ""},
        {"four teams in territory control", Config("territory_control", 8, Players(2, 3), 2), kTerritory, true, ""},
        {"negative layout seed", Config("battle_royale", 6, Players(2), 2, R"(,"match_attributes":{"layout_seed":-7})"),
         kSolo, true, ""},
        {"no match types known yet", Config("chess", 4, Players(1), 1), std::nullopt, false, ""},
        {"unreachable victory",
         Config(
             "base_busters", 6, Players(2), 2,
             R"(,"models":{"match_settings_v1":[{"match_type":"base_busters","currency_required_for_victory":1500}]})"),
         kTeams, true, "currency_required_for_victory 1500 is unreachable: a team holds at most 1000"},
        {"unreachable territory score",
         Config(
             "territory_control", 8, Players(2), 2,
             R"(,"models":{"match_settings_v1":[{"match_type":"territory_control","currency_required_for_victory":600}]})"),
         kTerritory, true, "a team holds at most 500"},
    };
    for (const auto& c : cases) {
        const auto verdict = MatchConfigValidator::Check(c.text, c.facts, c.typesLoaded);
        EXPECT_TRUE(verdict.Accepted()) << c.name << ": " << verdict.refusal;
        if (c.warning.empty()) {
            EXPECT_TRUE(verdict.warnings.empty())
                << c.name << ": " << (verdict.warnings.empty() ? "" : verdict.warnings[0]);
        } else {
            // Exactly one warning is required, so an additional one about another value fails the
            // row; the assertion also protects the access to the first element below.
            ASSERT_EQ(verdict.warnings.size(), 1u) << c.name;
            EXPECT_NE(verdict.warnings[0].find(c.warning), std::string::npos) << c.name << ": " << verdict.warnings[0];
        }
    }
}

TEST(MatchConfigValidator, TheLoggedTextLeavesOutEverySecret) {
    // The secrets sit at three depths, inside a player, inside that player's metadata and at the
    // top level, so removing them from the players alone would not be enough.
    const std::string text =
        R"({"match_type":"x","players":[{"id":"a","secret":"s3cr3t","metadata":{"secret":"deep"}}],"secret":"top"})";
    const std::string logged = MatchConfigValidator::WithoutSecrets(text);
    EXPECT_EQ(logged.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(logged.find("deep"), std::string::npos);
    EXPECT_EQ(logged.find("top"), std::string::npos);
    // The rest of the text must survive, or an empty result would pass the checks above. The
    // search also relies on compact output with no space after the colon.
    EXPECT_NE(logged.find("\"id\":\"a\""), std::string::npos);
    // A text that is not JSON is not shown at all.
    EXPECT_EQ(MatchConfigValidator::WithoutSecrets(R"({"secret":"abc)"), "<not JSON, 14 characters>");
}
