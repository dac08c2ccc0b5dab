// Ten bots play a whole match (three minutes at 30 Hz) on an arena of 141 x 141 m with a grid
// of pillars; every fixed tick of the bots (trees, setters, weights, navigators, and the
// searches they make of the test world) is timed in the thread's CPU time, so that other work
// on the machine does not count. Reports mean, p99 and worst tick in microseconds as counters.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/support/TickStats.h"
#include "engine/core/Log.h"
#include "tests/match/bots/BotScenario.h"

using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

static void BM_TenBotsWholeMatch(benchmark::State& state) {
    const int ticks = static_cast<int>(state.range(0));
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(ticks));
    size_t unreachable = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        micros.clear();
        Engine::Testing::TestRuntime rt;
        ScopedBotWorld world(4242);
        Engine::ScopedLogCapture quiet;
        auto bots = BotScenario::Setup(world, 10, 70.5f);
        for (auto* b : bots) b->hpMax = b->hp = 100000;  // nobody dies: all ten play the whole match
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
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
    state.counters["worst_us"] = stats.Worst;
    state.counters["unreachable"] = static_cast<double>(unreachable);
    state.counters["log_lines"] = static_cast<double>(lines);
    state.counters["worst_tick"] = static_cast<double>(std::max_element(micros.begin(), micros.end()) - micros.begin());
}
BENCHMARK(BM_TenBotsWholeMatch)->Arg(5400)->Iterations(1)->Unit(benchmark::kMillisecond);

