// Per-frame cost of 10,000 running tweens, per tween, and the allocations made per frame once
// they are running (expected: none from the tween manager).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the program's plain operator new, so allocations by the engine and the benchmark
// library count too. Array new reaches it through its default form. malloc(0) may return null,
// which would look like a failure here, so at least one byte is requested. Relaxed order is enough
// for a bare count.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must go to free, because the memory comes from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Must stay a multiple of 10, since the sequence benchmark divides it into groups of ten.
constexpr int kTweens = 10000;

// Endless yo-yo tweens never finish, so every iteration steps all of them.
void MakeFloatTweens(std::vector<float>& values) {
    // Sized before the pointers are taken: each tween's getter and setter hold the address of one
    // element, so the vector must not be resized while they run.
    values.assign(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Durations run from 1 s to 10.999 s, so the tweens do not all turn round in the same
        // frame.
        Engine::Tween::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f + 0.001f * i)
            .SetEase(Engine::Ease::InOutSine)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void Report(benchmark::State& state, long allocations) {
    state.SetItemsProcessed(state.iterations() * kTweens);
    // The inverted rate is seconds per tween, which the library prints with a unit prefix. For
    // example, 1,000 iterations in 0.1 s are 10 million steps, or 10n each.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The manager's update alone, 10,000 float tweens.
void BM_TweenManagerUpdate_10k(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime rt(&clock);
    std::vector<float> values;
    MakeFloatTweens(values);
    clock.Advance(1.0 / 60.0);
    rt.Frame();  // past the frame the tweens were made in
    auto& m = Engine::TweenManager::Instance();
    // One update runs before the count is read, so allocations made by a first update are not
    // charged to the loop.
    m.Update(1.0f / 60.0f, 1.0f / 60.0f);
    const long before = g_allocations.load();
    for (auto _ : state) m.Update(1.0f / 60.0f, 1.0f / 60.0f);
    // The difference is taken before Report runs, so the allocations for its counters are left
    // out.
    Report(state, g_allocations.load() - before);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenManagerUpdate_10k);

// Whole frames of the loop with 10,000 tweens (compare with the empty frame below).
void BM_Frame_10kTweens(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime rt(&clock);
    std::vector<float> values;
    MakeFloatTweens(values);
    clock.Advance(1.0 / 60.0);
    rt.Frame();
    const long before = g_allocations.load();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        rt.Frame();
    }
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_Frame_10kTweens);

void BM_Frame_Empty(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime rt(&clock);
    const long before = g_allocations.load();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        rt.Frame();
    }
    // Written out instead of calling Report, which would divide by tweens that do not exist here.
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_Frame_Empty);

// 10,000 transform tweens on 10,000 objects, grouped in 1,000 endless sequences of ten.
void BM_TweenManagerUpdate_10kTransformsInSequences(benchmark::State& state) {
    Engine::ManualClock clock;
    Engine::Runtime rt(&clock);
    for (int s = 0; s < kTweens / 10; ++s) {
        Engine::Sequence seq = Engine::Sequence::Create();
        for (int i = 0; i < 10; ++i) {
            auto* go = Engine::GameObject::Create("o");
            // The ten moves last 1.0 to 1.9 s, each on its own object. Only the sequence is given
            // loops, so the ten repeat as a group.
            seq.Join(Engine::TransformTweens::LocalMove(go->GetTransform(), glm::vec3(1, 2, 3), 1.0f + 0.1f * i));
        }
        seq.SetLoops(-1, Engine::LoopType::Yoyo);
    }
    clock.Advance(1.0 / 60.0);
    rt.Frame();
    auto& m = Engine::TweenManager::Instance();
    const long before = g_allocations.load();
    for (auto _ : state) m.Update(1.0f / 60.0f, 1.0f / 60.0f);
    // Counts the 10,000 inner tweens, not the 1,000 sequences, so ns_per_tween can be set beside
    // the float case.
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_TweenManagerUpdate_10kTransformsInSequences);

}  // namespace
