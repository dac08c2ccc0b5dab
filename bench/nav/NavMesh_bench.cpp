// Baking the navigation mesh of a 250 x 250 arena and 100-unit path queries on it.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "bench/physics/ArenaLayout.h"
#include "engine/nav/NavMesh.h"

namespace {

using namespace Engine;

Nav::NavBuildInput ArenaInput() {
    Physics::CollisionWorld world;
    Bench::BuildArena(world);
    Nav::NavBuildInput in;
    using Physics::LayerBit;
    in.AddCollisionWorld(world, LayerBit(Bench::Layers::Floor),
                         LayerBit(Bench::Layers::Walls) | LayerBit(Bench::Layers::Crates) | LayerBit(Bench::Layers::Props));
    // Two raised islands of their own areas and a row of doorways.
    in.AddAreaVolume({{-60, 0, 60}, {20, 0.5f, 20}}, 1);
    in.AddAreaVolume({{60, 0, -60}, {20, 0.5f, 20}}, 2);
    // Regions 0 to 19, centred from x = -95 to x = 95 in steps of 10.
    for (int d = 0; d < 20; ++d) in.AddRegion({{-95.0f + static_cast<float>(d) * 10, 0, 100}, {1, 0.5f, 1}}, d);
    return in;
}

// Args: partition (0 monotone, 1 watershed), worker threads (0: one per core).
void BM_BakeArena(benchmark::State& state) {
    // Built once outside the loop, so collecting the arena's geometry is not part of the bake
    // time.
    const Nav::NavBuildInput in = ArenaInput();
    Nav::NavBuildSettings settings;
    settings.partition = state.range(0) ? Nav::NavPartition::Watershed : Nav::NavPartition::Monotone;
    settings.threads = static_cast<int>(state.range(1));
    int polygons = 0;
    for (auto _ : state) {
        // A new mesh per iteration, so no bake starts from the result of the one before, and the
        // time includes creating and destroying it.
        Nav::NavMesh mesh;
        if (mesh.Bake(in, settings) != Nav::NavStatus::Ok) state.SkipWithError(mesh.LastError().c_str());
        polygons = mesh.PolygonCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["obstacles"] = static_cast<double>(in.obstacles.size());
}
// Measured in wall time: the CPU time of the calling thread would leave out the work done by the
// worker threads and hide what they gain.
BENCHMARK(BM_BakeArena)
    ->ArgNames({"watershed", "threads"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Prepares 64 pairs whose path is known to exist, then times FindPath over them in turn. The
// search for pairs and the bake stay outside the timing.
void BM_Path100(benchmark::State& state) {
    Nav::NavMesh mesh;
    if (mesh.Bake(ArenaInput()) != Nav::NavStatus::Ok) {
        state.SkipWithError(mesh.LastError().c_str());
        return;
    }
    // Pairs of mesh points 100 units apart (straight line) with a full path between them.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-110, 110), angle(0, 6.2831853f);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    std::vector<glm::vec3> corners;
    float totalLength = 0;
    // Draws until 64 pairs pass, with no limit on the attempts, so the arena must have enough
    // connected points 100 units apart. The fixed seed keeps the draws repeatable.
    while (pairs.size() < 64) {
        glm::vec3 a(pos(rng), 0, pos(rng));
        float t = angle(rng);
        glm::vec3 b = a + glm::vec3(std::cos(t), 0, std::sin(t)) * 100.0f;
        // The stored ends are the sampled points, so a pair can differ slightly from 100 units.
        auto sa = mesh.SamplePosition(a, 0.5f), sb = mesh.SamplePosition(b, 0.5f);
        if (!sa || !sb) continue;
        if (mesh.FindPath(sa->position, sb->position, Nav::AllAreas, corners) != Nav::NavStatus::Ok) continue;
        // Adds up the legs between corners. Legs of 60 and 55 make a path of 115, so pathLength
        // above 100 shows the average detour around obstacles.
        for (size_t i = 1; i < corners.size(); ++i) totalLength += glm::length(corners[i] - corners[i - 1]);
        pairs.emplace_back(sa->position, sb->position);
    }
    size_t i = 0, cornerCount = 0;
    for (auto _ : state) {
        // Goes round the pairs again after the 64th. The corners vector is reused by all queries.
        const auto& [a, b] = pairs[i++ % pairs.size()];
        Nav::NavStatus s = mesh.FindPath(a, b, Nav::AllAreas, corners);
        benchmark::DoNotOptimize(s);
        cornerCount += corners.size();
    }
    // Averaged over the queries run, whereas pathLength is the average over the 64 pairs.
    state.counters["corners"] = static_cast<double>(cornerCount) / static_cast<double>(state.iterations());
    state.counters["pathLength"] = totalLength / static_cast<float>(pairs.size());
}
BENCHMARK(BM_Path100)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
    Nav::NavMesh mesh;
    mesh.Bake(ArenaInput());
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> pos(-110, 110);
    std::vector<glm::vec3> points(256);
    // The points are drawn beforehand, so the random generator is not timed.
    for (glm::vec3& p : points) p = {pos(rng), 0.1f, pos(rng)};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mesh.SamplePosition(points[i++ % points.size()], 1.0f));
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

}  // namespace
