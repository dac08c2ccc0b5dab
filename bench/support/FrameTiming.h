#pragma once
// The drawing benchmarks' frame timing: each iteration's wall time of `frame`, after an
// untimed `before` (the scene's own step), reported as the iteration's manual time and, over
// the run, as the counters "mean_ms" and "p99_ms".
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/TickStats.h"

namespace Ruvo::Bench {

template <class Before, class Frame>
void TimeFramesAfter(benchmark::State& state, Before&& before, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        before();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    const TickStats stats = Summarize(ms);
    state.counters["mean_ms"] = stats.Mean;
    state.counters["p99_ms"] = stats.P99;
}

template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
    TimeFramesAfter(state, [] {}, frame);
}

}  // namespace Ruvo::Bench
