// The ruvo client in a window against the dev backend, driven from outside as a person drives
// it: the lobby's Training button starts a local match against bots, which ends by its time
// limit, shows the score screen with the rewards the backend gave and returns to the lobby; a
// tutorial match from Play takes the same road, and the next Play goes online; and the window
// manager's close ends the client cleanly whatever screen it is on.
#include <errno.h>
#include <signal.h>

#include <set>

#include "tests/app/WindowClientFixture.h"

namespace {

using Ruvo::App::Testing::WindowClientFixture;
using Ruvo::App::Testing::XDisplayDriver;

constexpr const char* kTraining = "Lobby: training match of battle_royale against bots";
constexpr const char* kMatchEnd = "Running end match flow, reason: ";
constexpr const char* kOnlineConnect = "ConnectToRemoteServerFlow: Executing...";
constexpr const char* kOnlineMatch = "ClientConnectToMatchFlow: Done waiting, match started!";
constexpr int kTutorialMatches = 3;
// The training match's time limit: long enough to see it running, short enough for the test.
constexpr int kMatchSeconds = 8;

// The process ids below `pid` (its children, theirs, ...), read from /proc.
std::set<int> Descendants(int pid) {
    std::set<int> out;
    std::vector<int> todo{pid};
    while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/task", ec)) {
            std::ifstream in(task.path() / "children");
            int child = 0;
            while (in >> child)
                if (out.insert(child).second) todo.push_back(child);
        }
    }
    return out;
}
bool Alive(int pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

class TrainingInWindowTest : public WindowClientFixture {
protected:
    static constexpr Point kTrainingButton{1110, 510}, kTrainingEdge{1000, 475}, kScoreExit{160, 660},
        kStickKnobAt{200, 550};
    static constexpr Colour kStickKnob{112, 112, 112}, kStickBase{64, 64, 64}, kScoreBackground{13, 15, 31};

    // New accounts get tutorial matches; the battle royale is short (the game's match settings,
    // less their time limit, in a tables folder read before the game's).
    std::vector<std::string> BackendArgs() override {
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/tables/match_settings_v1.json");
        auto rows = nlohmann::json::parse(in);
        for (auto& row : rows)
            if (row.value("match_type", "") == "battle_royale") row["max_match_time"] = kMatchSeconds;
        std::ofstream(tables.Str() + "/match_settings_v1.json") << rows.dump();
        return {"--tables", tables.Str(), "--tutorial-matches", std::to_string(kTutorialMatches)};
    }

    void ToTrainingLobby() {
        ASSERT_NO_FATAL_FAILURE(ToLobby());
        ASSERT_TRUE(Until([&] { return Shows(kTrainingEdge, kButton); }, 10.0))
            << "no Training button: " << Show(LastAt(kTrainingEdge));
    }
    bool InMatch() { return Shows(kStickKnobAt, kStickKnob); }

    // The one account's local-play block and balances, as the backend's store holds them.
    nlohmann::json Account() {
        const auto list = backend->Get("/__test/local_play");
        return list.contains("accounts") && list["accounts"].size() == 1 ? list["accounts"][0] : nlohmann::json();
    }

    Engine::Testing::TempDir tables{"ruvo-training-tables"};
};

TEST_F(TrainingInWindowTest, TrainingFromTheLobbyPlaysALocalMatchAndComesBackWithItsRewards) {
    StartFreshClient();
    ASSERT_NO_FATAL_FAILURE(ToTrainingLobby());
    const auto before = Account();
    ASSERT_FALSE(before.is_null()) << backend->Get("/__test/local_play").dump();
    EXPECT_EQ(before["local_play"]["tutorial_matches_left"], kTutorialMatches);
    Save(last, "lobby-training.png");

    // Training: a local match against bots in this process, no server asked for.
    ASSERT_TRUE(ClickUntil(kTrainingButton, kTraining, 10.0)) << "Training took no click";
    ASSERT_TRUE(Until([&] { return InMatch(); }, 20.0)) << "no match drawn: " << Show(LastAt(kStickKnobAt));
    Save(last, "training-match.png");
    for (auto [px, py] : {std::pair{120, 460}, std::pair{1000, 470}})
        EXPECT_TRUE(Near(last.At(px, py), kStickBase)) << px << "," << py << ": " << Show(last.At(px, py));
    EXPECT_FALSE(Near(LastAt(kTrainingEdge), kButton)) << "the lobby is gone";
    EXPECT_TRUE(backend->Get("/__test/orchestrator/matches").empty()) << "a local match starts no server";

    // Its time limit ends it; the score screen shows the rewards, its Exit leads back to the lobby.
    ASSERT_TRUE(Until([&] { return Logged(kMatchEnd); }, kMatchSeconds + 20.0)) << "the match did not end";
    ASSERT_TRUE(Until([&] { return Shows({640, 20}, kScoreBackground); }, 15.0))
        << "no score screen: " << Show(LastAt({640, 20}));
    Save(last, "training-score.png");
    EXPECT_EQ(client->Output().find("Failed getting local play tutorial rewards"), std::string::npos);
    ASSERT_TRUE(ClickUntil(kScoreExit, [&] { return Shows(kTrainingEdge, kButton); }, 20.0))
        << "Exit did not lead to the lobby: " << Show(LastAt(kTrainingEdge));
    EXPECT_TRUE(Near(last.At(20, 200), kBackdrop)) << Show(last.At(20, 200));

    // The backend's record: one tutorial match fewer, the match's xp and coins.
    const auto after = Account();
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(after["local_play"]["tutorial_matches_left"], kTutorialMatches - 1);
    EXPECT_GT(after["xp"].get<int>(), before["xp"].get<int>());
    EXPECT_GE(after["ruvo_coins"].get<int>(), before["ruvo_coins"].get<int>());
}

// The first start's road with one tutorial match: Play is a local match, its score screen
// counts it, and the next Play goes online to a server the backend starts.
TEST_F(TrainingInWindowTest, WithOneTutorialMatchThePlayIsLocalAndTheNextGoesOnline) {
    backend->Post("/__test/local_play", {{"tutorial_matches", 1}});
    StartFreshClient();
    ASSERT_NO_FATAL_FAILURE(ToTrainingLobby());
    ASSERT_TRUE(ClickUntil(kPlay, [&] { return InMatch(); }, 25.0)) << "Play led to no match";
    EXPECT_FALSE(Logged(kOnlineConnect)) << "the tutorial match went online";
    // The presses that came while the match was on its way started nothing more.
    EXPECT_EQ(Count("Netcode: server started on port"), 1u);
    ASSERT_TRUE(Until([&] { return Logged(kMatchEnd); }, kMatchSeconds + 20.0)) << "the match did not end";
    ASSERT_TRUE(Until([&] { return Shows({640, 20}, kScoreBackground); }, 15.0))
        << "no score screen: " << Show(LastAt({640, 20}));
    ASSERT_TRUE(ClickUntil(kScoreExit, [&] { return Shows(kPlayEdge, kButton); }, 20.0))
        << "Exit did not lead to the lobby: " << Show(LastAt(kPlayEdge));
    EXPECT_EQ(Account()["local_play"]["tutorial_matches_left"], 0);

    ASSERT_TRUE(ClickUntil(kPlay, kOnlineConnect, 10.0)) << "the second Play did not go online";
    EXPECT_TRUE(Until([&] { return Logged(kOnlineMatch); }, 30.0));
}

// The window's close on each screen a player may be on: the client ends by itself with
// status 0, says nothing of a crash, and leaves no process of its own behind.
TEST_F(TrainingInWindowTest, ClosingTheWindowEndsTheClientCleanlyOnAnyScreen) {
    struct Stage {
        const char* name;
        std::function<void()> reach;
    };
    const std::vector<Stage> stages = {
        {"terms pop-up", [&] { ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0)); }},
        {"lobby", [&] { ToTrainingLobby(); }},
        {"training match",
         [&] {
             ASSERT_NO_FATAL_FAILURE(ToTrainingLobby());
             ASSERT_TRUE(ClickUntil(kTrainingButton, kTraining, 10.0));
             ASSERT_TRUE(Until([&] { return InMatch(); }, 20.0));
         }},
        {"online match",
         [&] {
             // With tutorial matches left Play stays local: this (last) account gets none.
             backend->Post("/__test/local_play", {{"tutorial_matches", 0}});
             ASSERT_NO_FATAL_FAILURE(ToLobby());
             ASSERT_TRUE(ClickUntil(kPlay, kOnlineConnect, 10.0));
             ASSERT_TRUE(Until([&] { return Logged(kOnlineMatch); }, 30.0));
         }},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.name);
        StartFreshClient();
        stage.reach();
        if (HasFatalFailure()) return;
        const int pid = client->Pid();
        const std::set<int> children = Descendants(pid);
        ASSERT_GE(x.CloseWindows(), 1) << "no window takes the close";
        const auto closed = Clock::now();
        ASSERT_TRUE(Until([&] { return client->Exited(); }, 15.0)) << "the client did not end after its window's close";
        std::printf("%s: ended %.2f s after the close, %zu child process(es) before it\n", stage.name,
                    std::chrono::duration<double>(Clock::now() - closed).count(), children.size());
        EXPECT_EQ(client->ExitCode(), 0);
        // A crash ends with a signal (an exit code above 128); these are what it or the sanitizers print.
        for (const char* crash : {"Segmentation fault", "terminate called", "Aborted", "Sanitizer", "runtime error:"})
            EXPECT_EQ(client->Output().find(crash), std::string::npos) << crash;
        for (int child : children) EXPECT_FALSE(Alive(child)) << "process " << child << " stayed behind";
        client.reset();
    }
}

}  // namespace
