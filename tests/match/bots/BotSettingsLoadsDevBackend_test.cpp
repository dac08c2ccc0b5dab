// The three difficulty queries over their real carriers against the dev backend's tables: the
// client's local-play row over the lobby, the server's row and the pairing-skill row over the
// server link, and a backend without pairing rows.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "foundation/game/ProcessRole.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/core/config/BotSettingsManager.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/support/TempDir.h"

using namespace Ruvo::Match::Bots;

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;

// The loads run against a real dev backend process, and the static settings they fill are compared
// with rows from its tables. On the server side StartServer brings up the backend, switches the
// process to the server role and connects the link, and only then may a test start a load. The
// client side connects through the lobby fixture instead. Both fixtures clear the static settings
// at the end, so that no row is left for the next test.
class ServerLinkBotSettingsTest : public Harlo::Quindle::Testing::BackendFixture {
protected:
    // Empty so that the base's set-up does not run: each test calls StartServer itself and can
    // pass its own table folders before the backend starts.
    void SetUp() override {}
    // Starts the backend (with extra table folders first), connects the server link.
    void StartServer(std::vector<std::string> extra = {}) {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet"};
        for (auto& a : extra) o.extraArgs.push_back(a);
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        // The process role and the query helper's own switch are separate, and both must say
        // server before the link is set up and queries are sent.
        ProcessRole::SetDedicatedServer(true);
        Helper::IsDedicatedServer = [] { return true; };
        Harlo::Quindle::Quindle::InitServerLink();
        auto* link = Harlo::Quindle::Quindle::ServerLink();
        ASSERT_NE(link, nullptr);
        auto connected = link->Connect(backend->LinkUrl(), "bots-link");
        // Settle waits on this connection, so it has to be set before the wait for the connect.
        waitOn = link->Connection()->Io();
        ASSERT_TRUE(Settle(connected));
    }
    void TearDown() override {
        Helper::IsDedicatedServer = [] { return false; };
        ProcessRole::SetDedicatedServer(false);
        BotSettingsManager::DifficultySettings.reset();
        AuthorityPairingSkillSettings::MaxSkillPoints = 0;
    }
};

// Stays in the client role and loads only the difficulty row, so that is all it clears.
class LobbyBotSettingsTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void TearDown() override { BotSettingsManager::DifficultySettings.reset(); }
};

}  // namespace

TEST_F(ServerLinkBotSettingsTest, TheServerLoadsItsDifficultyAndPairingRowsOverTheLink) {
    StartServer();
    auto difficulty = BotSettingsManager::LoadDifficultySettings();
    auto pairing = AuthorityPairingSkillSettings::LoadSettings();
    ASSERT_TRUE(Settle(difficulty));
    ASSERT_TRUE(Settle(pairing));
    // Settle is also satisfied by a rejection, so success needs its own check.
    ASSERT_TRUE(difficulty.IsResolved()) << Engine::ErrorMessage(difficulty.GetError());
    ASSERT_TRUE(pairing.IsResolved()) << Engine::ErrorMessage(pairing.GetError());
    ASSERT_TRUE(BotSettingsManager::DifficultySettings.has_value());
    // The cap tells the rows apart: 2000 in the server's row, 300 in the local-play row.
    EXPECT_EQ(BotSettingsManager::DifficultySettings->stars_cap, 2000);
    EXPECT_EQ(BotSettingsManager::DifficultySettings->attack_frequency_ticks_base, 4);
    EXPECT_EQ(AuthorityPairingSkillSettings::MaxSkillPoints, 1000);
    std::vector<std::string> queries;
    for (const auto& entry : backend->Received("gql", "link")) queries.push_back(DecodePayload(entry["args"][0])["q"]);
    // Both loads were started before either was settled, and the list shows them in the order of
    // the calls.
    EXPECT_EQ(queries, (std::vector<std::string>{"one from server_bot_difficulty_settings", "pairing_skill_settings"}));
}

TEST_F(ServerLinkBotSettingsTest, NoPairingRowsStopsTheLoadWithItsMessage) {
    Engine::Testing::TempDir tables;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the backend reads it.
    std::ofstream(tables.Str() + "/pairing_skill_settings.json") << "[]";
    // The folder with the empty table comes first and so takes precedence; the other tables still
    // come from the regular folder.
    StartServer({"--tables", tables.Str(), "--tables", std::string(RUVO_SOURCE_DIR) + "/devbackend/tables"});
    auto pairing = AuthorityPairingSkillSettings::LoadSettings();
    ASSERT_TRUE(Settle(pairing));
    ASSERT_TRUE(pairing.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(pairing.GetError()), "Pairing skills settings cannot be loaded");
    EXPECT_EQ(AuthorityPairingSkillSettings::MaxSkillPoints, 0);
}

TEST_F(LobbyBotSettingsTest, TheClientLoadsTheLocalPlayRowOverTheLobby) {
    ConnectAndAuthenticate();
    auto difficulty = BotSettingsManager::LoadDifficultySettings();
    ASSERT_TRUE(Until([&] { return !difficulty.IsPending(); }));
    ASSERT_TRUE(difficulty.IsResolved()) << Engine::ErrorMessage(difficulty.GetError());
    EXPECT_EQ(BotSettingsManager::DifficultySettings->stars_cap, 300);
    EXPECT_FLOAT_EQ(BotSettingsManager::DifficultySettings->human_player_replacement_difficulty, 0.5f);
    bool sent = false;
    // Looks for the query among all that was received, since the lobby session may have sent
    // others.
    for (const auto& entry : backend->Received("gql"))
        sent = sent || DecodePayload(entry["args"][0])["q"] == "one from local_play_bot_difficulty_settings";
    EXPECT_TRUE(sent);
}
