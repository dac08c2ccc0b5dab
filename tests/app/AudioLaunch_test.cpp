/*
 * Checks when a process opens a sound device and what is left once it closes. The ClientAudio
 * tests call the launch code in this process and look at the installed backend and SDL's state;
 * the RuvoProgram tests start the program itself and read its output. SDL's disk driver stands in
 * for hardware, so the existence of its output file tells whether a device was opened.
 */
#include "app/AudioLaunch.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/app/RuvoProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::App {
namespace {

bool SilentBackend() {
    // The pointer form of dynamic_cast gives null for another backend type instead of throwing.
    return dynamic_cast<Engine::Audio::NullAudioBackend*>(&Engine::Audio::AudioSystem::Backend()) != nullptr;
}

TEST(ClientAudio, OnlyAClientWithAWindowOrTheOptionWantsSound) {
    // Sound is wanted when the process is not a server and has the option or a window. The row
    // {true, false, true, false} shows the server role overriding the option.
    const struct {
        bool option, window, server, wanted;
    } cases[] = {
        {false, false, false, false}, {false, true, false, true}, {true, false, false, true},
        {true, true, false, true},    {true, false, true, false}, {false, true, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientAudio::Wanted(c.option, c.window, c.server), c.wanted)
            << "option " << c.option << " window " << c.window << " server " << c.server;
}

TEST(ClientAudio, TheServerAndAWindowlessClientKeepTheSilentBackendAndNeverStartSdlAudio) {
    Engine::Testing::TestRuntime runtime;
    EXPECT_EQ(ClientAudio::Open(true, false, true), nullptr);
    EXPECT_EQ(ClientAudio::Open(false, true, true), nullptr);
    EXPECT_EQ(ClientAudio::Open(false, false, false), nullptr);
    EXPECT_TRUE(SilentBackend());
    // SDL_WasInit returns the mask of the subsystems that are running, so 0 means SDL audio is not
    // up.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Puts SDL's file-writing audio driver in place for the scope.
class DiskDriver {
public:
    explicit DiskDriver(const std::string& file) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~DiskDriver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    // The same three variables as text for a child process; the quotes keep a path with spaces in
    // one piece.
    static std::string Env(const std::string& file) {
        return "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE='" + file + "'";
    }
};

TEST(ClientAudio, InstallsTheDeviceBackendUntilItGoes) {
    Engine::Testing::TestRuntime runtime;
    Engine::Testing::TempDir dir("ruvo-audio-launch");
    DiskDriver disk((dir.Path() / "out.raw").string());
    // In place before Open, so that a failed open can show its last log line in the assertion
    // below.
    Engine::ScopedLogCapture log;
    auto audio = ClientAudio::Open(true, false, false);
    ASSERT_NE(audio, nullptr) << (log.Sink().Lines().empty() ? "" : log.Sink().Lines().back().text);
    EXPECT_NE(dynamic_cast<Engine::Audio::SdlAudioBackend*>(&Engine::Audio::AudioSystem::Backend()), nullptr);
    EXPECT_TRUE(log.Contains("App: sound through the \"disk\" audio driver at 48000 Hz"));
    // Destroying the returned object is what brings the silent backend back and shuts SDL audio
    // down.
    audio.reset();
    EXPECT_TRUE(SilentBackend());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(ClientAudio, AnUnopenableDeviceIsOneLineAndTheClientRunsSilent) {
    Engine::Testing::TestRuntime runtime;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine::ScopedLogCapture log;
    EXPECT_EQ(ClientAudio::Open(true, false, false), nullptr);
    // Cleared before the checks, so later tests do not inherit the unknown driver.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "; running without sound"));
    EXPECT_TRUE(SilentBackend());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(RuvoProgram, TheServerOpensNoAudioDeviceEvenWithTheOption) {
    Engine::Testing::TempDir dir("ruvo-audio-server");
    const std::string file = (dir.Path() / "server.raw").string();
    // The option is passed on purpose: a missing file then comes from the server role and not from
    // a missing request.
    const RunResult r = RunRuvo(DiskDriver::Env(file), "--port 7000 --frames 2 --audio");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(file)) << r.output;
    EXPECT_EQ(r.output.find("App: sound"), std::string::npos) << r.output;
}

TEST(RuvoProgram, AWindowlessClientPlaysThroughTheDeviceOnlyWithTheOption) {
    Engine::Testing::TempDir dir("ruvo-audio-client");
    const std::string silent = (dir.Path() / "silent.raw").string();
    // Removing both display variables leaves the client without a window, so the two runs differ
    // in the option alone. Each has its own file, so neither can be mistaken for the other's.
    const RunResult without = RunRuvo("-u DISPLAY -u WAYLAND_DISPLAY " + DiskDriver::Env(silent), "--frames 3");
    EXPECT_EQ(without.status, 0) << without.output;
    EXPECT_FALSE(std::filesystem::exists(silent)) << without.output;

    const std::string file = (dir.Path() / "client.raw").string();
    const RunResult with = RunRuvo("-u DISPLAY -u WAYLAND_DISPLAY " + DiskDriver::Env(file), "--frames 3 --audio");
    EXPECT_EQ(with.status, 0) << with.output;
    EXPECT_NE(with.output.find("App: sound through the \"disk\" audio driver"), std::string::npos) << with.output;
    EXPECT_TRUE(std::filesystem::exists(file)) << with.output;
}

}  // namespace
}  // namespace Ruvo::App
