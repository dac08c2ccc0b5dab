// ruvo: the game client or the dedicated match server.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/AudioLaunch.h"
#include "app/ClientInstall.h"
#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/FrameTimes.h"
#include "app/StopSignals.h"
#include "app/WindowLaunch.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Workers.h"
#include "match/core/ShellHooks.h"
#include "shell/bootstrap/ShellScenes.h"
#include "engine/input/Input.h"
#include "startup/ServerComposition.h"

// Settings are checked in stages before the application starts, and one that cannot be used
// returns 2. A failed application start returns 1, help returns 0, and a run that reaches the loop
// returns the frame loop's exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = Ruvo::App::ParseLaunchOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(Ruvo::App::Usage().c_str(), stdout);
        return 0;
    }
    const auto windowOptions = Ruvo::App::ParseWindowOptions(options.windowArgs);
    if (!windowOptions.error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", windowOptions.error.c_str());
        return 2;
    }
    // Opened this early so that a path that cannot be written ends the program before the game
    // starts; trunc discards what an existing file held. The stream is declared before frameTimes,
    // which receives its address, and so outlives it.
    std::ofstream frameTimesFile;
    if (!options.frameTimesPath.empty()) {
        frameTimesFile.open(options.frameTimesPath, std::ios::trunc);
        if (!frameTimesFile) {
            std::fprintf(stderr, "ruvo: cannot write the frame times to %s\n", options.frameTimesPath.c_str());
            return 2;
        }
    }
    if (options.drawThreads) Engine::Draw::Workers::SetCount(static_cast<size_t>(*options.drawThreads));
    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;  // system clocks
    // The game's command line is read here, once for the process, so that a bad value ends the
    // program before anything starts.
    CommandLineArguments game;
    if (const std::string error = Ruvo::App::ReadGameCommandLine(options, game); !error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", error.c_str());
        return 2;
    }
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetTargetFrameRate(Ruvo::App::StartFrameRate(options, game));
    auto window = Ruvo::App::OpenClientWindow(windowOptions, game.isServer);
    // This can be decided only after the attempt to open, because a missing display or a failed
    // open also leaves the window null, as do a server and --headless.
    if (windowOptions.screenshotFrame && !window) {
        std::fprintf(stderr, "ruvo: --screenshot needs a window (a client with a display, without --headless)\n");
        return 2;
    }
    auto audio = Ruvo::App::ClientAudio::Open(options.audio, window != nullptr, game.isServer);
    std::unique_ptr<Engine::InputSystem> input;
    // Input is built on the window's own source, so without a window the pointer stays null.
    if (window) input = std::make_unique<Engine::InputSystem>(window->InputSource());
    // The installs from here on come before StartApplication, while the client's persistent
    // services are created only once it has succeeded.
    Harlo::Quindle::Lobby::QuindleLobbyClient::InstallAsFacadeLobby();  // the facade opens this lobby after a login
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    if (!game.isServer) Ruvo::App::InstallClientComposition();
    if (!Ruvo::Shell::ShellScenes::StartApplication()) return 1;
    if (!game.isServer) Ruvo::App::CreateClientPersistentServices();

    Ruvo::App::FramePacer pacer(Engine::Application::TargetFrameRate());
    // Remembers the rate the pacer was last given, so that the loop can notice when the target
    // changes during play.
    int appliedFps = Engine::Application::TargetFrameRate();
    long frames = 0;
    Ruvo::App::FrameTimes frameTimes(frameTimesFile.is_open() ? &frameTimesFile : nullptr);
    if (options.frames && *options.frames == 0) Engine::Application::Quit(0);  // runs no frame
    while (!Engine::FrameLoop::QuitRequested()) {
        // A stop signal ends the loop between frames as a quit with code 0 does.
        if (Ruvo::App::StopSignalled()) {
            Engine::Application::Quit(0);
            // Without the break the rest of the body would still run one more frame, as the quit
            // request is tested only at the top of the loop.
            break;
        }
        // The measured span covers runtime.Frame() alone; saving a screenshot and waiting for the
        // pacer are left out of the frame time.
        const auto frameStart = std::chrono::steady_clock::now();
        runtime.Frame();
        if (!options.frameTimesPath.empty())
            frameTimes.Add(Engine::Time::RealtimeSinceStartup(),
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        // Counted after the frame has run, so the first frame is number 1, matching the numbering
        // of --screenshot.
        ++frames;
        // An unset screenshotFrame equals no frame number. The save is attempted only on the
        // chosen frame, and a failed save takes precedence over the frame limit: with both set to
        // 10, a failure at frame 10 quits with 1 and skips the quit with 0. After a successful
        // save the condition is false, so the limit below is still tested.
        if (window && windowOptions.screenshotFrame == frames && !window->SaveScreenshot(windowOptions.screenshotPath)) {
            std::fprintf(stderr, "ruvo: cannot write the screenshot %s\n", windowOptions.screenshotPath.c_str());
            Engine::Application::Quit(1);
        } else if (options.frames && frames >= *options.frames) {
            Engine::Application::Quit(0);
        }
        // The target rate can change while a frame runs, so it is compared after each one and
        // passed to the pacer only when it differs.
        if (Engine::Application::TargetFrameRate() != appliedFps) {
            appliedFps = Engine::Application::TargetFrameRate();
            pacer.SetTargetFps(appliedFps);
        }
        pacer.WaitForNextFrame();
    }
    // Input goes before the window because it was built on the window's input source.
    input.reset();
    audio.reset();
    window.reset();
    int code = Engine::FrameLoop::ExitCode();
    if (!options.frameTimesPath.empty()) {
        // Pushes the buffered samples out to the file before the summary is printed.
        frameTimesFile.flush();
        std::printf("ruvo: frame times: %s\n", Ruvo::App::FrameTimes::Describe(frameTimes.Summarise()).c_str());
    }
    std::printf("ruvo: ran %ld frames in %.3f s, exit code %d\n", frames, Engine::Time::RealtimeSinceStartup(), code);
    return code;
}
