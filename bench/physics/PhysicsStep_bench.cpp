// One fixed step of a busy match against a 250 x 250 arena of 2,000 colliders.
#include <array>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "bench/physics/ArenaLayout.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/CollisionWorld.h"

namespace {

using namespace Engine::Physics;

struct Projectile {
    glm::vec3 position;
    glm::vec3 forward;
    float radius;
};

constexpr float kFixedStep = 0.02f;
constexpr float kSpeed = 15.0f;
// Floor and Grass are in none of these three masks, so neither adds to the projectile hits.
const LayerMask kInteractablesWithoutSolid = LayerBit(Bench::Layers::Crates) | LayerBit(Bench::Layers::Players);
const LayerMask kSolid = LayerBit(Bench::Layers::Walls) | LayerBit(Bench::Layers::Props);
const LayerMask kInteractables = kInteractablesWithoutSolid | kSolid;

// Per step: 100 projectiles each sweep two spheres (targets, solid geometry) and cast one
// ray (bounces) 1.2 steps ahead, then advance; 10 area searches of radius 3.
void BM_ProjectileStep(benchmark::State& state) {
    CollisionWorld world;
    Bench::BuildArena(world);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-115, 115), angle(0, 6.2831853f), rad(0.1f, 0.5f);
    std::vector<Projectile> projectiles(100);
    for (Projectile& p : projectiles) {
        float a = angle(rng);
        p = {{pos(rng), 0.2f, pos(rng)}, {std::cos(a), 0, std::sin(a)}, rad(rng)};
    }
    std::vector<glm::vec3> searches(10);
    for (glm::vec3& s : searches) s = {pos(rng), 1, pos(rng)};
    std::vector<CastHit> hits;
    std::array<ColliderId, 128> found;
    // 15 units per second for 0.02 s is 0.3 units a step, so a cast of 0.36 overlaps the next
    // step's path by 0.06 and leaves no gap between them.
    const float reach = kSpeed * kFixedStep * 1.2f;
    int64_t hitCount = 0;
    for (auto _ : state) {
        for (Projectile& p : projectiles) {
            hitCount += world.SphereCastAll(p.position, p.radius, p.forward, reach, hits, kInteractablesWithoutSolid);
            // With radii drawn from 0.1 to 0.5, p.radius - 0.3 is at most 0.2, so the lower bound
            // decides and this sweep uses 0.3.
            hitCount += world.SphereCastAll(p.position, std::max(0.3f, p.radius - 0.3f), p.forward, reach, hits, kSolid);
            hitCount += world.RayCastAll(p.position, p.forward, reach, hits, kInteractables);
            p.position += p.forward * (kSpeed * kFixedStep);
            // Hits do not stop a projectile; only this limit turns it. Reversing makes the next
            // step retrace the last one, which brings it back inside 118 and keeps the load steady
            // however many iterations run.
            if (std::abs(p.position.x) > 118 || std::abs(p.position.z) > 118) p.forward = -p.forward;
        }
        for (const glm::vec3& s : searches)
            hitCount += world.OverlapSphere(s, 3, found, LayerBit(Bench::Layers::Players) | LayerBit(Bench::Layers::Crates)).found;
    }
    benchmark::DoNotOptimize(hitCount);
    // The total grows over the whole run, so it is divided by the iterations here to give the mean
    // per step.
    state.counters["hits/step"] = benchmark::Counter(static_cast<double>(hitCount) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProjectileStep)->Unit(benchmark::kMicrosecond);

// Trigger contacts of one step: 60 players among grass and crates.
void BM_TriggerStep(benchmark::State& state) {
    CollisionWorld world;
    Bench::BuildArena(world);
    std::vector<TriggerEvent> events;
    for (auto _ : state) {
        // Emptied each step so that the list holds one step's events and keeps its storage for the
        // next.
        events.clear();
        world.UpdateTriggers(events);
        benchmark::DoNotOptimize(events.data());
    }
    // This is the count of the last step alone, not a mean. The loop itself moves no collider
    // between updates.
    state.counters["events/step"] = static_cast<double>(events.size());
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

// 60 players each moved one step at 6 units per second with collide-and-slide.
void BM_MoverStep(benchmark::State& state) {
    CollisionWorld world;
    Bench::BuildArena(world);
    std::vector<ColliderId> players;
    // The default arena holds 200 players; the first 60 in the order of Colliders() are moved and
    // the others stay where they are.
    for (ColliderId id : world.Colliders())
        if (world.Find(id)->layer == Bench::Layers::Players && players.size() < 60) players.push_back(id);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    std::vector<glm::vec3> directions(players.size());
    for (glm::vec3& d : directions) {
        float a = angle(rng);
        d = {std::cos(a), 0, std::sin(a)};
    }
    // Players are left out of the mask, so the movers are not set to collide with one another, and
    // so are the floor and the grass.
    MotorSettings settings{.collisionMask = LayerBit(Bench::Layers::Walls) | LayerBit(Bench::Layers::Crates) |
                                            LayerBit(Bench::Layers::Props)};
    int step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < players.size(); ++i) {
            MotorResult r = MoveCharacter(world, players[i], directions[i] * (6.0f * kFixedStep), settings);
            // The counter is shared by all players and advances only on a move that collided.
            // Every seventh such move turns its player by 90 degrees, for example (1, 0, 0) to (0,
            // 0, 1), so players do not push against the same wall for the whole run.
            if (r.collided && (++step % 7) == 0) directions[i] = glm::vec3(-directions[i].z, 0, directions[i].x);
        }
    }
}
BENCHMARK(BM_MoverStep)->Unit(benchmark::kMicrosecond);

}  // namespace
