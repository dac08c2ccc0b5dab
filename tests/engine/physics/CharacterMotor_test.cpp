// The character mover: collide and slide in the ground plane.
#include "engine/physics/CharacterMotor.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/physics/detail/Narrowphase.h"

namespace Engine::Physics {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSkin = 0.02f;

class MotorFixture : public ::testing::Test {
protected:
    // A player-like capsule: radius 0.5, 2 high, standing with its bottom at 0.1.
    ColliderId AddCharacter(glm::vec3 at, uint64_t group = 0) {
        return world.Add({.shape = Shape::Capsule(0.5f, 2), .position = at + glm::vec3(0, 1.1f, 0), .group = group});
    }
    glm::vec3 Centre(ColliderId id) { return world.BodyOf(id)->centre; }
    // Ground-plane clearance between the character and a collider.
    float Clearance(ColliderId character, ColliderId wall) {
        const Detail::Body& c = *world.BodyOf(character);
        glm::vec3 probe(c.centre.x, world.BodyOf(wall)->centre.y, c.centre.z);
        return Detail::DistanceToSolid(*world.BodyOf(wall), probe) - c.radius;
    }
    ColliderId Wall(glm::vec3 centre, glm::vec3 half, float yaw = 0, int layer = 0) {
        return world.Add({.shape = Shape::Box(half), .position = centre, .yaw = yaw, .layer = layer, .isStatic = true});
    }
    CollisionWorld world;
};

TEST_F(MotorFixture, MovesFreelyAndStopsAtSkinWidthAgainstAWall) {
    ColliderId c = AddCharacter({0, 0.1f, 0});
    MotorResult free = MoveCharacter(world, c, {2, 0, 1});
    EXPECT_FALSE(free.collided);
    EXPECT_NEAR(free.position.x, 2, 1e-5f);
    EXPECT_NEAR(free.position.z, 1, 1e-5f);
    EXPECT_EQ(Centre(c), free.position);

    ColliderId wall = Wall({10, 1, 1}, {0.5f, 1, 5});  // face at x = 9.5
    MotorResult r = MoveCharacter(world, c, {20, 0, 0});
    EXPECT_TRUE(r.collided);
    EXPECT_NEAR(r.position.x, 9.5f - 0.5f - kSkin, 1e-4f);
    EXPECT_NEAR(r.normal.x, -1, 1e-5f);
    EXPECT_NEAR(Clearance(c, wall), kSkin, 1e-4f);
    // Pushing on stays put; moving away is free.
    EXPECT_NEAR(MoveCharacter(world, c, {1, 0, 0}).position.x, 9.5f - 0.5f - kSkin, 1e-4f);
    EXPECT_FALSE(MoveCharacter(world, c, {-1, 0, 0}).collided);
}

TEST_F(MotorFixture, SlidesAlongADiagonalWall) {
    // A long wall turned 45 degrees: its face runs from lower left to upper right.
    ColliderId wall = Wall({5, 1, 0}, {0.5f, 1, 20}, -kPi / 4);
    ColliderId c = AddCharacter({0, 0.1f, 0});
    glm::vec3 start = Centre(c);
    // Walking +x into the wall, in steps as a player does. The wall's face is the line
    // x + z = 5 - sqrt(2)/2 with its normal (-1, 0, -1)/sqrt(2), so the slide runs +x, -z.
    for (int i = 0; i < 60; ++i) MoveCharacter(world, c, {0.1f, 0, 0});
    glm::vec3 end = Centre(c);
    EXPECT_NEAR(Clearance(c, wall), kSkin, 1e-3f);
    const float contactLine = 5 - std::sqrt(0.5f) - std::sqrt(2.0f) * (0.5f + kSkin);
    EXPECT_NEAR(end.x + end.z, contactLine, 1e-3f);
    EXPECT_LT(end.z - start.z, -1.0f);  // walking +x only, the sideways part is the slide
    EXPECT_NEAR(end.y, start.y, 1e-6f);

    // One long step does the same as the short ones: first contact, then the rest slid
    // at the cosine of the angle (6 - contactLine) * 0.5 along each axis.
    world.Remove(c);
    ColliderId d = AddCharacter({0, 0.1f, 0});
    MotorResult r = MoveCharacter(world, d, {6, 0, 0});
    EXPECT_TRUE(r.collided);
    EXPECT_NEAR(Clearance(d, wall), kSkin, 1e-3f);
    EXPECT_NEAR(r.position.z, -(6 - contactLine) * 0.5f, 1e-3f);
    EXPECT_NEAR(r.position.x, end.x, 2e-3f);
    EXPECT_NEAR(r.position.z, end.z, 2e-3f);
    EXPECT_NEAR(r.normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(r.normal.z, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(MotorFixture, StopsInACorner) {
    Wall({5, 1, 0}, {0.5f, 1, 5});   // right wall, face at x = 4.5
    Wall({0, 1, 5}, {5, 1, 0.5f});   // top wall, face at z = 4.5
    ColliderId c = AddCharacter({0, 0.1f, 0});
    for (int i = 0; i < 100; ++i) MoveCharacter(world, c, {0.1f, 0, 0.12f});
    glm::vec3 corner = Centre(c);
    EXPECT_NEAR(corner.x, 4.5f - 0.5f - kSkin, 1e-3f);
    EXPECT_NEAR(corner.z, 4.5f - 0.5f - kSkin, 1e-3f);
    MotorResult r = MoveCharacter(world, c, {1, 0, 1});
    EXPECT_TRUE(r.collided);
    EXPECT_NEAR(glm::length(r.position - corner), 0.0f, 1e-4f);

    // A corner narrower than a right angle (a wedge) stops the character as well.
    ColliderId d = AddCharacter({-30, 0.1f, 0});
    Wall({-25, 1, 0}, {0.5f, 1, 6}, kPi / 8);
    Wall({-25, 1, 0}, {0.5f, 1, 6}, -kPi / 8);
    glm::vec3 last{};
    for (int i = 0; i < 200; ++i) last = MoveCharacter(world, d, {0.1f, 0, 0}).position;
    EXPECT_NEAR(glm::length(MoveCharacter(world, d, {0.1f, 0, 0}).position - last), 0.0f, 1e-4f);
    EXPECT_LT(last.x, -25.0f);
}

TEST_F(MotorFixture, NeverTunnelsAtAnySpeed) {
    ColliderId wall = Wall({10, 1, 0}, {0.005f, 1, 3});  // 1 cm thick
    ColliderId c = AddCharacter({0, 0.1f, 0});
    MotorResult r = MoveCharacter(world, c, {500, 0, 0});
    EXPECT_TRUE(r.collided);
    EXPECT_LT(r.position.x, 10.0f);
    EXPECT_NEAR(Clearance(c, wall), kSkin, 1e-3f);
    // Round obstacles too: another character in the way.
    ColliderId other = AddCharacter({0, 0.1f, 20});
    ColliderId runner = AddCharacter({0, 0.1f, 10});
    r = MoveCharacter(world, runner, {0, 0, 300});
    EXPECT_NEAR(r.position.z, 20 - 1 - kSkin, 1e-3f);
    (void)other;
}

TEST_F(MotorFixture, WhatBlocks) {
    // From x = 0 walking +x; each row puts one obstacle at x = 3 and says whether it stops
    // the character there.
    struct Case {
        const char* name;
        ColliderDesc obstacle;
        LayerMask mask;
        bool blocks;
    };
    const Case cases[] = {
        {"a wall", {.shape = Shape::Box({0.5f, 1, 3}), .position = {3, 1, 0}}, AllLayers, true},
        {"a trigger", {.shape = Shape::Box({0.5f, 1, 3}), .position = {3, 1, 0}, .isTrigger = true}, AllLayers, false},
        {"a layer outside the mask", {.shape = Shape::Box({0.5f, 1, 3}), .position = {3, 1, 0}, .layer = 5}, ~LayerBit(5), false},
        {"a low step under the capsule's bottom", {.shape = Shape::Box({0.5f, 0.04f, 3}), .position = {3, 0.05f, 0}}, AllLayers, false},
        {"a beam over its head", {.shape = Shape::Box({0.5f, 0.5f, 3}), .position = {3, 3.7f, 0}}, AllLayers, false},
        {"a ball at knee height", {.shape = Shape::Sphere(0.3f), .position = {3, 0.4f, 0}}, AllLayers, true},
        {"a collider of its own group", {.shape = Shape::Box({0.5f, 1, 3}), .position = {3, 1, 0}, .group = 9}, AllLayers, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CollisionWorld w;
        ColliderId c = w.Add({.shape = Shape::Capsule(0.5f, 2), .position = {0, 1.1f, 0}, .group = 9});
        w.Add(k.obstacle);
        MotorResult r = MoveCharacter(w, c, {6, 0, 0}, {.collisionMask = k.mask});
        EXPECT_EQ(r.collided, k.blocks);
        EXPECT_EQ(r.position.x < 3.0f, k.blocks);
    }
}

TEST_F(MotorFixture, PushedOutOfAnObstacleItStartsIn) {
    ColliderId c = AddCharacter({0, 0.1f, 0});
    // A door closes over the character.
    ColliderId door = Wall({0.3f, 1, 0}, {0.2f, 1, 2});
    MotorResult r = MoveCharacter(world, c, {0, 0, 0});
    EXPECT_TRUE(r.collided);
    EXPECT_NEAR(Clearance(c, door), kSkin, 1e-3f);
    EXPECT_LT(r.position.x, 0.0f);  // out through the nearer side
}

TEST(MotorErrors, InvalidHandleMovesNothingAndABoxCannotMove) {
    CollisionWorld world;
    MotorResult r = MoveCharacter(world, ColliderId{}, {1, 0, 0});
    EXPECT_FALSE(r.collided);
    ColliderId box = world.Add({.shape = Shape::Box({1, 1, 1})});
    EXPECT_THROW(MoveCharacter(world, box, {1, 0, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace Engine::Physics
