/*
 * Turns the launcher's window arguments into a WindowOptions and then decides whether this process
 * gets a window. Parsing reports a problem through the error text and does not throw for it, so a
 * caller has to test that text before using the other fields. Opening returns null for a server, a
 * headless run, a missing display or a std::runtime_error from the window, so callers must treat
 * null as a normal result.
 */
#include "app/WindowLaunch.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/window/ImageFile.h"

namespace Ruvo::App {
namespace {

// Succeeds only when the whole text is one number: "12a", " 12", "+12", the empty text and a value
// too large for long all fail. A leading minus does parse, so callers check the range themselves.
bool ParseInt(std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

WindowOptions ParseWindowOptions(const std::vector<std::string>& args) {
    WindowOptions o;
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a != "--window-size" && a != "--screenshot") continue;
        if (i + 1 >= args.size()) {
            o.error = a + " needs a value";
            break;
        }
        // Advancing i here consumes the value, so the loop never takes it for an option.
        const std::string& v = args[++i];
        if (a == "--window-size") {
            const size_t x = v.find('x');
            long w = 0, h = 0;
            // The npos test has to come first, since x serves as an offset after it. "1280x720"
            // splits at 4 into 1280 and 720; "1280x" fails on its empty second half.
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
                !ParseInt(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                o.error = "--window-size takes WIDTHxHEIGHT (64 to 16384 each), not \"" + v + "\"";
            o.width = int(w);
            o.height = int(h);
        } else {
            // Only the first colon splits, so the path may contain others: "30:C:/a.png" gives
            // frame 30 and the path "C:/a.png".
            const size_t colon = v.find(':');
            long frame = 0;
            if (colon == std::string::npos || !ParseInt(std::string_view(v).substr(0, colon), frame) || frame < 1 ||
                colon + 1 >= v.size())
                o.error = "--screenshot takes FRAME:PATH (a frame from 1), not \"" + v + "\"";
            else if (!Engine::ImageFileFormatOf(std::string_view(v).substr(colon + 1)))
                o.error = "--screenshot writes a .png or a .bmp file, not \"" + v.substr(colon + 1) + "\"";
            o.screenshotFrame = frame;
            o.screenshotPath = colon == std::string::npos ? "" : v.substr(colon + 1);
        }
    }
    return o;
}

std::unique_ptr<Engine::Window> OpenClientWindow(const WindowOptions& options, bool isServer) {
    if (isServer || options.headless) return nullptr;
    if (!Engine::Window::DisplayAvailable()) {
        Engine::Log::Info("App: no display, running headless");
        return nullptr;
    }
    Engine::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    try {
        return Engine::Window::Open(settings);
    } catch (const std::runtime_error& e) {
        // A display that cannot be reached is no reason not to run.
        Engine::Log::Error(std::string("App: ") + e.what() + "; running headless");
        return nullptr;
    }
}

}  // namespace Ruvo::App
