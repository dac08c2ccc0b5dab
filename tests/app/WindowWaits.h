#pragma once
// What every window test does with a client process: poll its output until something holds
// (bounded, never a fixed sleep), click a place every half second until the click's effect
// shows, count a line in its output, and save a screen grab as a PNG file under the
// screenshots folder.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/window/ImageFile.h"
#include "tests/app/XDisplayDriver.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace Ruvo::App::Testing {

// Polls `process` (and runs `each` between polls) until `done` holds, the process exits or
// `seconds` pass.
inline bool PollUntil(Ruvo::Testing::Headless::HeadlessProcess& process, const std::function<bool()>& done,
                      double seconds, const std::function<void()>& each = {}) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        process.Poll();
        if (done()) return true;
        if (process.Exited()) return false;
        if (each) each();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Clicks (x, y) on `display` every half second while polling `process` until `done` holds;
// `each` runs between polls as in PollUntil.
inline bool ClickUntil(XDisplayDriver& display, Ruvo::Testing::Headless::HeadlessProcess& process, int px, int py,
                       const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now() - std::chrono::seconds(1);
    return PollUntil(process, done, seconds, [&] {
        if (each) each();
        if (Clock::now() - last < std::chrono::milliseconds(500)) return;
        last = Clock::now();
        display.Click(px, py);
    });
}

// How often `line` stands in `output`.
inline size_t CountIn(const std::string& output, const std::string& line) {
    size_t n = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
    return n;
}

// Writes `shot` as the PNG file `name` under the screenshots folder.
inline void SaveShot(const XDisplayDriver::Pixels& shot, const std::string& name) {
    std::filesystem::create_directories(RUVO_SCREENSHOTS_DIR);
    const std::string path = std::string(RUVO_SCREENSHOTS_DIR) + "/" + name;
    const auto png = Engine::EncodePng(shot.width, shot.height, shot.rgba);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::printf("screenshot: %s\n", path.c_str());
}

}  // namespace Ruvo::App::Testing
