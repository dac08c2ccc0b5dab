#pragma once
// The ruvo client in a window against the dev backend, driven from outside as a person drives
// it: the backend (the game's tables, real match servers and the built content packages, its
// store in a file of the test's own, so that a restart keeps the accounts), the client process
// on a data folder (a second start on the same folder is the same device; a fresh folder makes a
// first start: terms, download, a new account), clicks and keys through XTEST, the window
// manager's close, and the client's log lines and the screen's pixels read back. Waits are
// bounded polls on the processes' output, never fixed sleeps.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/window/ImageFile.h"
#include "engine/window/Window.h"
#include "tests/app/WindowWaits.h"
#include "tests/app/XDisplayDriver.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace Ruvo::App::Testing {

class WindowClientFixture : public ::testing::Test {
public:
    using Clock = std::chrono::steady_clock;
    using Colour = std::array<int, 3>;
    using Rgb = Colour;
    using Point = std::pair<int, int>;

    // The start-up chain's lines on the way to the lobby.
    static constexpr const char* kTerms = "Startup: Checking for terms of use...";
    static constexpr const char* kAfterTerms = "Startup: Initializing analytics...";
    static constexpr const char* kAfterDownload = "Startup: Loading Ruvans...";
    static constexpr const char* kLobby = "Startup: complete, no chain runs";
    // Play pressed, and the online match under way.
    static constexpr const char* kPlayed = "ConnectToRemoteServerFlow: Executing...";
    static constexpr const char* kMatchStarted = "ClientConnectToMatchFlow: Done waiting, match started!";
    // Where the screens put what a test clicks and reads (the window fills the 1280x720 display
    // at its upper-left corner).
    static constexpr Point kAccept{640, 520}, kDownloadOk{500, 500}, kPlay{1110, 630}, kPlayEdge{1000, 590};
    static constexpr Colour kBackdrop{26, 51, 92}, kButton{242, 184, 31};

    static bool Near(Colour got, Colour want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 8) return false;
        return true;
    }
    static std::string Show(Colour c) {
        return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
    }
    static void Save(const XDisplayDriver::Pixels& shot, const std::string& name) { SaveShot(shot, name); }

