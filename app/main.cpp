// ruvo: the game client or the dedicated match server.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/core/ShellHooks.h"
#include "shell/bootstrap/ShellScenes.h"
#include "shell/startup/ServerComposition.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = Ruvo::App::ParseLaunchOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "ruvo: %s\n", options.error.c_str());
        return 2;
    }
    Engine::Runtime runtime;  // system clocks
    Engine::Application::SetCommandLineArgs(options.args);
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetTargetFrameRate(options.fps);
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    if (!Ruvo::Shell::ShellScenes::StartApplication()) return 1;

    Ruvo::App::FramePacer pacer(Engine::Application::TargetFrameRate());
    int appliedFps = Engine::Application::TargetFrameRate();
    long frames = 0;
    while (!Engine::FrameLoop::QuitRequested()) {
        runtime.Frame();
        ++frames;
        if (options.frames && frames >= *options.frames) Engine::Application::Quit(0);
        if (Engine::Application::TargetFrameRate() != appliedFps) {
            appliedFps = Engine::Application::TargetFrameRate();
            pacer.SetTargetFps(appliedFps);
        }
        pacer.WaitForNextFrame();
    }
    int code = Engine::FrameLoop::ExitCode();
    std::printf("ruvo: ran %ld frames in %.3f s, exit code %d\n", frames, Engine::Time::RealtimeSinceStartup(), code);
    return code;
}
