// One server tick of the arena's per-player pickup work for 10 players: a collection check
// (21 cells each, four times a second on the server) and the bots' range query into the shared
// 256-slot array, on an arena holding a few hundred pickups.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "match/arena/pickups/PickupsManagerAuthorityLogic.h"
#include "tests/match/arena/support/FakePickupsHost.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::Match;
using namespace Ruvo::Match::Testing;
using Ruvo::Match::Data::PickupType;

struct Arena {
    Engine::Testing::TestRuntime runtime;
    FakePickupsHost host;
    RecordingPickupsLink link;
    std::unique_ptr<PickupsManagerAuthorityLogic> logic;
    std::vector<FakeArenaPlayer*> players;
    double now = 0.0;

    Arena() {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        PickupsManagerAuthorityLogic::Settings s;
        s.PickupsData[PickupType::RuvoCoin1] = PickupAsset(PickupType::RuvoCoin1, 1);
        for (int x = -60; x <= 60; x += 4)
            for (int z = -40; z <= 40; z += 4)
                host.spawnPoints.push_back({{static_cast<float>(x), 0, static_cast<float>(z)}, PickupType::RuvoCoin1,
                                            PickupType::RuvoCoin1});
        logic = std::make_unique<PickupsManagerAuthorityLogic>(host, link, s, 5);
        logic->ArenaLoadedCallback(0.0);
        // Players stand between the pickups: the checks look at every cell and take nothing.
        for (int i = 0; i < 10; ++i) {
            players.push_back(FakeArenaPlayer::Make(i + 1, {static_cast<float>(i * 11 - 50) + 2.0f, 0, 2.0f}));
            host.players.push_back(players.back());
        }
    }
};

void BM_CollectionCheckTenPlayers(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) {
        arena.now += 0.25;  // every call is a check
        arena.logic->Update(arena.now);
    }
    state.counters["pickups"] = static_cast<double>(arena.logic->LivePickups());
}
BENCHMARK(BM_CollectionCheckTenPlayers);

void BM_BotRangeQueriesTenPlayers(benchmark::State& state) {
    Arena arena;
    std::vector<IAuthorityPickup*> results(256);
    const int range = static_cast<int>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        for (FakeArenaPlayer* p : arena.players) found += arena.logic->GetPickupsInRange(results, p->position, range, 1u);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found/query"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * 10.0);
}
BENCHMARK(BM_BotRangeQueriesTenPlayers)->Arg(8)->Arg(15)->Arg(30);

}  // namespace
