// The ruvo client in a window against the dev backend, played from outside as a person plays
// it: clicks through the terms of use and the content download, to the lobby, and Play into an
// online match on a dedicated server the backend's lobby starts, with bots. What the window
// shows in the lobby and in the match is read back from the display and saved as PNG files
// (build/screenshots/), which the README shows; a key held in the match pulls the movement stick.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr const char* kTerms = "Startup: Checking for terms of use...";
constexpr const char* kAfterTerms = "Startup: Initializing analytics...";
constexpr const char* kAfterDownload = "Startup: Loading Ruvans...";
constexpr const char* kLobby = "Startup: complete, no chain runs";
constexpr const char* kPlayed = "ConnectToRemoteServerFlow: Executing...";
constexpr const char* kMatchStarted = "ClientConnectToMatchFlow: Done waiting, match started!";

bool Near(std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 8) return false;
    return true;
}
std::string Show(std::array<int, 3> c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

class PlayInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
        ASSERT_TRUE(x.Ok()) << x.Error();
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_APP_BINARY, "--content-dir",
                             RUVO_CONTENT_PACKAGES_DIR};
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        const std::string base = backend->HttpUrl();
        ::setenv("RUVO_RELEASE_TYPE", "Development", 1);
        ::setenv("RUVO_SKIP_SPLASH", "1", 1);
        ::setenv("RUVO_QUINDLE_URL", base.c_str(), 1);
        ::setenv("RUVO_PROPERTIES_URL", (base + "/cdn/client_properties_[version].json").c_str(), 1);
        ::setenv("RUVO_CONTENT_URL", (base + "/cdn/content").c_str(), 1);
        // The window fills the test display (1280x720), at its upper-left corner.
        client = std::make_unique<HeadlessProcess>(RUVO_APP_BINARY, std::vector<std::string>{"--data-dir", data.Str()}, "");
        ASSERT_TRUE(client->Start(&error)) << error;
    }
    void TearDown() override {
        if (HasFailure() && client) std::printf("--- client output ---\n%s\n", client->Output().c_str());
        client.reset();
        for (const char* name : {"RUVO_RELEASE_TYPE", "RUVO_SKIP_SPLASH", "RUVO_QUINDLE_URL", "RUVO_PROPERTIES_URL",
                                 "RUVO_CONTENT_URL"})
            ::unsetenv(name);
    }

    bool Logged(const std::string& line) { return client->Output().find(line) != std::string::npos; }
    // Polls the client's output (and runs `each` between polls) until `done` holds, the client
    // exits or `seconds` pass.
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
    // Clicks at (x, y) every half second until the client logs `after` (the click's effect).
    bool ClickUntil(int px, int py, const std::string& after, double seconds) {
        auto last = Clock::now() - std::chrono::seconds(1);
        return Until([&] { return Logged(after); }, seconds, [&] {
            if (Clock::now() - last < std::chrono::milliseconds(500)) return;
            last = Clock::now();
            x.Click(px, py);
        });
    }
    // The screen once `pixel` (x, y) shows `colour` (the frame the state's log line promised
    // may come a little after it), saved as `name`.
    XDisplayDriver::Pixels ShotWhen(int px, int py, std::array<int, 3> colour, const std::string& name) {
        XDisplayDriver::Pixels shot;
        Until([&] {
            shot = x.Grab();
            return shot.width > px && shot.height > py && Near(shot.At(px, py), colour);
        }, 10.0);
        std::filesystem::create_directories(RUVO_SCREENSHOTS_DIR);
        const std::string path = std::string(RUVO_SCREENSHOTS_DIR) + "/" + name;
        const auto png = Engine::EncodePng(shot.width, shot.height, shot.rgba);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::printf("screenshot: %s\n", path.c_str());
        return shot;
    }

    XDisplayDriver x;
    Engine::Testing::TempDir data{"ruvo-play-window"};
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::unique_ptr<HeadlessProcess> client;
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
    for (auto [px, py] : {std::pair{20, 20}, std::pair{1260, 700}, std::pair{300, 600}})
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

}  // namespace
