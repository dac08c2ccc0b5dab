#pragma once
// The ruvo client in a window against the dev backend (its game tables, match servers and the
// built content packages), driven from outside as a person drives it: XTEST clicks, the
// display's pixels read back, the window manager's close. Each client started gets a data
// folder of its own, so it makes its first start (terms, download, a new account).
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
#include "tests/app/XDisplayDriver.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace Ruvo::App::Testing {

class WindowClientFixture : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    using Colour = std::array<int, 3>;
    using Point = std::pair<int, int>;

    static constexpr const char* kTerms = "Startup: Checking for terms of use...";
    static constexpr const char* kAfterTerms = "Startup: Initializing analytics...";
    static constexpr const char* kAfterDownload = "Startup: Loading Ruvans...";
    static constexpr const char* kLobby = "Startup: complete, no chain runs";
    // Where the screens put what a test clicks and reads (the window fills the 1280x720 display).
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

    // The backend's options after the common ones (a --tables given here comes first).
    virtual std::vector<std::string> BackendArgs() { return {}; }

    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
        ASSERT_TRUE(x.Ok()) << x.Error();
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = BackendArgs();
        for (const char* arg : {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_APP_BINARY, "--content-dir",
                                RUVO_CONTENT_PACKAGES_DIR})
            options.extraArgs.emplace_back(arg);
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

    void StartClient() {
        dataDirs.push_back(std::make_unique<Engine::Testing::TempDir>("ruvo-window-client"));
        client = std::make_unique<Ruvo::Testing::Headless::HeadlessProcess>(
            RUVO_APP_BINARY, std::vector<std::string>{"--data-dir", dataDirs.back()->Str()}, "");
        std::string error;
        ASSERT_TRUE(client->Start(&error)) << error;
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
    // Clicks at `at` every half second until `done` holds (the click's effect).
    bool ClickUntil(Point at, const std::function<bool()>& done, double seconds) {
        auto last = Clock::now() - std::chrono::seconds(1);
        return Until(done, seconds, [&] {
            if (Clock::now() - last < std::chrono::milliseconds(500)) return;
            last = Clock::now();
            x.Click(at.first, at.second);
        });
    }
    bool ClickUntil(Point at, const std::string& after, double seconds) {
        return ClickUntil(at, [&] { return Logged(after); }, seconds);
    }
    // Grabs the screen into `last`; true when `at` shows `colour`.
    bool Shows(Point at, Colour colour) {
        last = x.Grab();
        return last.width > at.first && last.height > at.second && Near(last.At(at.first, at.second), colour);
    }
    Colour LastAt(Point at) const { return last.At(at.first, at.second); }
    static void Save(const XDisplayDriver::Pixels& shot, const std::string& name) {
        std::filesystem::create_directories(RUVO_SCREENSHOTS_DIR);
        const std::string path = std::string(RUVO_SCREENSHOTS_DIR) + "/" + name;
        const auto png = Engine::EncodePng(shot.width, shot.height, shot.rgba);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::printf("screenshot: %s\n", path.c_str());
    }
    // Accept on the terms of use, then OK on the content download.
    void ThroughTermsAndDownload() {
        ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0));
        ASSERT_TRUE(ClickUntil(kAccept, kAfterTerms, 10.0)) << "Accept took no click";
        ASSERT_TRUE(ClickUntil(kDownloadOk, kAfterDownload, 15.0)) << "the download's OK took no click";
    }
    // Through the start to the lobby, its Play button drawn.
    void ToLobby(double seconds = 15.0) {
        ASSERT_NO_FATAL_FAILURE(ThroughTermsAndDownload());
        ASSERT_TRUE(Until([&] { return Logged(kLobby); }, seconds));
        ASSERT_TRUE(Until([&] { return Shows(kPlayEdge, kButton); }, 10.0)) << "no Play button: " << Show(LastAt(kPlayEdge));
    }

    XDisplayDriver x;
    XDisplayDriver::Pixels last;
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::vector<std::unique_ptr<Engine::Testing::TempDir>> dataDirs;
    std::unique_ptr<Ruvo::Testing::Headless::HeadlessProcess> client;
};

}  // namespace Ruvo::App::Testing
