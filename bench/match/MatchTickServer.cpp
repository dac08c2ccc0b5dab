// The dedicated server as ruvo runs it (app/main.cpp's loop, at the frame-rate cap the
// server's start-up chain sets: 30 by default), timing each loop turn: the frame (simulation,
// bots, replication) and the wait after it, in which the network is polled
// (bench/match/TickRecorder.h). The orchestrator starts it in place of ruvo with the same
// arguments; it prints "RUVO_TICK {…}" once a second and "RUVO_TICK_STATS {…}" at exit to its
// output, which the orchestrator keeps in the match's log. With RUVO_BENCH_NET_PROFILE=1 the match layer also profiles what it sends
// and "RUVO_NET_PROFILE {…}" follows at exit (NetProfileReport.h); it costs a little tick
// time, so the tick figures come from runs without it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/StopSignals.h"
#include "app/WindowLaunch.h"
#include "bench/match/NetProfileReport.h"
#include "bench/match/TickRecorder.h"
#include "bench/support/TickStats.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/core/MatchManager.h"
#include "match/core/ShellHooks.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/NetworkSchema.h"
#include "shell/bootstrap/ShellScenes.h"
#include "startup/ServerComposition.h"

namespace {

using Ruvo::Bench::ProcessCpuSeconds;
using Ruvo::Bench::ThreadCpuSeconds;
using Ruvo::Bench::TickPhase;

// The phase the match is in after a frame: the fight's opening lasts while more than half the
// players it started with are alive (`fightStartAlive`, set at its first tick).
TickPhase PhaseNow(int& fightStartAlive) {
    const auto* manager = Ruvo::Match::MatchManager::Current();
    if (manager == nullptr) return fightStartAlive > 0 ? TickPhase::Ended : TickPhase::Loading;
    if (manager->MatchEnded()) return TickPhase::Ended;
    if (!manager->AuthorityMatchFightingStarted()) return TickPhase::Countdown;
    int alive = 0;
    if (const auto* players = manager->PlayerEntitiesManager())
        for (const auto* p : players->Players())
            if (p != nullptr && p->IsAlive()) ++alive;
    if (fightStartAlive == 0) fightStartAlive = std::max(alive, 1);
    return 2 * alive > fightStartAlive ? TickPhase::FightOpening : TickPhase::FightEnd;
}

// The match layer's profile, kept when the layer goes (a later layer's adds to it).
struct ProfileWatch {
    Engine::Net::NetworkLayer* layer = nullptr;
    std::optional<Engine::Net::TrafficProfile> kept;

