// The bots' settings loads over the real query carrier, answered by a lobby stand-in.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/core/config/BotSettingsManager.h"
#include "tests/match/core/LobbyDouble.h"

using namespace Ruvo::Match::Bots;
using nlohmann::json;

namespace {

// Each load is started first, which leaves its query waiting in the lobby double; the test then
// answers or fails it by name and checks the promise and the static settings. No waiting is
// needed, because the promise is settled by the time the answer call returns. SetUp puts the
// process in the client role and clears the static settings, so a value found afterwards comes
// from the test itself.
class BotSettingsLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessRole::SetDedicatedServer(false);
        BotSettingsManager::DifficultySettings.reset();
        AuthorityPairingSkillSettings::MaxSkillPoints = 0;
    }
    Ruvo::Testing::LobbyDouble lobby;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(BotSettingsLoadsTest, TheClientLoadsTheLocalPlayRowAndKeepsItsFields) {
    auto load = BotSettingsManager::LoadDifficultySettings();
    // Checked before any answer is given: the query goes out within the load call.
    EXPECT_EQ(lobby.queries, std::vector<std::string>{"one from local_play_bot_difficulty_settings"});
    lobby.AnswerRows("one from local_play_bot_difficulty_settings",
                     json::array({{{"stars_cap", 300},
                                   {"stars_factor", 0.02},
                                   {"miss_aim_angle_max_deviation", 20},
                                   {"tournament_difficulty", 1.3},
                                   {"min_local_play_matches_to_ignore_human_player_hp_ratio", 5}}}));
    ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    ASSERT_TRUE(BotSettingsManager::DifficultySettings.has_value());
    const auto& s = *BotSettingsManager::DifficultySettings;
    EXPECT_EQ(s.stars_cap, 300);
    EXPECT_FLOAT_EQ(s.stars_factor, 0.02f);
    EXPECT_EQ(s.miss_aim_angle_max_deviation, 20);
    EXPECT_FLOAT_EQ(s.tournament_difficulty, 1.3f);
    EXPECT_EQ(s.min_local_play_matches_to_ignore_human_player_hp_ratio, 5);
}

TEST_F(BotSettingsLoadsTest, AnEmptyOrErrorReplyOrAFailedQueryRejectsAndKeepsThePreviousRow) {
    BotSettingsManager::BotDifficultySettings previous;
    // A marker value: finding 7 after a rejected load shows that the row was neither cleared nor
    // overwritten.
    previous.stars_cap = 7;
    struct Case {
        const char* name;
        std::function<void(Ruvo::Testing::LobbyDouble&)> answer;
        const char* message;
    };
    const std::string q = "one from local_play_bot_difficulty_settings";
    const std::vector<Case> cases = {
        {"empty", [&](auto& l) { l.AnswerRows(q, json::array()); }, "No first item in query results"},
        {"error", [&](auto& l) { l.Answer(q, {{"items", json::array()}, {"count", 0}, {"error", "no table"}}); },
         "Query \"one from local_play_bot_difficulty_settings\" failed: no table"},
        {"failed", [&](auto& l) { l.Fail(q, "lobby request timed out"); }, "lobby request timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so that one case cannot hide a change made by the one before.
        BotSettingsManager::DifficultySettings = previous;
        auto load = BotSettingsManager::LoadDifficultySettings();
        c.answer(lobby);
        ASSERT_TRUE(load.IsRejected());
        // A search within the text and not an equality, so an error may carry more around the
        // expected words.
        EXPECT_NE(Engine::ErrorMessage(load.GetError()).find(c.message), std::string::npos)
            << Engine::ErrorMessage(load.GetError());
        EXPECT_EQ(BotSettingsManager::DifficultySettings->stars_cap, 7);
    }
}

TEST_F(BotSettingsLoadsTest, PairingSkillsAreTheServersOnly) {
    // On the client the query is not sent and the empty reply cannot be loaded.
    auto load = AuthorityPairingSkillSettings::LoadSettings();
    // The load must fail without asking the lobby; a sent query would leave the promise pending,
    // since nothing here answers it.
    EXPECT_TRUE(lobby.queries.empty());
    ASSERT_TRUE(load.IsRejected());
    // The same message as the server gives for a table without rows.
    EXPECT_EQ(Engine::ErrorMessage(load.GetError()), "Pairing skills settings cannot be loaded");
    EXPECT_EQ(AuthorityPairingSkillSettings::MaxSkillPoints, 0);
}
