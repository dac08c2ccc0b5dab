// The ruvo client in a window against the dev backend, driven from outside as a person drives
// it: the lobby's Training button starts a local match against bots, which ends by its time
// limit, shows the score screen with the rewards the backend gave and returns to the lobby;
// and the window manager's close ends the client cleanly whatever screen it is on.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/window/ImageFile.h"
#include "engine/window/Window.h"
#include "tests/app/XDisplayDriver.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace {

using Ruvo::App::Testing::XDisplayDriver;
using Ruvo::Testing::Headless::HeadlessProcess;
using Clock = std::chrono::steady_clock;
using Colour = std::array<int, 3>;

constexpr const char* kTerms = "Startup: Checking for terms of use...";
constexpr const char* kAfterTerms = "Startup: Initializing analytics...";
constexpr const char* kAfterDownload = "Startup: Loading Ruvans...";
constexpr const char* kLobby = "Startup: complete, no chain runs";
constexpr const char* kTraining = "Lobby: training match of battle_royale against bots";
constexpr const char* kMatchEnd = "Running end match flow, reason: ";
constexpr const char* kOnlineMatch = "ClientConnectToMatchFlow: Done waiting, match started!";
constexpr int kTutorialMatches = 3;
// The training match's time limit: long enough to see it running, short enough for the test.
constexpr int kMatchSeconds = 12;

// Where the screens put what the test clicks and reads (the window fills the 1280x720 display).
constexpr std::pair<int, int> kAccept{640, 520}, kDownloadOk{500, 500}, kPlay{1110, 630}, kTrainingButton{1110, 510},
    kTrainingEdge{1000, 475}, kScoreExit{160, 660};
constexpr Colour kBackdrop{26, 51, 92}, kButton{242, 184, 31}, kStickKnob{112, 112, 112}, kStickBase{64, 64, 64},
    kScoreBackground{13, 15, 31};

bool Near(Colour got, Colour want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 8) return false;
    return true;
}
std::string Show(Colour c) { return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]); }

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

// The backend's tables with a short battle royale: the game's match settings, less its time limit.
std::string ShortMatchTables(const Engine::Testing::TempDir& dir) {
    std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/tables/match_settings_v1.json");
    auto rows = nlohmann::json::parse(in);
    for (auto& row : rows)
        if (row.value("match_type", "") == "battle_royale") row["max_match_time"] = kMatchSeconds;
    std::ofstream(dir.Str() + "/match_settings_v1.json") << rows.dump();
    return dir.Str();
}

class TrainingInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
        ASSERT_TRUE(x.Ok()) << x.Error();
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = {"--tables", ShortMatchTables(tables), "--game-tables", "--matchmake-servers",
                             "--ruvo", RUVO_APP_BINARY, "--content-dir", RUVO_CONTENT_PACKAGES_DIR,
                             "--tutorial-matches", std::to_string(kTutorialMatches)};
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        const std::string base = backend->HttpUrl();
        ::setenv("RUVO_RELEASE_TYPE", "Development", 1);
        ::setenv("RUVO_SKIP_SPLASH", "1", 1);
        ::setenv("RUVO_QUINDLE_URL", base.c_str(), 1);
        ::setenv("RUVO_PROPERTIES_URL", (base + "/cdn/client_properties_[version].json").c_str(), 1);
        ::setenv("RUVO_CONTENT_URL", (base + "/cdn/content").c_str(), 1);
    }
    void TearDown() override {
        if (HasFailure() && client) std::printf("--- client output ---\n%s\n", client->Output().c_str());
        client.reset();
        for (const char* name : {"RUVO_RELEASE_TYPE", "RUVO_SKIP_SPLASH", "RUVO_QUINDLE_URL", "RUVO_PROPERTIES_URL",
                                 "RUVO_CONTENT_URL"})
            ::unsetenv(name);
    }

    // A client with a data folder of its own (a first start: terms, download, new account).
    void StartClient(const std::string& dataDir) {
        client = std::make_unique<HeadlessProcess>(RUVO_APP_BINARY, std::vector<std::string>{"--data-dir", dataDir}, "");
        std::string error;
        ASSERT_TRUE(client->Start(&error)) << error;
    }

    bool Logged(const std::string& line) { return client->Output().find(line) != std::string::npos; }
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            client->Poll();
            if (done()) return true;
            if (client->Exited()) return false;
            if (each) each();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Clicks at `at` every half second until `done` holds (the click's effect).
    bool ClickUntil(std::pair<int, int> at, const std::function<bool()>& done, double seconds) {
        auto last = Clock::now() - std::chrono::seconds(1);
        return Until(done, seconds, [&] {
            if (Clock::now() - last < std::chrono::milliseconds(500)) return;
            last = Clock::now();
            x.Click(at.first, at.second);
        });
    }
    bool ClickUntil(std::pair<int, int> at, const std::string& after, double seconds) {
        return ClickUntil(at, [&] { return Logged(after); }, seconds);
    }
    bool Shows(std::pair<int, int> at, Colour colour) {
        last = x.Grab();
        return last.width > at.first && last.height > at.second && Near(last.At(at.first, at.second), colour);
    }
    void Save(const XDisplayDriver::Pixels& shot, const std::string& name) {
        std::filesystem::create_directories(RUVO_SCREENSHOTS_DIR);
        const std::string path = std::string(RUVO_SCREENSHOTS_DIR) + "/" + name;
        const auto png = Engine::EncodePng(shot.width, shot.height, shot.rgba);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::printf("screenshot: %s\n", path.c_str());
    }
    // Through the terms of use and the content download to the lobby with its buttons drawn.
    void ToLobby() {
        ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0));
        ASSERT_TRUE(ClickUntil(kAccept, kAfterTerms, 10.0)) << "Accept took no click";
        ASSERT_TRUE(ClickUntil(kDownloadOk, kAfterDownload, 15.0)) << "the download's OK took no click";
        ASSERT_TRUE(Until([&] { return Logged(kLobby); }, 15.0));
        ASSERT_TRUE(Until([&] { return Shows(kTrainingEdge, kButton); }, 10.0))
            << "no Training button: " << Show(last.At(kTrainingEdge.first, kTrainingEdge.second));
    }
    bool InMatch() { return Shows({200, 550}, kStickKnob); }

    // The one account's local-play block and balances, as the backend's store holds them.
    nlohmann::json Account() {
        const auto list = backend->Get("/__test/local_play");
        return list.contains("accounts") && list["accounts"].size() == 1 ? list["accounts"][0] : nlohmann::json();
    }

    XDisplayDriver x;
    XDisplayDriver::Pixels last;
    Engine::Testing::TempDir tables{"ruvo-training-tables"};
    Engine::Testing::TempDir data{"ruvo-training-window"};
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::unique_ptr<HeadlessProcess> client;
};