    void Install() {
        using Ruvo::Match::Networking::MatchNetworkService;
        MatchNetworkService::LayerSettings.profileTraffic = true;
        auto made = MatchNetworkService::OnLayerMade;
        MatchNetworkService::OnLayerMade = [this, made](Engine::Net::NetworkLayer& layer) {
            if (made) made(layer);
            this->layer = &layer;
        };
        auto going = MatchNetworkService::OnLayerGoing;
        MatchNetworkService::OnLayerGoing = [this, going](Engine::Net::NetworkLayer& layer) {
            if (&layer == this->layer) Keep();
            if (going) going(layer);
        };
    }
    void Keep() {
        if (!layer) return;
        const Engine::Net::TrafficProfile& now = layer->Traffic();
        if (!kept) kept = now;
        else Merge(*kept, now);
        layer = nullptr;
    }
    static void Merge(Engine::Net::TrafficProfile& into, const Engine::Net::TrafficProfile& from) {
        auto add = [](Engine::Net::TrafficCounter& a, const Engine::Net::TrafficCounter& b) {
            a.count += b.count;
            a.bits += b.bits;
        };
        for (size_t c = 0; c < into.packets.size(); ++c) {
            add(into.packets[c], from.packets[c]);
            into.sealBytes[c] += from.sealBytes[c];
        }
        add(into.tickHeaders, from.tickHeaders);
        add(into.controlled, from.controlled);
        add(into.entityLists, from.entityLists);
        for (const auto& [name, c] : from.entityEntries) add(into.entityEntries[name], c);
        for (const auto& [name, list] : from.properties) {
            auto& mine = into.PropertiesOf(name, list.size());
            for (size_t i = 0; i < list.size(); ++i) add(mine[i], list[i]);
        }
        for (const auto& [label, c] : from.reliable) add(into.reliable[label], c);
    }
    void Print() {
        Keep();
        if (!kept) return;
        std::printf("RUVO_NET_PROFILE %s\n",
                    Ruvo::Bench::NetProfileJson(*kept, *Ruvo::Match::Net::NetworkSchema::Shared()).c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = Ruvo::App::ParseLaunchOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "bench_match_server: %s\n", options.error.c_str());
        return 2;
    }
    Ruvo::App::InstallStopSignals();
    Engine::Runtime runtime;
    CommandLineArguments game;
    if (const std::string error = Ruvo::App::ReadGameCommandLine(options, game); !error.empty() || !game.isServer) {
        std::fprintf(stderr, "bench_match_server: a dedicated server's arguments are needed %s\n", error.c_str());
        return 2;
    }
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetTargetFrameRate(Ruvo::App::StartFrameRate(options, game));
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    ProfileWatch profile;
    const char* profiling = std::getenv("RUVO_BENCH_NET_PROFILE");
    if (profiling && std::string(profiling) == "1") profile.Install();
    if (!Ruvo::Shell::ShellScenes::StartApplication()) return 1;

    Ruvo::App::FramePacer pacer(Engine::Application::TargetFrameRate());
    int appliedFps = Engine::Application::TargetFrameRate();
    Ruvo::Bench::TickRecorder stats;
    using Steady = std::chrono::steady_clock;
    const Steady::time_point start = Steady::now();
    double nextSecond = 1.0;
    int fightStartAlive = 0;
    // One reading of each clock between two turns: the turns add up to the whole run.
    double threadMark = ThreadCpuSeconds();
    double processMark = ProcessCpuSeconds();
    while (!Engine::FrameLoop::QuitRequested()) {
        if (Ruvo::App::StopSignalled()) {
            Engine::Application::Quit(0);
            break;
        }
        const Steady::time_point before = Steady::now();
        runtime.Frame();
        const Steady::time_point after = Steady::now();
        const double threadAfterFrame = ThreadCpuSeconds();
        const TickPhase phase = PhaseNow(fightStartAlive);
        // As ruvo's loop: the cap the start-up chain sets takes effect.
        if (Engine::Application::TargetFrameRate() != appliedFps) {
            appliedFps = Engine::Application::TargetFrameRate();
            pacer.SetTargetFps(appliedFps);
        }
        const double now = std::chrono::duration<double>(after - start).count();
        if (now >= nextSecond) {
            const std::string line = stats.TakeSecondLine(now);
            if (!line.empty()) std::printf("RUVO_TICK %s\n", line.c_str());
            std::fflush(stdout);
            nextSecond = now + 1.0;
        }
        pacer.WaitForNextFrame();
        const double threadEnd = ThreadCpuSeconds();
        const double processEnd = ProcessCpuSeconds();
        stats.Add(phase, std::chrono::duration<double>(after - before).count(), threadAfterFrame - threadMark,
                  threadEnd - threadAfterFrame);
        if (phase == TickPhase::FightOpening || phase == TickPhase::FightEnd)
            stats.FightCounters(threadMark, processMark, threadEnd, processEnd);
        threadMark = threadEnd;
        processMark = processEnd;
    }
    std::printf("RUVO_TICK_STATS %s\n", stats.Summary(appliedFps).c_str());
    profile.Print();
    std::fflush(stdout);
    return Engine::FrameLoop::ExitCode();
}
