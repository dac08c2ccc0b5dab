/*
 * Checks how the client's window options are parsed, when a window opens and what a run of the
 * real program leaves behind. The tests work at three levels: ParseWindowOptions alone,
 * OpenClientWindow inside this process under a TestRuntime, and the built program as a child
 * through RunRuvo, judged by its exit status, its output and the screenshot file. Tests that need
 * a real window first assert that a display is available, while the headless ones remove the
 * display variables or ask for no window. Screenshots are loaded back with SDL and compared by
 * size or pixel colour.
 */
#include "app/WindowLaunch.h"

#include <gtest/gtest.h>

#include <array>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>

#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "tests/app/RuvoProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::App {
namespace {

TEST(WindowOptions, ParsesTheWindowFlags) {
    struct Case {
        std::vector<std::string> args;
        bool headless;
        int width, height;
        // Zero can stand for "none" because a row below shows that frame 0 is refused, so no
        // accepted option yields it.
        long frame;  // 0: none
        std::string path;
        bool error;
    };
    // The rows pin the edges of each format: both sizes must be present and above zero, and a
    // screenshot needs a frame, a colon and a path. The extension is matched without regard to
    // case, so "shot.PNG" passes, while "shot.jpg" and "png", which has no dot, are errors.
    const Case cases[] = {
        {{}, false, 1280, 720, 0, "", false},
        {{"--fps", "30", "--headless"}, true, 1280, 720, 0, "", false},
        {{"--window-size", "800x600"}, false, 800, 600, 0, "", false},
        {{"--screenshot", "3:/tmp/a b.bmp"}, false, 1280, 720, 3, "/tmp/a b.bmp", false},
        {{"--window-size", "800"}, false, 0, 0, 0, "", true},
        {{"--window-size", "0x600"}, false, 0, 0, 0, "", true},
        {{"--window-size", "800x"}, false, 0, 0, 0, "", true},
        {{"--window-size"}, false, 0, 0, 0, "", true},
        {{"--screenshot", "0:a.bmp"}, false, 0, 0, 0, "", true},
        {{"--screenshot", "3:"}, false, 0, 0, 0, "", true},
        {{"--screenshot", "a.bmp"}, false, 0, 0, 0, "", true},
        {{"--screenshot", "2:shot.PNG"}, false, 1280, 720, 2, "shot.PNG", false},
        {{"--screenshot", "2:shot.jpg"}, false, 0, 0, 0, "", true},
        {{"--screenshot", "2:png"}, false, 0, 0, 0, "", true},
    };
    for (const Case& c : cases) {
        const WindowOptions o = ParseWindowOptions(c.args);
        const std::string name = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(!o.error.empty(), c.error) << name << ": " << o.error;
        // A rejected row checks only that an error is set; its zero sizes are fillers and are not
        // compared.
        if (c.error) continue;
        EXPECT_EQ(o.headless, c.headless) << name;
        EXPECT_EQ(o.width, c.width) << name;
        EXPECT_EQ(o.height, c.height) << name;
        EXPECT_EQ(o.screenshotFrame.value_or(0), c.frame) << name;
        EXPECT_EQ(o.screenshotPath, c.path) << name;
    }
}

TEST(OpenClientWindow, TheServerAndHeadlessRunsStartNoVideo) {
    Engine::Testing::TestRuntime runtime;
    EXPECT_EQ(OpenClientWindow({}, true), nullptr);
    WindowOptions headless;
    headless.headless = true;
    EXPECT_EQ(OpenClientWindow(headless, false), nullptr);
    // The null window alone would not prove this: SDL's video subsystem must also have been left
    // uninitialised.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Takes a variable out of the environment for the scope.
class Unset {
public:
    explicit Unset(const char* name) : _name(name) {
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned. A
        // variable that was absent leaves _old empty, so the destructor does not create it; one
        // set to an empty string is restored as such.
        if (const char* v = std::getenv(name)) _old = v;
        unsetenv(name);
    }
    ~Unset() {
        if (_old) setenv(_name, _old->c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals passed
    // below do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(OpenClientWindow, WithoutADisplayTheClientRunsHeadlessWithOneLogLine) {
    Engine::Testing::TestRuntime runtime;
    // Both must go, since SDL can open a window through either X11 or Wayland.
    Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    Engine::ScopedLogCapture log;
    EXPECT_EQ(OpenClientWindow({}, false), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("App: no display, running headless"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(OpenClientWindow, OpensAtTheAskedSize) {
    Engine::Testing::TestRuntime runtime;
    ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
    WindowOptions o = ParseWindowOptions({"--window-size", "800x600"});
    auto window = OpenClientWindow(o, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Engine::Screen::Width(), 800);
    EXPECT_EQ(Engine::Screen::Height(), 600);
    // The window goes while the runtime still exists, then Screen, which is read through static
    // calls, is reset so that 800x600 does not carry over into later tests.
    window.reset();
    Engine::Screen::Reset();
}

TEST(RuvoProgram, ClientWithoutADisplayRunsHeadless) {
    const RunResult r = RunRuvo("-u DISPLAY -u WAYLAND_DISPLAY", "--frames 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("App: no display, running headless"), std::string::npos) << r.output;
    // Falling back to headless is fine for a plain run, but a requested screenshot turns the same
    // situation into exit status 2.
    const RunResult shot = RunRuvo("-u DISPLAY -u WAYLAND_DISPLAY", "--frames 3 --screenshot 1:x.bmp");
    EXPECT_EQ(shot.status, 2) << shot.output;
    EXPECT_NE(shot.output.find("--screenshot needs a window"), std::string::npos) << shot.output;
}

TEST(RuvoProgram, TheServerOpensNoWindow) {
    const RunResult r = RunRuvo("", "--port 7000 --frames 2");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Window:"), std::string::npos) << r.output;
}

TEST(RuvoProgram, ClientWritesTheScreenshotOfTheAskedFrame) {
    ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
    Engine::Testing::TempDir dir("ruvo-shot");
    const std::string path = (dir.Path() / "frame.bmp").string();
    // The single quotes keep a temporary path containing spaces as one argument. Frame 2 lies
    // within the three frames run, so the file is written before the program ends.
    const RunResult r = RunRuvo("", "--frames 3 --window-size 800x600 --screenshot 2:'" + path + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    ASSERT_NE(s, nullptr) << r.output;
    EXPECT_EQ(s->w, 800);
    EXPECT_EQ(s->h, 600);
    SDL_FreeSurface(s);
}

// A first start with a window waits on the terms of use pop-up, drawn over the loading screen:
// the panel in the middle, the dimmed background around it.
TEST(RuvoProgram, AFirstStartDrawsTheTermsPopupOverTheLoadingScreen) {
    ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "run under ./test.sh (it starts Xvfb)";
    Engine::Testing::TempDir dir("ruvo-popup-shot");
    const std::string path = (dir.Path() / "frame.bmp").string();
    // No backend is reached: the properties download fails and the chain goes on to the terms.
    const RunResult r = RunRuvo("RUVO_RELEASE_TYPE=Development RUVO_SKIP_SPLASH=1 "
                                "RUVO_PROPERTIES_URL='http://127.0.0.1:1/p_[version].json' "
                                "RUVO_QUINDLE_URL=http://127.0.0.1:1",
                                "--frames 240 --window-size 800x600 --screenshot 239:'" + path + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Startup: Checking for terms of use..."), std::string::npos) << r.output;
    // Terms accepted without asking would leave no pop-up, so this is ruled out before the pixels
    // are read.
    EXPECT_EQ(r.output.find("the terms count as accepted"), std::string::npos) << r.output;
    SDL_Surface* shot = SDL_LoadBMP(path.c_str());
    ASSERT_NE(shot, nullptr) << r.output;
    // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which the
    // four-byte steps of the pixel lookup rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(s, nullptr);
    auto pixel = [s](int x, int y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad them. With a pitch of
        // 3200, pixel (70, 300) starts at byte 960280.
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        // Each channel may differ by up to 6 inclusive, so a wanted 31 accepts 25 to 37.
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 6) return false;
        return true;
    };
    // The panel's colour in its margins (clear of texts and buttons), and the loading screen's background under the 60 % black backdrop.
    const std::array<int, 3> panel{31, 36, 56}, dimmed{9, 16, 33};
    // The first two points lie 330 pixels either side of the centre at x 400, so a panel shifted
    // sideways or too narrow misses one of them.
    for (auto [x, y] : {std::pair{70, 300}, std::pair{730, 300}, std::pair{400, 106}})
        EXPECT_TRUE(near(pixel(x, y), panel)) << x << "," << y << ": " << pixel(x, y)[0] << " " << pixel(x, y)[1] << " "
                                              << pixel(x, y)[2];
    // Opposite corners, each 10 pixels in from the edges, show that the dimming reaches across the
    // whole window.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{790, 590}})
        EXPECT_TRUE(near(pixel(x, y), dimmed)) << x << "," << y << ": " << pixel(x, y)[0] << " " << pixel(x, y)[1] << " "
                                               << pixel(x, y)[2];
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace Ruvo::App
