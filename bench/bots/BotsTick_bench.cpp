// Ten bots play a whole battle royale (three minutes at 30 Hz) on the game's own arena
// (content/Arenas/battle_royale_a: its floor, its solid walls as navigation obstacles, its
// destructible walls as bodies the navigation mesh does not carve, its ten spawn points), each
// bot on a team of its own; every fixed tick of the bots (trees, setters, weights, navigators,
// and the searches they make of the test world) is timed in the thread's CPU time, so that
// other work on the machine does not count. Reports mean, p99 and worst tick in microseconds
// as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/support/TickStats.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "tests/match/bots/BotScenario.h"

using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

namespace {

constexpr const char* ArenaName = "battle_royale_a";

// The arena's walking and blocking parts in the bots' world; a bot on each spawn point.
std::vector<FakePlayer*> SetupOnArena(ScopedBotWorld& world, const Ruvo::Match::Layout::ArenaLayoutData& layout,
                                      int count) {
    using Ruvo::Match::Layout::ArenaLayers;
    BotScenario::UseFullStrengthSettings();
    std::vector<ScopedBotWorld::Box> floors, walls;
    for (const auto& s : layout.Surfaces)
        floors.push_back({{(s.MinX + s.MaxX) * 0.5f, -0.5f, (s.MinZ + s.MaxZ) * 0.5f},
                          {(s.MaxX - s.MinX) * 0.5f, 0.5f, (s.MaxZ - s.MinZ) * 0.5f}});
    for (const auto& c : layout.Colliders)
        if (c.Layer == ArenaLayers::Solid) walls.push_back({c.Position, c.Size * 0.5f, c.Yaw});
    world.BuildArena(floors, walls);
    // Destructible walls: bodies of 1 x 1.5 x 1 m standing on the floor, as the arena makes them.
    for (const auto& d : layout.Destructibles) {
        auto* object = Engine::GameObject::Create("Destructible");
        object->GetTransform().SetPosition(d.At.Position + glm::vec3(0.0f, 0.75f, 0.0f));
        object->AddComponent<Engine::Physics::BoxCollider>()->SetSize({1.0f, 1.5f, 1.0f});
    }
    std::vector<FakePlayer*> bots;
    const int spawns = static_cast<int>(layout.PlayerSpawnPoints.size());
    for (int i = 0; i < count && i < spawns; ++i)
        bots.push_back(&BotScenario::AddBot(world, i + 1, i + 1, layout.PlayerSpawnPoints[static_cast<size_t>(i)].At.Position));
    return bots;
}

}  // namespace

static void BM_TenBotsWholeMatch(benchmark::State& state) {
    Engine::Resources::SetRoot(std::string(RUVO_BENCH_SOURCE_DIR) + "/content");
    const auto layout = Ruvo::Match::Layout::ArenaLayoutData::Load(ArenaName);
    const int ticks = static_cast<int>(state.range(0));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(ticks));
    size_t unreachable = 0, lines = 0, bots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        micros.clear();
        Engine::Testing::TestRuntime rt;
        ScopedBotWorld world(4242);
        Engine::ScopedLogCapture quiet;
        auto players = SetupOnArena(world, layout, 10);
        bots = players.size();
        for (auto* b : players) b->hpMax = b->hp = 100000;  // nobody dies: all ten play the whole match
        rt.Step(0.0);
        state.ResumeTiming();
        for (int t = 0; t < ticks; ++t) {
            const double start = Ruvo::Bench::ThreadCpuSeconds();
            rt.Step(BotScenario::Step);
            micros.push_back((Ruvo::Bench::ThreadCpuSeconds() - start) * 1e6);
        }
        unreachable = quiet.Sink().CountContaining("Could not find valid destination");
        lines = quiet.Sink().Lines().size();
        if (getenv("BOTS_BENCH_DUMP")) {
            int n = 0;
            for (const auto& l : quiet.Sink().Lines())
                if (l.text.find("FAILED") != std::string::npos && n++ < 8) fprintf(stderr, "%s\n", l.text.c_str());
        }
    }
    const Ruvo::Bench::TickStats stats = Ruvo::Bench::Summarize(micros);
    state.counters["bots"] = static_cast<double>(bots);
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
    state.counters["worst_us"] = stats.Worst;
    state.counters["unreachable"] = static_cast<double>(unreachable);
    state.counters["log_lines"] = static_cast<double>(lines);
    state.counters["worst_tick"] = static_cast<double>(std::max_element(micros.begin(), micros.end()) - micros.begin());
}
BENCHMARK(BM_TenBotsWholeMatch)->Arg(5400)->Iterations(1)->Unit(benchmark::kMillisecond);
