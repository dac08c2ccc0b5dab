#pragma once
// One ruvo client in a window, run as a child process against the dev backend and driven from
// outside through its X display (clicks, keys, screen grabs), and an Xvfb display of a test's
// own for a second client. The client's window fills its display at the upper-left corner.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/window/ImageFile.h"
#include "tests/app/WindowWaits.h"
#include "tests/app/XDisplayDriver.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

namespace Ruvo::App::Testing {

// The client's lines of its first start, in the order it logs them.
constexpr const char* kTermsAsked = "Startup: Checking for terms of use...";
constexpr const char* kTermsAccepted = "Startup: Initializing analytics...";
constexpr const char* kContentDownloaded = "Startup: Loading Ruvans...";
constexpr const char* kInLobby = "Startup: complete, no chain runs";

// Sets environment variables for the scope and puts the old values back at its end.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old != nullptr, old ? old : ""});
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->had) ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else ::unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> _saved;
};

// An Xvfb on a display number it picks itself among the free ones (-displayfd).
class OwnXvfb {
public:
    // Xvfb's path on PATH, empty when it is not there.
    static std::string Executable() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "";
        for (size_t at = 0; at <= dirs.size();) {
            size_t end = dirs.find(':', at);
            if (end == std::string::npos) end = dirs.size();
            const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / "Xvfb";
            if (end > at && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            at = end + 1;
        }
        return {};
    }
    static bool Installed() { return !Executable().empty(); }
    // Starts it and waits for its display number; false (with `error`) when it does not come.
    bool Start(std::string* error) {
        _process = std::make_unique<Ruvo::Testing::Headless::HeadlessProcess>(
            Executable(), std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "");
        if (!_process->Start(error)) return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            _process->Poll();
            const std::string& out = _process->Output();
            for (size_t at = 0, next; (next = out.find('\n', at)) != std::string::npos; at = next + 1) {
                const std::string line = out.substr(at, next - at);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    _display = ":" + line;
                    return true;
                }
            }
            if (_process->Exited()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (error) *error = "Xvfb gave no display number: " + _process->Output();
        return false;
    }
    const std::string& Display() const { return _display; }

private:
    std::unique_ptr<Ruvo::Testing::Headless::HeadlessProcess> _process;
    std::string _display;
};

class WindowClient {
public:
    using Clock = std::chrono::steady_clock;

    // A client for `display` (":N"), its data in a fresh folder named after `name`.
    WindowClient(std::string name, std::string display) : _name(std::move(name)), _display(std::move(display)), _data("ruvo-window-" + _name) {}

    const std::string& Name() const { return _name; }
    // Opens the display's driver and starts the client against `backend`.
    bool Start(const Engine::Testing::DevBackend& backend, std::string* error) {
        ScopedEnv env;
        env.Set("DISPLAY", _display);
        _x = std::make_unique<XDisplayDriver>();
        if (!_x->Ok()) {
            if (error) *error = _display + ": " + _x->Error();
            return false;
        }
        for (const auto& [name, value] : backend.ClientEnvironment()) env.Set(name.c_str(), value);
        env.Set("RUVO_LOG_LEVEL", "debug");  // the lobby's party panel logs what it shows
        _process = std::make_unique<Ruvo::Testing::Headless::HeadlessProcess>(
            RUVO_APP_BINARY, std::vector<std::string>{"--data-dir", _data.Str()}, "");
        return _process->Start(error);
    }

    XDisplayDriver& X() { return *_x; }
    Ruvo::Testing::Headless::HeadlessProcess& Process() { return *_process; }
    const std::string& Output() const { return _process->Output(); }
    bool Logged(const std::string& line) const { return _process && Output().find(line) != std::string::npos; }
    size_t Count(const std::string& line) const { return CountIn(Output(), line); }
    void Poll() {
        if (_process) _process->Poll();
    }

    // Run between polls while this client waits: another client's pipe must be read too, or its
    // logging blocks it.
    std::function<void()> alsoPoll;

    // Polls the output (and runs `each` between polls) until `done` holds, the client exits or
    // `seconds` pass.
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        return PollUntil(*_process, done, seconds, [&] {
            if (alsoPoll) alsoPoll();
            if (each) each();
        });
    }
    // Clicks at (x, y) every half second until `after` holds (the click's effect).
    bool ClickUntil(int px, int py, const std::function<bool()>& after, double seconds) {
        return Testing::ClickUntil(*_x, *_process, px, py, after, seconds, alsoPoll);
    }
    bool ClickUntil(int px, int py, const std::string& after, double seconds) {
        return ClickUntil(px, py, [&] { return Logged(after); }, seconds);
    }

    // A first start: Accept on the terms of use, OK on the content download, on to the lobby.
    bool ClickToTheLobby(std::string* why) {
        auto fail = [&](const char* what) {
            if (why) *why = _name + ": " + what;
            return false;
        };
        if (!Until([&] { return Logged(kTermsAsked); }, 20.0)) return fail("no terms of use");
        if (!ClickUntil(640, 520, kTermsAccepted, 10.0)) return fail("Accept took no click");
        if (!ClickUntil(500, 500, kContentDownloaded, 15.0)) return fail("the download's OK took no click");
        if (!Until([&] { return Logged(kInLobby); }, 20.0)) return fail("no lobby");
        return true;
    }

    // The screen, saved as `file` under the screenshots folder.
    XDisplayDriver::Pixels Shot(const std::string& file) {
        const auto shot = _x->Grab();
        SaveShot(shot, file);
        return shot;
    }

private:
    std::string _name, _display;
    Engine::Testing::TempDir _data;
    std::unique_ptr<XDisplayDriver> _x;
    std::unique_ptr<Ruvo::Testing::Headless::HeadlessProcess> _process;
};

}  // namespace Ruvo::App::Testing
