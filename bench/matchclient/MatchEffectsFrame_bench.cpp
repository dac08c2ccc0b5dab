// The match's effects per frame, headless, on the real components: 100 pooled artillery visuals
// kept in flight (regular and cluster, each returned to its pool when its flight and area are
// over and another one lent), 20 crates whose models flash on hits and fade, their destruction
// effects, and the effects manager's timed effects. 900 frames at 30 Hz in the thread's CPU
// time; reports the frame (mean, p99, worst). A second benchmark times the borrowed check
// against the number of effects lent (constant).
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "bench/support/TickStats.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "match/client/effects/ClusterArtilleryEffect.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/EffectTemplates.h"
#include "match/client/effects/MatchEffectsManager.h"
#include "match/client/effects/MaterialAnimationController.h"
#include "match/client/effects/RegularArtilleryEffect.h"
#include "match/core/data/ContentAssets.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Infrastructure::Effects::EffectPoolManager;

constexpr double Frame = 1.0 / 30.0;
constexpr int Frames = 900;
constexpr int InFlight = 100;
constexpr int Crates = 20;

double ThreadMicros() { return Ruvo::Bench::ThreadCpuSeconds() * 1e6; }

// One effect out on loan and the frame of the timed loop from which it may go back to its pool.
struct Lent {
    Engine::GameObject* effect;
    int returnFrame;
};

// Borrows one visual, starts its flight and queues it for its return. The index is a running
// number that picks the kind, the column and the extra frames, so a run repeats exactly.
void Launch(std::deque<Lent>& lent, int frame, int index) {
    // One in four is a cluster: 25 of the first 100.
    const bool cluster = index % 4 == 0;
    Engine::GameObject* effect = EffectPoolManager::BorrowEffect(cluster ? "ArtilleryCluster" : "ArtilleryRegular");
    // Nothing is queued when no effect is lent, so the number in flight then drops by one.
    if (!effect) return;
    // Twenty columns 3 units apart, from x = -30 to x = 27.
    const float x = static_cast<float>(index % 20) * 3.0f - 30.0f;
    const glm::vec3 start(x, 1.0f, -10.0f), target(x + 2.0f, 0.0f, 10.0f);
    if (auto* regular = effect->GetComponent<Ruvo::Effects::RegularArtilleryEffect>())
        regular->Activate(start, target, 1.0f, false, 1.0f, 2.0f, 4.0f);
    else if (auto* clustered = effect->GetComponent<Ruvo::Effects::ClusterArtilleryEffect>())
        clustered->Activate(start, target, 4.0f, 1.0f, false);
    // Flight, area and a grace period: about three seconds in the air and on the ground.
    lent.push_back({effect, frame + 90 + index % 7});
}

}  // namespace

