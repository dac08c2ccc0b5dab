// The client presentation of a match per frame, headless, on the real components: the overlay
// from its template, a display over each of 11 players (the local one and 10 team mates, so 10
// off-screen indicators), 30 damage numbers kept alive, the hit point bars changing. The same
// players run once without the presentation; each run times 900 frames at 30 Hz in the thread's
// CPU time. Reports the frame with the presentation (mean, p99, worst) and the mean without it,
// so that presentation_mean_us is what the presentation adds.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/TickStats.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/hud/HudTemplates.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/ui/MatchUI.h"
#include "match/client/ui/MatchUITemplates.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/match/players/PlayersFixture.h"

namespace {

using namespace Ruvo::Match;

constexpr double Frame = 1.0 / 30.0;
constexpr int Frames = 900;
constexpr int Mates = 10;

double ThreadMicros() { return Ruvo::Bench::ThreadCpuSeconds() * 1e6; }

// The players' match without a network (the players' own test fixture), driven by hand.
class Scene : public Testing::PlayersFixture {
public:
    void TestBody() override {}

    std::vector<double> Run(bool presentation) {
        environment = MatchEnvironment::AuthorityAndClient;
        SetUp();
        std::vector<double> micros;
        {
            Engine::ScopedLogCapture quiet;
            Testing::FakeMatchClientView view;
            view.teams = true;
            view.fighting = true;
            AddCharacter({5000});
            Engine::GameObject* cameraObject = Engine::GameObject::Create("Camera");
            cameraObject->SetTag(Engine::Camera::MainCameraTag);
            cameraObject->AddComponent<Engine::Camera>();
            cameraObject->GetTransform().SetPosition({0.0f, 18.0f, -12.0f});
            cameraObject->GetTransform().LookAt(glm::vec3(0.0f));
            Player& local = Spawn(0, 0);
            view.local = &local;
            view.players = {&local};
            for (int i = 0; i < Mates; ++i)
                view.players.push_back(&Spawn(0, 0, glm::vec3(-40.0f + 8.0f * static_cast<float>(i), 0.0f, 30.0f)));
            std::vector<PlayerHudDisplay*> huds;
            if (presentation) {
                RegisterMatchUITemplates();
                Engine::SceneManager::Instantiate(MatchUITemplateName, Engine::GameObject::Create("Match"));
                for (Player* player : view.players) huds.push_back(&AttachPlayerHud(*player));
            }
            rt.Step(Frame);
            view.LoadBasicAssets();
            view.LoadTeamsAssets();
            rt.StepFrames(60, Frame);
            micros.reserve(Frames);
            for (int f = 0; f < Frames; ++f) {
                const double start = ThreadMicros();
                // Two numbers every third frame: 30 alive over their 1.5 s.
                if (presentation && f % 3 == 0)
                    for (int k = 0; k < 2; ++k) huds[static_cast<size_t>((f / 3 * 2 + k) % huds.size())]->DisplayDamageText(150 + f % 500);
                if (f % 15 == 0) view.players[static_cast<size_t>(1 + (f / 15) % Mates)]->TakeDamage(Hit(10));
                rt.Step(Frame);
                micros.push_back(ThreadMicros() - start);
            }
        }
        TearDown();
        return micros;
    }
};

}  // namespace

static void BM_MatchClientPresentationFrame(benchmark::State& state) {
    std::vector<double> with, without;
    for (auto _ : state) {
        without = Scene().Run(false);
        with = Scene().Run(true);
    }
    const auto stats = Ruvo::Bench::Summarize(with);
    const auto baseline = Ruvo::Bench::Summarize(without);
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
    state.counters["worst_us"] = stats.Worst;
    state.counters["baseline_mean_us"] = baseline.Mean;
    state.counters["presentation_mean_us"] = stats.Mean - baseline.Mean;
}
BENCHMARK(BM_MatchClientPresentationFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
