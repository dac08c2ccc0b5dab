/*
 * Keeps the application's process-wide settings and state in one AppState, which the static
 * methods reach through A(). Quit, focus and pause changes are stored first and then broadcast to
 * the components of the World. Opening an address and finding the device identifier go outside the
 * process, to xdg-open and to a file in the data folder. Nothing here locks, so calls belong on
 * one thread.
 */
#include "engine/core/Application.h"
#include "engine/core/DeviceIdentifierProvider.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/FrameLoopInternal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// POSIX leaves this declaration to the program; it passes our environment on to the spawned
// process.
extern char** environ;

namespace Engine {
namespace {

struct AppState {
    bool quitting = false;
    std::function<bool(const std::string&)> opener;
    std::string dataPath;
    std::string deviceId;
    std::function<std::string()> deviceIdProvider;
    int targetFrameRate = -1;
    int vSync = 0;
    bool headless = true;
    bool focused = true;
    bool paused = false;
    std::vector<std::string> args;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
AppState& A() {
    static AppState a;
    return a;
}

bool SpawnXdgOpen(const std::string& url) {
    // An argument vector, never a shell: the address cannot run anything.
    std::string program = "xdg-open";
    // posix_spawnp wants a null-terminated array of non-const pointers but does not write through
    // them, hence the cast.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning("Application: could not start xdg-open");
        return false;
    }
    // xdg-open returns quickly after handing over; reap it so no zombie stays.
    int status = 0;
    // Blocks the caller until xdg-open has exited, which also makes its exit status available
    // below.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string SchemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

std::string RandomHex(size_t bytes) {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        unsigned v = rd() & 0xFF;
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 15]);
    }
    return out;
}

}  // namespace

void Application::Quit(int exitCode) {
    if (A().quitting) return;
    // Set before the broadcast, so a component that calls Quit from OnApplicationQuit returns at
    // once instead of recursing. The first exit code wins.
    A().quitting = true;
    World::Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    FrameLoopInternal::RequestQuit(exitCode);
}

bool Application::IsQuitting() { return A().quitting; }

bool Application::OpenURL(const std::string& url) {
    std::string scheme = SchemeOf(url);
    bool hasControl = false;
    // Read as unsigned char, so that UTF-8 bytes from 0x80 up do not turn negative and pass for
    // control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) hasControl = true;
    if ((scheme != "http" && scheme != "https" && scheme != "mailto") || hasControl) {
        Log::Warning("Application: refusing to open an address with scheme \"" + scheme + "\"");
        return false;
    }
    // A replacement opener sees only addresses that passed the checks above.
    if (A().opener) return A().opener(url);
    return SpawnXdgOpen(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { A().opener = std::move(opener); }

std::string Application::PersistentDataPath() {
    auto& a = A();
    if (!a.dataPath.empty()) return a.dataPath;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ruvo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ruvo";
    return "./ruvo-data";
}

void Application::SetPersistentDataPath(const std::string& path) {
    A().dataPath = path;
    // The identifier lives in the data folder, so a new folder means the cached one must be read
    // or made again.
    A().deviceId.clear();
}

void SetDeviceIdentifierProvider(std::function<std::string()> provider) { A().deviceIdProvider = std::move(provider); }

// Tries in turn the provider, which is asked on each call and never cached here, the cached value,
// the stored file, and finally a new random identifier.
std::string Application::DeviceUniqueIdentifier() {
    auto& a = A();
    if (a.deviceIdProvider) return a.deviceIdProvider();
    if (!a.deviceId.empty()) return a.deviceId;
    namespace fs = std::filesystem;
    fs::path dir = PersistentDataPath();
    fs::path file = dir / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        // RandomHex(16) writes two digits per byte, hence 32 characters. A truncated file fails
        // the test and is replaced.
        if (in && std::getline(in, id) && id.size() == 32) {
            a.deviceId = id;
            return id;
        }
    }
    std::string id = RandomHex(16);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Written beside the target and then renamed over it, so a reader does not find a half-written
    // identifier under the final name.
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << "\n";
    }
    fs::rename(tmp, file, ec);
    if (ec) Log::Warning("Application: could not store the device identifier: " + ec.message());
    // Cached even when storing failed, so the identifier at least stays the same while this state
    // lasts.
    a.deviceId = id;
    return id;
}

int Application::TargetFrameRate() { return A().targetFrameRate; }
// Zero and negative rates all collapse to -1, the single value for no limit.
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps <= 0 ? -1 : fps; }
int Application::VSyncCount() { return A().vSync; }
void Application::SetVSyncCount(int count) { A().vSync = count < 0 ? 0 : count; }
bool Application::IsHeadless() { return A().headless; }
void Application::SetHeadless(bool headless) { A().headless = headless; }
const std::vector<std::string>& Application::CommandLineArgs() { return A().args; }
void Application::SetCommandLineArgs(std::vector<std::string> args) { A().args = std::move(args); }

bool Application::IsFocused() { return A().focused; }
bool Application::IsPaused() { return A().paused; }

void Application::RaiseFocus(bool hasFocus) {
    // Stored before the broadcast, so a handler that asks IsFocused sees the new value. Raising
    // the same state twice notifies twice.
    A().focused = hasFocus;
    World::Broadcast("OnApplicationFocus", [hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Application::RaisePause(bool paused) {
    A().paused = paused;
    World::Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

// Only the arguments and the data path survive. They are taken out first because the assignment
// overwrites the whole state, including the URL opener, the identifier provider and the cached
// identifier.
void Application::Reset() {
    auto args = std::move(A().args);
    auto dataPath = A().dataPath;
    A() = AppState{};
    A().args = std::move(args);
    A().dataPath = dataPath;
}

}  // namespace Engine