static void BM_MatchEffectsFrame(benchmark::State& state) {
    std::vector<double> micros;
    size_t inFlight = 0;
    for (auto _ : state) {
        Engine::Testing::TestRuntime rt;
        Engine::ScopedLogCapture quiet;
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Ruvo::Effects::RegisterEffectTemplates();
        auto* effects = Engine::GameObject::Create("MatchEffects")->AddComponent<Ruvo::Effects::MatchEffectsManager>();

        // The shader names here match those of the two materials created below.
        Ruvo::Data::InGameEffectData shaders;
        shaders._flashEffectShaders = {"Albedo", "Outline"};
        shaders._albedoShader = "Albedo";
        shaders._outlineShader = "Outline";
        auto albedo = Engine::Material::Create("Crate", "Albedo");
        auto outline = Engine::Material::Create("CrateEdge", "Outline");
        std::vector<Ruvo::Effects::MaterialAnimationController*> crates;
        // Each crate is a body with two materials and a child lid with one. All crates share the
        // same two material objects.
        for (int i = 0; i < Crates; ++i) {
            Engine::GameObject* crate = Engine::GameObject::Create("Crate");
            crate->GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
            auto* body = crate->AddComponent<Engine::MeshRenderer>();
            body->SetSharedMaterials({albedo, outline});
            auto* lid = Engine::GameObject::Create("Lid", crate)->AddComponent<Engine::MeshRenderer>();
            lid->SetSharedMaterials({albedo});
            auto* materials = crate->AddComponent<Ruvo::Effects::MaterialAnimationController>();
            materials->Initialize(shaders, {body, lid}, 0.3f);
            crates.push_back(materials);
        }
        std::deque<Lent> lent;
        int launched = 0;
        // launched runs on into the timed loop, so the mix of kinds continues where the first
        // batch stopped.
        for (; launched < InFlight; ++launched) Launch(lent, 0, launched);
        // Untimed warm-up. Return frames count from the timed loop's start, so the first batch is
        // out 30 steps longer: the effect due at frame 90 has seen 120 steps by then.
        rt.StepFrames(30, Frame);

        micros.clear();
        micros.reserve(Frames);
        for (int f = 0; f < Frames; ++f) {
            const double start = ThreadMicros();
            // Each effect taken off is replaced at once, due at least 90 frames later, so the loop
            // ends. Only the front is looked at: index 7, due at frame 90, waits behind index 6,
            // due at 96.
            while (!lent.empty() && lent.front().returnFrame <= f) {
                // An effect that is no longer on loan is dropped from the queue without a second
                // return.
                if (EffectPoolManager::IsBorrowed(lent.front().effect)) EffectPoolManager::ReturnEffect(lent.front().effect);
                lent.pop_front();
                Launch(lent, f, launched++);
            }
            // One crate every third frame in turn, so each of the 20 flashes every 60 frames, or 2
            // s.
            if (f % 3 == 0) crates[static_cast<size_t>(f / 3 % Crates)]->DoFlashEffect();
            // Twenty changes in 900 frames, one per crate: crate 0 gets false at frame 0, crate 1
            // true at frame 45, crate 2 false at frame 90.
            if (f % 45 == 0) crates[static_cast<size_t>(f / 45 % Crates)]->SetVisibility(f % 90 != 0, true);
            // One burst a second, each handed to the manager for 2 s. As f is a multiple of 30, f
            // % Crates is 0 or 10 and the bursts alternate between x = 0 and x = 20.
            if (f % 30 == 0) {
                Engine::GameObject* burst = Engine::SceneManager::Instantiate("DestroyCrate");
                burst->GetTransform().SetPosition({static_cast<float>(f % Crates) * 2.0f, 0.0f, 0.0f});
                effects->AddGenericTimedEffect(*burst, 2.0f);
            }
            rt.Step(Frame);
            micros.push_back(ThreadMicros() - start);
        }
        // Counted before the effects are handed back, to show that the load was really there.
        inFlight = EffectPoolManager::BorrowedCount();
        EffectPoolManager::ReturnAllEffects();
        Engine::Resources::SetRoot("");
    }
    const auto stats = Ruvo::Bench::Summarize(micros);
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
    state.counters["worst_us"] = stats.Worst;
    state.counters["in_flight"] = static_cast<double>(inFlight);
}
// One iteration plays all 900 frames. The time the library prints also includes the setup; the
// per-frame figures are in the counters.
BENCHMARK(BM_MatchEffectsFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Lends state.range(0) effects up front and times the check alone. The template adds nothing to
// its objects, as only their number matters here.
static void BM_BorrowedEffectLookup(benchmark::State& state) {
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture quiet;
    Engine::SceneManager::RegisterTemplate("LookupSpark", [](Engine::GameObject&) {});
    std::vector<Engine::GameObject*> lent;
    for (int64_t i = 0; i < state.range(0); ++i) lent.push_back(EffectPoolManager::BorrowEffect("LookupSpark"));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EffectPoolManager::IsBorrowed(lent[i]));
        // Jumps about the list in a repeatable order instead of walking along it: with 10,000
        // effects the indices start 0, 1, 7920, 8481.
        i = (i * 7919 + 1) % lent.size();
    }
    EffectPoolManager::ReturnAllEffects();
    state.SetComplexityN(state.range(0));
}
// Runs with 10, 100, 1000 and 10,000 effects and fits the times to a constant.
BENCHMARK(BM_BorrowedEffectLookup)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::o1);
