// ruvo: the game client or the dedicated match server.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "app/WindowLaunch.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/core/ShellHooks.h"
#include "shell/bootstrap/ShellScenes.h"
#include "engine/input/Input.h"
#include "startup/ServerComposition.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = Ruvo::App::ParseLaunchOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(Ruvo::App::Usage().c_str(), stdout);
        return 0;
    }
    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;  // system clocks
    for (const std::string& unknown : options.unknown)
        Engine::Log::Info("ruvo: argument \"" + unknown + "\" is not a launcher option; handed to the game as it stands");
    Engine::Application::SetCommandLineArgs(options.args);
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetTargetFrameRate(options.fps);
    const auto windowOptions = Ruvo::App::ParseWindowOptions(args);
    if (!windowOptions.error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", windowOptions.error.c_str());
        return 2;
    }
    auto window = Ruvo::App::OpenClientWindow(windowOptions, Ruvo::App::IsServerStart(args));
    if (windowOptions.screenshotFrame && !window) {
        std::fprintf(stderr, "ruvo: --screenshot needs a window (a client with a display, without --headless)\n");
        return 2;
    }
    std::unique_ptr<Engine::InputSystem> input;
    if (window) input = std::make_unique<Engine::InputSystem>(window->InputSource());
    Harlo::Quindle::Lobby::QuindleLobbyClient::InstallAsFacadeLobby();  // the facade opens this lobby after a login
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    if (!Ruvo::Shell::ShellScenes::StartApplication()) return 1;

    Ruvo::App::FramePacer pacer(Engine::Application::TargetFrameRate());
    int appliedFps = Engine::Application::TargetFrameRate();
    long frames = 0;
    if (options.frames && *options.frames == 0) Engine::Application::Quit(0);  // runs no frame
    while (!Engine::FrameLoop::QuitRequested()) {
        // A stop signal ends the loop between frames as a quit with code 0 does.
        if (Ruvo::App::StopSignalled()) {
            Engine::Application::Quit(0);
            break;
        }
        runtime.Frame();
        ++frames;
        if (window && windowOptions.screenshotFrame == frames) window->SaveScreenshot(windowOptions.screenshotPath);
        if (options.frames && frames >= *options.frames) Engine::Application::Quit(0);
        if (Engine::Application::TargetFrameRate() != appliedFps) {
            appliedFps = Engine::Application::TargetFrameRate();
            pacer.SetTargetFps(appliedFps);
        }
        pacer.WaitForNextFrame();
    }
    input.reset();
    window.reset();
    int code = Engine::FrameLoop::ExitCode();
    std::printf("ruvo: ran %ld frames in %.3f s, exit code %d\n", frames, Engine::Time::RealtimeSinceStartup(), code);
    return code;
}