TEST_F(TrainingInWindowTest, TrainingFromTheLobbyPlaysALocalMatchAndComesBackWithItsRewards) {
    StartClient(data.Str());
    ASSERT_NO_FATAL_FAILURE(ToLobby());
    const auto before = Account();
    ASSERT_FALSE(before.is_null()) << backend->Get("/__test/local_play").dump();
    EXPECT_EQ(before["local_play"]["tutorial_matches_left"], kTutorialMatches);
    Save(last, "lobby-training.png");

    // Training: a local match against bots in this process, no server asked for.
    ASSERT_TRUE(ClickUntil(kTrainingButton, kTraining, 10.0)) << "Training took no click";
    ASSERT_TRUE(Until([&] { return InMatch(); }, 20.0)) << "no match drawn: " << Show(last.At(200, 550));
    Save(last, "training-match.png");
    for (auto [px, py] : {std::pair{120, 460}, std::pair{1000, 470}})
        EXPECT_TRUE(Near(last.At(px, py), kStickBase)) << px << "," << py << ": " << Show(last.At(px, py));
    EXPECT_FALSE(Near(last.At(kTrainingEdge.first, kTrainingEdge.second), kButton)) << "the lobby is gone";
    EXPECT_TRUE(backend->Get("/__test/orchestrator/matches").empty()) << "a local match starts no server";

    // Its time limit ends it; the score screen shows the rewards, its Exit leads back to the lobby.
    ASSERT_TRUE(Until([&] { return Logged(kMatchEnd); }, kMatchSeconds + 20.0)) << "the match did not end";
    ASSERT_TRUE(Until([&] { return Shows({640, 20}, kScoreBackground); }, 15.0))
        << "no score screen: " << Show(last.At(640, 20));
    Save(last, "training-score.png");
    EXPECT_EQ(client->Output().find("Failed getting local play tutorial rewards"), std::string::npos);
    ASSERT_TRUE(ClickUntil(kScoreExit, [&] { return Shows(kTrainingEdge, kButton); }, 20.0))
        << "Exit did not lead to the lobby: " << Show(last.At(kTrainingEdge.first, kTrainingEdge.second));
    EXPECT_TRUE(Near(last.At(20, 20), kBackdrop)) << Show(last.At(20, 20));

    // The backend's record: one tutorial match fewer, the match's xp and coins.
    const auto after = Account();
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(after["local_play"]["tutorial_matches_left"], kTutorialMatches - 1);
    EXPECT_GT(after["xp"].get<int>(), before["xp"].get<int>());
    EXPECT_GE(after["ruvo_coins"].get<int>(), before["ruvo_coins"].get<int>());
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
        {"lobby", [&] { ToLobby(); }},
        {"training match",
         [&] {
             ASSERT_NO_FATAL_FAILURE(ToLobby());
             ASSERT_TRUE(ClickUntil(kTrainingButton, kTraining, 10.0));
             ASSERT_TRUE(Until([&] { return InMatch(); }, 20.0));
         }},
        {"online match",
         [&] {
             // With tutorial matches left Play stays local: this (last) account gets none.
             backend->Post("/__test/local_play", {{"tutorial_matches", 0}});
             ASSERT_NO_FATAL_FAILURE(ToLobby());
             ASSERT_TRUE(ClickUntil(kPlay, "ConnectToRemoteServerFlow: Executing...", 10.0));
             ASSERT_TRUE(Until([&] { return Logged(kOnlineMatch); }, 30.0));
         }},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.name);
        Engine::Testing::TempDir dir{"ruvo-close-window"};
        StartClient(dir.Str());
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
        for (const char* crash : {"Segmentation fault", "terminate called", "Aborted", "stack trace", "SIGSEGV"})
            EXPECT_EQ(client->Output().find(crash), std::string::npos) << crash;
        for (int child : children) EXPECT_FALSE(Alive(child)) << "process " << child << " stayed behind";
        client.reset();
    }
}

}  // namespace
