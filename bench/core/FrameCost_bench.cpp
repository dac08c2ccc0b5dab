// Per-frame cost of the loop's component pass and routine resumption, against a plain loop
// of the same number of indirect calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace {

constexpr int kCount = 10000;

struct Counter : Engine::Component {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct Plain : PlainBase {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_PlainIndirectCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& p : items) p->Update();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainIndirectCalls);

void BM_ComponentUpdatePass(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    for (int i = 0; i < kCount; ++i) Engine::GameObject::Create("o")->AddComponent<Counter>();
    runtime.Frame();  // start them
    for (auto _ : state) Engine::World::RunUpdate();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ComponentUpdatePass);

void BM_WholeFrameWithComponents(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    for (int i = 0; i < kCount; ++i) Engine::GameObject::Create("o")->AddComponent<Counter>();
    runtime.Frame();
    for (auto _ : state) {
        clock.Advance(0.001);  // no fixed step
        runtime.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WholeFrameWithComponents);

Engine::Routine Spin(int* n) {
    for (;;) {
        benchmark::DoNotOptimize(++*n);
        co_await Engine::NextFrame{};
    }
}

void BM_RoutinesResumedOnce(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    int n = 0;
    for (int i = 0; i < kCount; ++i) Engine::Routines::Start(Spin(&n));
    for (auto _ : state) {
        // Only routines: an empty world, no fixed step.
        clock.Advance(0.001);
        runtime.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RoutinesResumedOnce);

// The routine goal side by side: in each iteration one plain loop of kCount indirect calls and
// one frame that resumes kCount routines, timed alike, so machine load hits both. Reports the
// mean of each and their ratio (routines / plain loop).
void BM_RoutinesBesidePlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<Plain>());
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    int n = 0;
    for (int i = 0; i < kCount; ++i) Engine::Routines::Start(Spin(&n));
    double plainNs = 0.0;
    double routineNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& p : items) p->Update();
        const auto t1 = Clock::now();
        clock.Advance(0.001);
        runtime.Frame();
        const auto t2 = Clock::now();
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        routineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["plain_ns"] = plainNs / iterations;
    state.counters["routines_ns"] = routineNs / iterations;
    state.counters["ratio"] = plainNs > 0.0 ? routineNs / plainNs : 0.0;
}
BENCHMARK(BM_RoutinesBesidePlainLoop);

void BM_EmptyFrame(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    for (auto _ : state) {
        clock.Advance(0.001);
        runtime.Frame();
    }
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

namespace {
// The same indirect calls over objects spread in memory as far apart as a component and its
// scene object are, to separate the engine's own overhead from memory layout.
struct SpreadPlain : PlainBase {
    int n = 0;
    char padding[512];
    void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_PlainIndirectCallsSpread(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<SpreadPlain>());
    for (auto _ : state)
        for (auto& p : items) p->Update();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainIndirectCallsSpread);
}  // namespace
