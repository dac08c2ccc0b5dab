/*
 * BuildArena fills the caller's world in a fixed order: the floor, the four borders, then the
 * scattered colliders, whose kind follows from their index modulo 10 while one generator supplies
 * place, size and turn. The same seed and standard library therefore give the same arena, which
 * keeps timings comparable between runs. Each collider carries a number from Layers, which the
 * benchmarks turn into mask bits to choose what a query meets.
 */
#pragma once
// A made-up 250 x 250 arena for the benchmarks: a floor, border walls, and 2,000
// colliders scattered at random (seeded): walls and crates, grass triggers, round props and
// players.
#include <random>

#include "engine/physics/CollisionWorld.h"

namespace Bench {

namespace Layers {
inline constexpr int Floor = 0, Walls = 1, Crates = 2, Grass = 3, Players = 4, Props = 5;
}

inline void BuildArena(Engine::Physics::CollisionWorld& world, int colliders = 2000, unsigned seed = 7) {
    using namespace Engine::Physics;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-120, 120), size(0.5f, 2.5f), yaw(0, 6.2831853f);
    world.Add({.shape = Shape::Box({125, 0.5f, 125}), .position = {0, -0.5f, 0}, .layer = Layers::Floor, .isStatic = true});
    // Sides 0 and 2 stand at z = 125 and z = -125, sides 1 and 3 at x = 125 and x = -125.
    for (int side = 0; side < 4; ++side) {
        float s = side < 2 ? 1.0f : -1.0f;
        glm::vec3 half = side % 2 ? glm::vec3(0.5f, 2, 125) : glm::vec3(125, 2, 0.5f);
        glm::vec3 at = side % 2 ? glm::vec3(s * 125, 2, 0) : glm::vec3(0, 2, s * 125);
        world.Add({.shape = Shape::Box(half), .position = at, .layer = Layers::Walls, .isStatic = true});
    }
    // Starts at 5 because the floor and borders count towards the total, so the default 2,000
    // scatters 995 walls, 200 crates, 400 grass tiles, 200 props and 200 players. The kinds draw
    // different amounts from rng, so an extra draw in one case shifts the colliders after it.
    for (int i = 5; i < colliders; ++i) {
        ColliderDesc d;
        d.position = {pos(rng), 0, pos(rng)};
        switch (i % 10) {
            case 0: case 1: case 2: case 3: case 4:  // walls
                d.shape = Shape::Box({size(rng), 1.5f, size(rng) * 0.4f});
                d.position.y = 1.5f;
                d.yaw = yaw(rng);
                d.layer = Layers::Walls;
                d.isStatic = true;
                break;
            case 5:  // crates
                d.shape = Shape::Box({0.5f, 0.5f, 0.5f});
                d.position.y = 0.5f;
                d.layer = Layers::Crates;
                d.isStatic = true;
                break;
            case 6: case 7:  // grass tiles
                d.shape = Shape::Box({0.5f, 0.5f, 0.5f});
                d.position.y = 0.5f;
                d.layer = Layers::Grass;
                d.isTrigger = true;
                d.isStatic = true;
                break;
            case 8:  // round props
                d.shape = Shape::Sphere(size(rng) * 0.5f);
                d.position.y = 0.5f;
                d.layer = Layers::Props;
                d.isStatic = true;
                break;
            default:  // players
                d.shape = Shape::Capsule(0.5f, 2);
                d.position.y = 1.1f;
                d.layer = Layers::Players;
                break;
        }
        world.Add(d);
    }
}

}  // namespace Bench