protected:
    // The backend's options before the common ones (a --tables given here is read first).
    virtual std::vector<std::string> BackendArgs() { return {}; }
    // Whether SetUp starts a client on the test's first data folder, or leaves it to the test.
    virtual bool StartsClientInSetUp() { return false; }

    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
        ASSERT_TRUE(x.Ok()) << x.Error();
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = BackendArgs();
        for (const std::string& arg : {std::string("--game-tables"), std::string("--matchmake-servers"),
                                       std::string("--ruvo"), std::string(RUVO_APP_BINARY), std::string("--content-dir"),
                                       std::string(RUVO_CONTENT_PACKAGES_DIR), std::string("--db"), StorePath(),
                                       std::string("--match-dir"), (store.Path() / "matches").string()})
            options.extraArgs.push_back(arg);
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        for (const auto& [name, value] : backend->ClientEnvironment()) ::setenv(name.c_str(), value.c_str(), 1);
        if (StartsClientInSetUp()) ASSERT_NO_FATAL_FAILURE(StartClient());
    }
    void TearDown() override {
        if (HasFailure() || std::getenv("RUVO_SHOW_CLIENT_OUTPUT")) {
            StopClient();
            std::printf("%s", earlier.c_str());
        }
        if (backend && HasFailure()) std::printf("--- dev backend output ---\n%s\n", backend->Output().c_str());
        client.reset();
        if (backend)
            for (const auto& [name, value] : backend->ClientEnvironment()) ::unsetenv(name.c_str());
    }

    // The dev backend's SQLite store, which a test may read back.
    std::string StorePath() const { return (store.Path() / "backend.sqlite").string(); }

    // A client on the current data folder (again after StopClient: the same device).
    void StartClient() {
        if (dataDirs.empty()) dataDirs.push_back(std::make_unique<Engine::Testing::TempDir>("ruvo-window-client"));
        StopClient();
        client = std::make_unique<Ruvo::Testing::Headless::HeadlessProcess>(
            RUVO_APP_BINARY, std::vector<std::string>{"--data-dir", dataDirs.back()->Str()}, "");
        std::string error;
        ASSERT_TRUE(client->Start(&error)) << error;
    }
    // A client on a data folder of its own: a new device, which makes a first start.
    void StartFreshClient() {
        dataDirs.push_back(std::make_unique<Engine::Testing::TempDir>("ruvo-window-client"));
        StartClient();
    }
    // Ends the client; its output is kept for a failure's report.
    void StopClient() {
        if (!client) return;
        client->Poll();
        const std::string end = client->Exited() ? "exited with " + std::to_string(client->ExitCode()) : "running";
        earlier += "--- client output (run " + std::to_string(++runs) + ", " + end + ") ---\n" + client->Output() + "\n";
        client.reset();
    }

    bool Logged(const std::string& line) { return client->Output().find(line) != std::string::npos; }
    size_t Count(const std::string& line) { return CountIn(client->Output(), line); }
    // Polls the client's output (and runs `each` between polls) until `done` holds, the client
    // exits or `seconds` pass.
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        return PollUntil(*client, done, seconds, each);
    }
    // Until the client's output holds `line` `times` times.
    bool UntilLogged(const std::string& line, double seconds, size_t times = 1) {
        return Until([&] { return Count(line) >= times; }, seconds);
    }
    // Clicks at (x, y) every half second until `done` holds (the click's effect).
    bool ClickUntil(int px, int py, const std::function<bool()>& done, double seconds) {
        return Testing::ClickUntil(x, *client, px, py, done, seconds);
    }
    bool ClickUntil(int px, int py, const std::string& after, double seconds) {
        return ClickUntil(px, py, [&] { return Logged(after); }, seconds);
    }
    bool ClickUntil(Point at, const std::function<bool()>& done, double seconds) {
        return ClickUntil(at.first, at.second, done, seconds);
    }
    bool ClickUntil(Point at, const std::string& after, double seconds) {
        return ClickUntil(at.first, at.second, after, seconds);
    }
    // Grabs the screen into `last`; true when `at` shows `colour`.
    bool Shows(Point at, Colour colour) {
        last = x.Grab();
        return last.width > at.first && last.height > at.second && Near(last.At(at.first, at.second), colour);
    }
    Colour LastAt(Point at) const { return last.At(at.first, at.second); }
    // The screen once pixel (x, y) shows `colour` (the frame a state's log line promised may
    // come a little after it), saved as `name`.
    XDisplayDriver::Pixels ShotWhen(int px, int py, Colour colour, const std::string& name) {
        Until([&] { return Shows({px, py}, colour); }, 10.0);
        Save(last, name);
        return last;
    }

    // A first start: Accept on the terms of use, then OK on the content download.
    void ThroughTermsAndDownload() {
        ASSERT_TRUE(UntilLogged(kTerms, 15.0));
        ASSERT_TRUE(ClickUntil(kAccept, kAfterTerms, 10.0)) << "Accept took no click";
        ASSERT_TRUE(ClickUntil(kDownloadOk, kAfterDownload, 15.0)) << "the download's OK took no click";
    }
    // A first start clicked through to the lobby.
    void ClickThroughToTheLobby() {
        ASSERT_NO_FATAL_FAILURE(ThroughTermsAndDownload());
        ASSERT_TRUE(UntilLogged(kLobby, 15.0));
    }
    // A first start to the lobby, its Play button drawn.
    void ToLobby(double seconds = 15.0) {
        ASSERT_NO_FATAL_FAILURE(ThroughTermsAndDownload());
        ASSERT_TRUE(UntilLogged(kLobby, seconds));
        ASSERT_TRUE(Until([&] { return Shows(kPlayEdge, kButton); }, 10.0)) << "no Play button: " << Show(LastAt(kPlayEdge));
    }
    // A start-up chain run again (a reset, a later start) to the next lobby, clicking what it
    // asks for on the way: the terms' Accept, the content download's OK.
    bool ChainToTheLobby(double seconds) {
        const size_t lobbies = Count(kLobby), downloads = Count(kAfterDownload);
        auto last = Clock::now() - std::chrono::seconds(1);
        return Until([&] { return Count(kLobby) > lobbies; }, seconds, [&] {
            if (Clock::now() - last < std::chrono::milliseconds(500)) return;
            last = Clock::now();
            if (Count(kTerms) > Count(kAfterTerms))
                x.Click(kAccept.first, kAccept.second);
            else if (Count(kAfterDownload) == downloads)
                x.Click(kDownloadOk.first, kDownloadOk.second);
        });
    }
    // Play from the lobby, to the online match under way.
    void PlayIntoAMatch(double seconds = 30.0) {
        ASSERT_TRUE(ClickUntil(kPlay, kPlayed, 10.0)) << "Play took no click";
        ASSERT_TRUE(UntilLogged(kMatchStarted, seconds));
    }

    XDisplayDriver x;
    XDisplayDriver::Pixels last;  // the latest grab of Shows
    Engine::Testing::TempDir store{"ruvo-window-backend"};
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::vector<std::unique_ptr<Engine::Testing::TempDir>> dataDirs;  // the last is the current device's
    std::unique_ptr<Ruvo::Testing::Headless::HeadlessProcess> client;
    std::string earlier;  // the output of the clients stopped so far
    int runs = 0;
};

}  // namespace Ruvo::App::Testing
