// The arena's costs on a dedicated server: loading the largest authored layout with its
// navigation bake (two worker threads, the fleet setting), growing the generated arena, and the
// arena's per-tick work for 10 players (storm step, client colliders, grass regrouping).
#include <benchmark/benchmark.h>

#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/ClientCollidersManager.h"
#include "match/arena/IColliderController.h"
#include "match/arena/Storm.h"
#include "match/arena/generated/DezudBox.h"
#include "match/arena/generated/RoomGenerator.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/core/MatchService.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

void UseContent() { Engine::Resources::SetRoot(std::string(RUVO_BENCH_SOURCE_DIR) + "/content"); }

// The largest authored layout by content size.
void BM_LoadLargestLayoutWithNavBake(benchmark::State& state) {
    UseContent();
    Engine::Testing::TestRuntime rt;
    const auto layout = Layout::ArenaLayoutData::Load("dungeon_royale_a");
    for (auto _ : state) {
        auto* root = Engine::GameObject::Create("Arena");
        Layout::ArenaLayoutBuilder::Build(layout, *root);
        benchmark::DoNotOptimize(root);
        Engine::DestroyImmediate(root);
    }
}
BENCHMARK(BM_LoadLargestLayoutWithNavBake)->Unit(benchmark::kMillisecond);

void BM_NavBakeOnly(benchmark::State& state) {
    UseContent();
    const auto layout = Layout::ArenaLayoutData::Load("dungeon_royale_a");
    for (auto _ : state) benchmark::DoNotOptimize(Layout::ArenaLayoutBuilder::BakeNavMesh(layout, int(state.range(0))));
}
BENCHMARK(BM_NavBakeOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GrowGeneratedArena(benchmark::State& state) {
    Engine::Testing::TestRuntime rt;
    for (auto _ : state) {
        auto* object = Engine::GameObject::Create("Generator");
        auto* box = object->AddComponent<Generated::DezudBox>();
        auto* generator = object->AddComponent<Generated::RoomGenerator>();
        generator->_dezudBox = box;
        generator->_roomBrush = Layout::ArenaLayoutBuilder::RoomBrush();
        generator->_corridorBrush = Layout::ArenaLayoutBuilder::CorridorBrush();
        benchmark::DoNotOptimize(generator->GenerateRooms(0));
        Engine::DestroyImmediate(object);
    }
}
BENCHMARK(BM_GrowGeneratedArena)->Unit(benchmark::kMillisecond);

struct Controller : IColliderController {
    void AllowCollidersActivation() override {}
    void DenyCollidersActivation() override {}
};

// One server tick's arena work for 10 players: the storm's position tests for every player,
// a colliders update around a moving player, a grass regroup after a destroyed tile.
void BM_ArenaTickFor10Players(benchmark::State& state) {
    Engine::Testing::TestRuntime rt;
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    auto* object = Engine::GameObject::Create("Colliders");
    auto* colliders = object->AddComponent<ClientCollidersManager>();
    std::vector<Controller> controllers(900);
    std::vector<ClientCollidersManager::Placed> placed;
    for (size_t i = 0; i < controllers.size(); ++i)
        placed.push_back({&controllers[i], glm::vec3(float(i % 30) * 2 - 30, 0, float(i / 30) * 2 - 30)});
    glm::vec3 player(0.0f);
    colliders->LocalPlayerPosition = [&] { return std::optional<glm::vec3>(player); };
    colliders->Initialize(placed);
    ArenaGrassManager grass;
    grass.InitGrassMap(std::vector<Grass*>{});
    float t = 0;
    for (auto _ : state) {
        t += 0.1f;
        player = {std::sin(t) * 20, 0, std::cos(t) * 20};
        int inStorm = 0;
        for (int p = 0; p < 10; ++p) inStorm += Storm::IsPositionInStorm({p * 3.0f, 0, t}, 0.0f);
        colliders->UpdateCollidersForLocalPlayer();
        grass.Regroup();
        benchmark::DoNotOptimize(inStorm);
    }
    Engine::DestroyImmediate(object);
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
}
BENCHMARK(BM_ArenaTickFor10Players)->Unit(benchmark::kMicrosecond);

}  // namespace
