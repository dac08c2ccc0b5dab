#pragma once
// Application services: quit, open a URL, the device identifier, frame rate settings and
// the focus and pause events.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Application {
public:
    // Notifies every component (OnApplicationQuit), then asks the loop to stop with `exitCode`.
    static void Quit(int exitCode = 0);
    static bool IsQuitting();

    // Opens http, https or mailto addresses in the desktop's handler (xdg-open, spawned with
    // an argument vector). Other schemes are refused and logged. Returns whether it was opened.
    static bool OpenURL(const std::string& url);
    // Tests replace the opener to record what was opened.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    // A stable identifier of this installation: stored in the data folder, made once.
    static std::string DeviceUniqueIdentifier();
    // The persistent data folder: --data-dir, else $XDG_DATA_HOME/ruvo, else ~/.local/share/ruvo.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    static int TargetFrameRate();
    // -1 means as fast as possible.
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
    static bool IsHeadless();
    static void SetHeadless(bool headless);
    static const std::vector<std::string>& CommandLineArgs();
    static void SetCommandLineArgs(std::vector<std::string> args);

    static bool IsFocused();
    static bool IsPaused();
    // Raise the focus and pause events (a window or a test does).
    static void RaiseFocus(bool hasFocus);
    static void RaisePause(bool paused);

    static void Reset();
};

}  // namespace Engine
