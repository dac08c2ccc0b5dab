// The ruvo client in a window against the dev backend, played from outside as a person plays
// it: clicks through the terms of use and the content download, to the lobby, and Play into an
// online match on a dedicated server the backend's lobby starts, with bots. What the window
// shows in the lobby and in the match is read back from the display and saved as PNG files
// (build/screenshots/), which the README shows; a key held in the match pulls the movement stick.
// A second case plays a short online match to its end, through the score screen and back to
// the lobby, and compares what the window shows with what the dev backend recorded (its SQLite
// store and the match server's stored results) and with the client's debug lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <sqlite3.h>

#include "tests/app/WindowClientFixture.h"

namespace {

using Ruvo::App::Testing::XDisplayDriver;

class PlayInWindowTest : public Ruvo::App::Testing::WindowClientFixture {
protected:
    bool StartsClientInSetUp() override { return true; }
    void SetUp() override {
        ::setenv("RUVO_LOG_LEVEL", "debug", 1);  // the lobby's and the score screen's shown values
        WindowClientFixture::SetUp();
    }
    void TearDown() override {
        WindowClientFixture::TearDown();
        ::unsetenv("RUVO_LOG_LEVEL");
    }

    // The account records the store holds: account id -> the record's JSON.
    std::map<std::string, nlohmann::json> AccountRecords() const {
        std::map<std::string, nlohmann::json> records;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT account_id, record FROM account_records", -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW)
                    records[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                        nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
        return records;
    }
    // The last value a debug line of the client's gave: the first group of `pattern`, or "".
    std::string LastLogged(const std::string& pattern) {
        client->Poll();
        const std::string out = client->Output();
        std::string last;
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it) last = (*it)[1];
        return last;
    }
    // A number as the counters write it, without its thousands separators.
    static std::string Plain(std::string shown) {
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        return shown;
    }
    // Pixels in the box [x0, x1) x [y0, y1) near `colour`.
    static int CountNear(const XDisplayDriver::Pixels& shot, int x0, int y0, int x1, int y1, std::array<int, 3> colour) {
        int n = 0;
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px)
                if (Near(shot.At(px, py), colour)) ++n;
        return n;
    }

};

TEST_F(PlayInWindowTest, ClicksThroughTheStartToTheLobbyAndPlaysIntoAnOnlineMatch) {
    // A first start: the terms of use wait for their Accept, then the content download for its OK.
    ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0));
    EXPECT_FALSE(Logged(kAfterTerms)) << "the chain waits on the pop-up";
    ASSERT_TRUE(ClickUntil(640, 520, kAfterTerms, 10.0)) << "Accept took no click";
    ASSERT_TRUE(ClickUntil(500, 500, kAfterDownload, 15.0)) << "the download's OK took no click";
    ASSERT_TRUE(Until([&] { return Logged(kLobby); }, 15.0));

    // The lobby: its backdrop over the whole window, the play button in the lower right corner.
    const std::array<int, 3> backdrop{26, 51, 92}, button{242, 184, 31};
    const auto lobby = ShotWhen(1110, 600, button, "lobby.png");
    for (auto [px, py] : {std::pair{20, 200}, std::pair{1260, 700}, std::pair{300, 600}})
        EXPECT_TRUE(Near(lobby.At(px, py), backdrop)) << px << "," << py << ": " << Show(lobby.At(px, py));
    for (auto [px, py] : {std::pair{1000, 590}, std::pair{1220, 670}})
        EXPECT_TRUE(Near(lobby.At(px, py), button)) << px << "," << py << ": " << Show(lobby.At(px, py));
    EXPECT_FALSE(Logged(kPlayed));

    // Play: the lobby asks for a match, the backend starts its server, the client joins it and
    // the match starts after its countdown.
    ASSERT_TRUE(ClickUntil(1110, 630, kPlayed, 10.0)) << "Play took no click";
    ASSERT_TRUE(Until([&] { return Logged(kMatchStarted); }, 30.0));
    EXPECT_TRUE(Logged("ClientConnectToMatchFlow: Local player object found!"));
    EXPECT_EQ(client->Output().find("Netcode: connection to"), std::string::npos) << "no refused connection on the way";

    // The match: the sticks' bases and knobs drawn where the joysticks sit, the lobby gone.
    const std::array<int, 3> base{64, 64, 64}, knob{112, 112, 112};
    const auto match = ShotWhen(200, 550, knob, "match.png");
    for (auto [px, py] : {std::pair{120, 460}, std::pair{1000, 470}})
        EXPECT_TRUE(Near(match.At(px, py), base)) << px << "," << py << ": " << Show(match.At(px, py));
    for (auto [px, py] : {std::pair{200, 550}, std::pair{1075, 550}})
        EXPECT_TRUE(Near(match.At(px, py), knob)) << px << "," << py << ": " << Show(match.At(px, py));
    EXPECT_FALSE(Near(match.At(1110, 600), button)) << "the lobby's play button is gone";

    // W held steers through the movement stick, whose base turns white while it is pulled and
    // goes back once W is released.
    const std::array<int, 3> white{255, 255, 255};
    XDisplayDriver::Pixels now;
    auto stickIsWhite = [&] {
        now = x.Grab();
        return now.width > 120 && Near(now.At(120, 460), white);
    };
    x.Key("w", true);
    const bool lit = Until(stickIsWhite, 5.0);
    x.Key("w", false);
    EXPECT_TRUE(lit) << "the movement stick did not answer W: " << Show(now.At(120, 460));
    EXPECT_TRUE(Until([&] { return !stickIsWhite(); }, 5.0)) << "the stick stays pulled after W is released";
}

