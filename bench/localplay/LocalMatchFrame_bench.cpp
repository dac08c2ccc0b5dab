// A local battle royale on the phone: the authority and the client half in one process, the
// local player and nine bots, with the real players, arena and bots. After the countdown every
// whole frame at 30 Hz (fixed steps, updates, routines, the loopback host) is timed in the
// thread's CPU time for 60 s of play. Reports mean, p99 and worst frame in microseconds.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/TickStats.h"
#include "contracts/account/AccountHooks.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Application.h"
#include "match/composition/MatchComposition.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "shell/scenes/RuvoScenesManager.h"
#include <nlohmann/json.hpp>
#include "match/core/data/MatchTypeContent.h"
#include "contracts/players/IPlayer.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/match/core/localplay/BackendTableFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

constexpr double Frame = 1.0 / 30.0;

// CPU time of the calling thread, converted from seconds to microseconds. Time spent asleep or in
// other threads is not in it.
double ThreadMicros() { return Ruvo::Bench::ThreadCpuSeconds() * 1e6; }

}  // namespace

// Each iteration builds a whole match with the benchmark timer paused, steps it to the start of
// play, then times range(0) frames one by one. The counters come from these samples, not from the
// library's own timing, and describe the last iteration because the samples are cleared at the top
// of each one.
static void BM_LocalMatchFrame(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    std::vector<double> micros;
    size_t players = 0;
    size_t alive = 0;
    for (auto _ : state) {
        state.PauseTiming();
        micros.clear();
        Engine::Testing::TempDir prefs{"ruvo-localplay-bench"};
        // Preferences are closed before the data path changes, both here and at the end, so no
        // open store spans two directories. The temporary directory is declared outside the inner
        // block and so outlives the runtime.
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefs.Str());
        {
            Engine::Testing::TestRuntime rt;
            Engine::ScopedLogCapture quiet;
            Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
            Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
            Ruvo::Data::MatchTypeContent::BuildLoaders(false);
            Ruvo::Match::MatchScene::Register();
            Ruvo::Match::MatchService::ResetForTesting();
            Ruvo::Match::Core::RuvoLayerMaskSettings masks;
            Ruvo::Match::MatchService::Initialize(&masks);
            Ruvo::Testing::BackendTablesFromFiles();
            Ruvo::Data::BackendRuvanDataStore::LoadData().Done();
            Ruvo::Data::BackendAttacksDataStore::LoadData().Done();
            rt.Step();
            Ruvo::Data::GameData::Instance()->AddAttacksDataToRuvans();
            // Teams of one and ten teams, which gives the ten places for the local player and nine
            // bots.
            Ruvo::Data::GameData::Instance()->GetMatchTypeByID("battle_royale")->SetMaxTeamSizeAndCount(1, 10);
            Ruvo::Match::InstallShellHooks();
            Ruvo::Match::MatchComposition::Install();
            Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
            // A copy of the rows: only the battle_royale entry is changed, and the full set is
            // then handed to the store.
            auto rows = Ruvo::Match::MatchSettings::BuiltInRows();
            for (auto& row : rows)
                if (row.match_type == "battle_royale") row.max_match_time = 100000;  // no end while timed
            Ruvo::Match::MatchSettingsStore::SetData(rows);
            AccountHooks::AccountName = [] { return std::string("Bench"); };
            ::Bootstrap::LocalPlayServerPort = 20000 + static_cast<int>(::getpid() % 20000);
            // The port set just above lies between 20000 and 39999 and depends on the process id,
            // so that runs side by side are unlikely to share one: process 45123 gets 25123.
            Ruvo::Match::Networking::MatchNetworkService::CreateNew();
            rt.Step();
            players = 0;
            Ruvo::Match::LocalPlayManager::StartLocalPlay("battle_royale", false, "blaze", "", 0.0f, std::nullopt, false);
            // Play has begun once the manager exists, its start data is there and the client's
            // view of server time has reached the start time. The limit of 60 * 30 steps at 1/30 s
            // is 60 s of match time.
            const bool started = rt.StepUntil(
                [] {
                    auto* m = Ruvo::Match::MatchManager::Current();
                    return m && m->ClientGameStartData &&
                           m->ClientServerTime() >= m->ClientGameStartData->GameStartTime;
                },
                60 * 30, Frame);
            if (!started) {
                // SkipWithError does not leave the loop by itself, hence the break. No samples
                // have been taken by then, so the empty check after the loop returns before any
                // counter is set.
                state.SkipWithError("the local match never reached its start");
                break;
            }
            // Used again after the timed frames, so the match must last through them; the raised
            // max_match_time serves that.
            auto* m = Ruvo::Match::MatchManager::Current();
            if (m->PlayerEntitiesManager())
                for (const auto* p : m->PlayerEntitiesManager()->Players())
                    if (p && !p->IsNPC()) ++players;
            // Reserved up front so that storing samples does not reallocate during the timed
            // stretch.
            micros.reserve(static_cast<size_t>(frames));
            state.ResumeTiming();
            for (int f = 0; f < frames; ++f) {
                const double start = ThreadMicros();
                rt.Step(Frame);
                // The clock is read before the push, so the cost of storing a sample is not part
                // of it.
                micros.push_back(ThreadMicros() - start);
            }
            state.PauseTiming();
            // Counted by the same rule as players, plus being alive, so the two counters show how
            // far the field had thinned by the last frame.
            alive = 0;
            if (m->PlayerEntitiesManager())
                for (const auto* p : m->PlayerEntitiesManager()->Players())
                    if (p && !p->IsNPC() && p->IsAlive()) ++alive;
            // The services, stores and content root are global, so they are put back here, while
            // the runtime still exists.
            Ruvo::Match::MatchService::ResetForTesting();
            Ruvo::Data::BackendTables::SetRouteForTesting(nullptr);
            Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
            Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
            Engine::Resources::SetRoot("");
            ::Bootstrap::LocalPlayServerPort = 0;
        }
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
        // Balances the pause after the timed frames, as the library expects a running timer when
        // it goes on to the next iteration or ends the loop.
        state.ResumeTiming();
    }
    if (micros.empty()) return;
    const Ruvo::Bench::TickStats stats = Ruvo::Bench::Summarize(micros);
    state.counters["mean_us"] = stats.Mean;
    state.counters["p99_us"] = stats.P99;
    state.counters["worst_us"] = stats.Worst;
    state.counters["players"] = static_cast<double>(players);
    state.counters["alive_at_end"] = static_cast<double>(alive);
}
// 1800 frames at 30 Hz make the 60 s of play. The iteration count is fixed at one because the
// library would otherwise choose it and might replay the whole match. The millisecond unit applies
// to the library's own time; the counters stay in microseconds.
BENCHMARK(BM_LocalMatchFrame)->Arg(1800)->Iterations(1)->Unit(benchmark::kMillisecond);
