// The dedicated server as ruvo runs it, timing each frame (the whole tick: simulation,
// bots, replication and the network poll of the frame). The orchestrator starts it in
// place of ruvo with the same arguments; it prints "RUVO_TICK {…}" once a second and
// "RUVO_TICK_STATS {…}" at exit to its output, which the orchestrator keeps in the
// match's log.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "app/WindowLaunch.h"
#include "bench/match/TickStats.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/core/MatchManager.h"
#include "match/core/ShellHooks.h"
#include "shell/bootstrap/ShellScenes.h"
#include "shell/startup/ServerComposition.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = Ruvo::App::ParseLaunchOptions(args);
    if (!options.error.empty() || !Ruvo::App::IsServerStart(args)) {
        std::fprintf(stderr, "bench_match_server: a dedicated server's arguments are needed %s\n", options.error.c_str());
        return 2;
    }
    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;
    Engine::Application::SetCommandLineArgs(options.args);
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetTargetFrameRate(options.fps);
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    if (!Ruvo::Shell::ShellScenes::StartApplication()) return 1;

    Ruvo::App::FramePacer pacer(Engine::Application::TargetFrameRate());
    Ruvo::Bench::TickStats stats;
    using Steady = std::chrono::steady_clock;
    const Steady::time_point start = Steady::now();
    double nextSecond = 1.0;
    while (!Engine::FrameLoop::QuitRequested()) {
        if (Ruvo::App::StopSignalled()) {
            Engine::Application::Quit(0);
            break;
        }
        const Steady::time_point before = Steady::now();
        runtime.Frame();
        const Steady::time_point after = Steady::now();
        const auto* manager = Ruvo::Match::MatchManager::Current();
        stats.Add(std::chrono::duration<double>(after - before).count(), manager != nullptr && !manager->MatchEnded());
        const double now = std::chrono::duration<double>(after - start).count();
        if (now >= nextSecond) {
            const std::string line = stats.TakeSecondLine(now);
            if (!line.empty()) std::printf("RUVO_TICK %s\n", line.c_str());
            std::fflush(stdout);
            nextSecond = now + 1.0;
        }
        pacer.WaitForNextFrame();
    }
    std::printf("RUVO_TICK_STATS %s\n", stats.Summary().c_str());
    std::fflush(stdout);
    return Engine::FrameLoop::ExitCode();
}