// The whole online road: the lobby with the player's name and currencies, the loading screen,
// the match with the local player's health bar, the score screen with the place and the coins
// the backend recorded, and the lobby again with the account's new balance. The backend ends
// the match by its time rule after a few seconds.
TEST_F(PlayInWindowTest, PlaysAnOnlineMatchToTheScoreScreenAndBackToTheLobby) {
    constexpr int kMatchSeconds = 12;
    backend->Post("/__test/lobby/matchmake_options",
                  {{"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", kMatchSeconds}}}}}}});
    // The rewards the match server is told to give: xp for taking part and box tokens for every place.
    nlohmann::json tokensByRank = nlohmann::json::array();
    for (int place = 1; place <= 10; ++place) tokensByRank.push_back({{"rank", place}, {"box_tokens", 2}});
    backend->Post("/__test/link/call_reply",
                  {{"ep", "get_server_match_rewards_config"},
                   {"reply", {{"status", 0}, {"solo_xp_for_participation", 15}, {"solo_box_token_by_ranks", tokensByRank}}}});
    ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0));
    ASSERT_TRUE(ClickUntil(640, 520, kAfterTerms, 10.0)) << "Accept took no click";
    ASSERT_TRUE(ClickUntil(500, 500, kAfterDownload, 15.0)) << "the download's OK took no click";
    ASSERT_TRUE(Until([&] { return Logged(kLobby); }, 15.0));

    // The lobby: the name in the side bar (upper left), the coins and gems counters (upper right)
    // with the account's balances as the backend stores them.
    const auto records = AccountRecords();
    ASSERT_EQ(records.size(), 1u) << "one device account";
    const std::string accountId = records.begin()->first;
    const int coinsBefore = records.begin()->second["resources"]["ruvo_coins"].get<int>();
    const int gems = records.begin()->second["resources"]["gems"].get<int>();
    const int xpBefore = records.begin()->second["resources"]["xp"].get<int>();
    const std::array<int, 3> button{242, 184, 31}, coinIcon{254, 211, 19}, gemIcon{77, 217, 140}, white{255, 255, 255};
    const auto lobby = ShotWhen(885, 48, coinIcon, "road-lobby.png");
    EXPECT_TRUE(Near(lobby.At(1110, 600), button));
    EXPECT_TRUE(Near(lobby.At(885, 48), coinIcon)) << Show(lobby.At(885, 48));
    EXPECT_TRUE(Near(lobby.At(1095, 48), gemIcon)) << Show(lobby.At(1095, 48));
    EXPECT_GT(CountNear(lobby, 85, 30, 355, 66, white), 30) << "the name is written in the side bar";
    EXPECT_GT(CountNear(lobby, 905, 30, 1035, 66, white), 30) << "the coins are written";
    EXPECT_GT(CountNear(lobby, 1115, 30, 1245, 66, white), 15) << "the gems are written";
    EXPECT_FALSE(LastLogged("Lobby: side bar shows the name ([^\\n]+)").empty());
    EXPECT_EQ(Plain(LastLogged("Lobby: counters show ([0-9,]+) coins")), std::to_string(coinsBefore));
    EXPECT_EQ(Plain(LastLogged("Lobby: counters show [0-9,]+ coins and ([0-9,]+) gems")), std::to_string(gems));

    // Play: the loading screen stands in for the lobby until the match is there.
    ASSERT_TRUE(ClickUntil(1110, 630, kPlayed, 10.0)) << "Play took no click";
    // Its backdrop over the whole window and its progress bar along the bottom.
    const std::array<int, 3> loadingBackdrop{23, 41, 82}, loadingBar{9, 16, 33};
    XDisplayDriver::Pixels loading;
    EXPECT_TRUE(Until([&] {
        loading = x.Grab();
        return loading.width > 1110 && Near(loading.At(20, 200), loadingBackdrop) && Near(loading.At(1040, 640), loadingBar) &&
               !Near(loading.At(1110, 600), button) && !Near(loading.At(885, 48), coinIcon);
    }, 15.0)) << "no loading screen between the lobby and the match";
    Save(loading, "road-loading.png");
    ASSERT_TRUE(Until([&] { return Logged(kMatchStarted); }, 30.0));

    // The match: the local player's health bar (the friendly green) over its head.
    const std::array<int, 3> knob{112, 112, 112}, friendlyBar{77, 217, 77};
    ShotWhen(200, 550, knob, "road-start.png");
    // The camera flies from the arena's middle to the local player as the fight starts.
    XDisplayDriver::Pixels match;
    EXPECT_TRUE(Until([&] {
        match = x.Grab();
        return match.width > 1160 && CountNear(match, 120, 40, 1160, 680, friendlyBar) > 100;
    }, 8.0)) << "no health bar over the local player";
    Save(match, "road-match.png");
    EXPECT_FALSE(Near(match.At(600, 320), white)) << "nothing stands over the arena's middle";
    ASSERT_TRUE(Until([&] { return Logged("HUD: the local player's health bar shows"); }, 5.0));
    const std::string hp = LastLogged("HUD: the local player's health bar shows ([0-9]+) of");
    EXPECT_GT(std::atoi(hp.c_str()), 0);
    EXPECT_EQ(hp, LastLogged("HUD: the local player's health bar shows [0-9]+ of ([0-9]+)")) << "full health at the start";

    // The end: the score screen with the place the backend recorded, and its exit button.
    ASSERT_TRUE(Until([&] { return Logged("Score screen: shows the place"); }, kMatchSeconds + 30.0));
    const auto matches = backend->Get("/__test/orchestrator/matches");
    ASSERT_EQ(matches.size(), 1u);
    const auto results = backend->Get("/__test/orchestrator/results", {{"match_id", matches[0]["match_id"].get<std::string>()}});
    int rank = 0, coinsWon = -1, xpWon = -1;
    ASSERT_FALSE(results["results"].empty()) << "the server stored no results";
    for (const auto& row : results["results"][0]["results"]["PlayerResults"])
        if (row.value("AccountId", "") == accountId) {
            rank = row["Rank"].get<int>();
            coinsWon = row["Currency"].get<int>();
            xpWon = row["XpFromParticipation"].get<int>() + row["XpFromKills"].get<int>();
        }
    ASSERT_GT(rank, 0) << results.dump();
    EXPECT_EQ(LastLogged("Score screen: shows the place .*#([0-9]+)"), std::to_string(rank));
    const std::array<int, 3> exitButton{37, 110, 50};
    const auto score = ShotWhen(160, 660, exitButton, "road-score.png");
    EXPECT_TRUE(Near(score.At(160, 660), exitButton)) << Show(score.At(160, 660));
    EXPECT_GT(CountNear(score, 380, 20, 900, 80, white), 100) << "the place is written at the top";
    // The coins the backend applied to the account (the server's, up to the coin pool) count up
    // in the coins panel; without any, the panel says why.
    const int coinsApplied = AccountRecords()[accountId]["resources"]["ruvo_coins"].get<int>() - coinsBefore;
    EXPECT_GE(coinsApplied, 0);
    EXPECT_LE(coinsApplied, std::max(coinsWon, 0));
    if (coinsApplied > 0)
        EXPECT_TRUE(Until([&] { return LastLogged("Score screen: Amount counted to ([0-9]+)") == std::to_string(coinsApplied); }, 10.0));
    else
        EXPECT_EQ(LastLogged("Score screen: no coins, ([^\\n]+)"), "BETTER LUCK NEXT TIME");

    // The panels play to the last one, the xp counted to what the match gave.
    EXPECT_TRUE(Until([&] { return LastLogged("Score screen: Xp counted to ([0-9]+)") == std::to_string(xpWon); }, 15.0))
        << "xp shown: " << LastLogged("Score screen: Xp counted to ([0-9]+)") << ", won " << xpWon;
    EXPECT_EQ(xpWon, 15);
    Save(x.Grab(), "road-score.png");

    // Exit: back to the lobby, whose coins are the account's new balance in the store.
    const size_t lobbyShown = Count("Lobby: counters show");
    ASSERT_TRUE(ClickUntil(160, 660, "player_left_score_screen", 10.0)) << "Exit took no click";
    ASSERT_TRUE(Until([&] { return Count("Lobby: counters show") > lobbyShown; }, 15.0));
    const auto after = AccountRecords()[accountId]["resources"];
    const int coinsAfter = after["ruvo_coins"].get<int>();
    EXPECT_EQ(after["xp"].get<int>(), xpBefore + xpWon) << "the match's xp applied once";
    EXPECT_EQ(coinsAfter, coinsBefore + coinsApplied) << "the account changed once, by the match";
    EXPECT_TRUE(Until([&] { return Plain(LastLogged("Lobby: counters show ([0-9,]+) coins")) == std::to_string(coinsAfter); }, 10.0));
    const auto again = ShotWhen(885, 48, coinIcon, "road-lobby-again.png");
    EXPECT_TRUE(Near(again.At(1110, 600), button)) << "the lobby is back";
}

}  // namespace
