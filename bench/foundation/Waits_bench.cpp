// Per-frame cost of many concurrent promise waits and timers on the hidden runner, against an
// empty frame.
#include <benchmark/benchmark.h>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"

namespace {

// Every benchmark that uses this count also passes it through Arg, so range(0) carries the number
// of waits or timers to start.
constexpr int kCount = 10000;
// In seconds, about 31 years. At 1/60 s a frame it would take 60 billion frames to run out, so the
// number of pending waits stays constant while frames are timed.
constexpr float kForever = 1e9f;

using Pemrik::TWeener::TweenPromise;
using Pemrik::TWeener::TweenUtils;
using Pemrik::Utils::PromiseUtils;

// The runtime is given the clock's address, so the clock is declared first: it is built before the
// runtime and destroyed after it.
struct Loop {
    Engine::ManualClock clock;
    Engine::Runtime runtime{&clock};
    void Frame() {
        // Time moves by a fixed step before the frame, so every frame covers the same 1/60 s
        // however long it really takes.
        clock.Advance(1.0 / 60.0);
        runtime.Frame();
    }
};

// Callers start their waits first, so the untimed frame absorbs any work done only once. range(0)
// is used here only for the reported counter, which is why even the empty benchmark needs an Arg.
void RunFrames(benchmark::State& state, Loop& loop) {
    loop.Frame();  // settle first-frame work
    for (auto _ : state) loop.Frame();
    state.counters["waits"] = static_cast<double>(state.range(0));
}

void BM_EmptyFrame(benchmark::State& state) {
    Loop loop;
    RunFrames(state, loop);
}
BENCHMARK(BM_EmptyFrame)->Arg(0);

void BM_WaitSecondsGameTime(benchmark::State& state) {
    Loop loop;
    for (int i = 0; i < state.range(0); ++i) PromiseUtils::WaitSeconds(kForever);
    RunFrames(state, loop);
}
BENCHMARK(BM_WaitSecondsGameTime)->Arg(kCount);

void BM_WaitSecondsRealTime(benchmark::State& state) {
    Loop loop;
    for (int i = 0; i < state.range(0); ++i) PromiseUtils::WaitSeconds(kForever, nullptr, true);
    RunFrames(state, loop);
}
BENCHMARK(BM_WaitSecondsRealTime)->Arg(kCount);

void BM_WaitSecondsWithAbortCondition(benchmark::State& state) {
    Loop loop;
    // Stays false, so the condition never ends a wait. The lambdas hold a reference to it, so it
    // must outlive the timed frames.
    bool abort = false;
    for (int i = 0; i < state.range(0); ++i)
        PromiseUtils::WaitSeconds(kForever, nullptr, false, {"Abort", [&abort] { return abort; }});
    RunFrames(state, loop);
}
BENCHMARK(BM_WaitSecondsWithAbortCondition)->Arg(kCount);

void BM_Timer(benchmark::State& state) {
    Loop loop;
    std::vector<TweenPromise> timers;
    for (int i = 0; i < state.range(0); ++i) timers.push_back(TweenUtils::Timer(kForever));
    RunFrames(state, loop);
}
BENCHMARK(BM_Timer)->Arg(kCount);

void BM_TimerWithProgressListener(benchmark::State& state) {
    Loop loop;
    float sink = 0.0f;
    std::vector<TweenPromise> timers;
    for (int i = 0; i < state.range(0); ++i)
        timers.push_back(TweenUtils::Timer(kForever).Update([&sink](float p) { sink += p; }));
    RunFrames(state, loop);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TimerWithProgressListener)->Arg(kCount);

// Starting and completing: 10,000 one-frame timers per iteration.
void BM_TimerStartToResolve(benchmark::State& state) {
    Loop loop;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) TweenUtils::Timer(0.0f);
        loop.Frame();
    }
    // Gives a rate per timer rather than per frame: 50 iterations at 1000 timers count as 50,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimerStartToResolve)->Arg(1000)->Arg(kCount);

}  // namespace
