// Baking navigation meshes and asking them for paths, samples and regions.
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CollisionWorld.h"

namespace Engine::Nav {
namespace {

using Physics::Shape;

float PathLength(const std::vector<glm::vec3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

// Ground-plane distance from a segment to an axis-aligned rectangle (0 when it crosses it).
float SegmentToRect(glm::vec3 a, glm::vec3 b, glm::vec2 lo, glm::vec2 hi) {
    float best = INFINITY;
    for (int i = 0; i <= 200; ++i) {
        glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 200.0f);
        float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dz = std::max({lo.y - p.z, 0.0f, p.z - hi.y});
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

// A 20 x 20 room (floor top at y = 0) with a 2 x 2 pillar in the middle.
NavBuildInput RoomWithPillar() {
    NavBuildInput in;
    in.AddFloorBox({{0, -0.5f, 0}, {10, 0.5f, 10}});
    in.AddObstacle(Shape::Box({1, 1.5f, 1}), {0, 1.5f, 0});
    return in;
}

struct TileCase {
    const char* name;
    float tileSize;
    NavPartition partition;
};

class RoomWithPillarTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(RoomWithPillarTest, PathGoesAroundThePillar) {
    NavMesh mesh;
    NavBuildSettings settings;
    settings.tileSize = GetParam().tileSize;
    settings.partition = GetParam().partition;
    ASSERT_EQ(mesh.Bake(RoomWithPillar(), settings), NavStatus::Ok) << mesh.LastError();
    EXPECT_GT(mesh.PolygonCount(), 0);

    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh.FindPath({-6, 0, 0.2f}, {6, 0, 0.2f}, AllAreas, corners), NavStatus::Ok);
    ASSERT_GE(corners.size(), 3u);  // it has to turn
    EXPECT_NEAR(corners.front().x, -6, 1e-3f);
    EXPECT_NEAR(corners.back().x, 6, 1e-3f);
    EXPECT_NEAR(corners.back().y, 0, 0.11f);
    for (size_t i = 1; i < corners.size(); ++i)
        EXPECT_GE(SegmentToRect(corners[i - 1], corners[i], {-1, -1}, {1, 1}), 0.5f - 0.26f) << "segment " << i;
    // Around, not far around: the straight line is 12, hugging the pillar adds little.
    EXPECT_GT(PathLength(corners), 12.0f);
    EXPECT_LT(PathLength(corners), 13.5f);

    // A destination inside the pillar, or on its face, has no path.
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {0, 0, 0}, AllAreas, corners), NavStatus::EndNotOnMesh);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {1.05f, 0, 0}, AllAreas, corners), NavStatus::EndNotOnMesh);
    // Nor a destination off the floor, nor a start far from it.
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {30, 0, 0}, AllAreas, corners), NavStatus::EndNotOnMesh);
    EXPECT_EQ(mesh.FindPath({-6, 5, 0}, {6, 0, 0}, AllAreas, corners), NavStatus::StartNotOnMesh);
    // A start slightly off the mesh by a wall (a player pressed against it) is snapped on, and
    // so is one pushed over a metre in (against bodies the mesh does not carve); two metres
    // beyond the floor's edge is off the mesh.
    EXPECT_EQ(mesh.FindPath({-1.2f, 0.1f, 0}, {-6, 0, 0}, AllAreas, corners), NavStatus::Ok);
    EXPECT_EQ(mesh.FindPath({-0.3f, 0.1f, 0}, {-6, 0, 0}, AllAreas, corners), NavStatus::Ok);
    EXPECT_EQ(mesh.FindPath({12.5f, 0.1f, 0}, {-6, 0, 0}, AllAreas, corners), NavStatus::StartNotOnMesh);
}

INSTANTIATE_TEST_SUITE_P(Tiles, RoomWithPillarTest,
                         ::testing::Values(TileCase{"one tile", 64, NavPartition::Monotone},
                                           TileCase{"seams near the pillar", 3.5f, NavPartition::Monotone},
                                           TileCase{"watershed", 64, NavPartition::Watershed},
                                           TileCase{"watershed tiles", 5, NavPartition::Watershed}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(NavMeshSample, NearestPointAndItsArea) {
    NavBuildInput in = RoomWithPillar();
    // The room's east part (x > 4) is area 3.
    in.AddAreaVolume({{7, 0, 0}, {3, 0.5f, 10}}, 3);
    NavMesh mesh;
    ASSERT_EQ(mesh.Bake(in), NavStatus::Ok) << mesh.LastError();

    auto s = mesh.SamplePosition({-5, 0.1f, 5}, 1);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->position.x, -5, 1e-3f);
    EXPECT_NEAR(s->position.y, 0, 0.01f);  // floors on whole cell heights come out exact
    EXPECT_EQ(s->area, 0);
    s = mesh.SamplePosition({8, 0, 0}, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->area, 3);
    EXPECT_EQ(s->Mask(), AreaBit(3));
    EXPECT_FALSE(mesh.SamplePosition({8, 0, 0}, 1, AreaBit(0)));  // area 0 ends 4 units away

    // Next to the pillar the mesh starts half a unit (the walker's radius) from its face.
    EXPECT_FALSE(mesh.SamplePosition({1.2f, 0, 0}, 0.2f));
    s = mesh.SamplePosition({1.2f, 0, 0}, 1.0f);
    ASSERT_TRUE(s);
    EXPECT_GE(s->position.x, 1.5f - 0.01f);
    EXPECT_LE(s->position.x, 2.0f);
    EXPECT_TRUE(mesh.IsOnMesh({-5, 0, -5}));
    EXPECT_FALSE(mesh.IsOnMesh({0, 0, 0}));
    EXPECT_FALSE(mesh.IsOnMesh({-5, 0, -5}, 0.1f, AreaBit(3)));

    // Paths keep to their areas.
    std::vector<glm::vec3> corners;
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {8, 0, 5}, AreaBit(0), corners), NavStatus::EndNotOnMesh);
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {8, 0, 5}, AreaBit(0) | AreaBit(3), corners), NavStatus::Ok);
    EXPECT_EQ(mesh.FindPath({8, 0, 5}, {8, 0, -5}, AreaBit(5), corners), NavStatus::StartNotOnMesh);
}

// Two rooms, west and east, joined by a 2-wide doorway at x = 0 in a wall along z.
NavBuildInput TwoRoomsWithADoor() {
    NavBuildInput in;
    in.AddFloorBox({{0, -0.5f, 0}, {12, 0.5f, 6}});
    in.AddObstacle(Shape::Box({0.25f, 1.5f, 2.5f}), {0, 1.5f, -3.5f});  // wall from z -6 to -1
    in.AddObstacle(Shape::Box({0.25f, 1.5f, 2.5f}), {0, 1.5f, 3.5f});   // wall from z 1 to 6
    in.AddRegion({{0, 0, 0}, {0.75f, 0.5f, 1.5f}}, 17);                   // the doorway
    return in;
}

TEST(NavMeshRegions, SwitchingADoorOffBlocksThePathThroughIt) {
    NavMesh mesh;
    ASSERT_EQ(mesh.Bake(TwoRoomsWithADoor()), NavStatus::Ok) << mesh.LastError();
    EXPECT_EQ(mesh.Regions(), std::vector<int>{17});
    std::vector<glm::vec3> corners;
    const glm::vec3 west{-8, 0, -4}, east{8, 0, -4};
    ASSERT_EQ(mesh.FindPath(west, east, AllAreas, corners), NavStatus::Ok);
    EXPECT_GE(corners.size(), 4u);  // up through the doorway and down again

    EXPECT_EQ(mesh.SetRegionEnabled(17, false), NavStatus::Ok);
    EXPECT_FALSE(mesh.IsRegionEnabled(17));
    NavStatus blocked = mesh.FindPath(west, east, AllAreas, corners);
    EXPECT_EQ(blocked, NavStatus::PartialPath);
    for (const glm::vec3& c : corners) EXPECT_LT(c.x, -0.5f);  // never through the door
    // The doorway itself is off the mesh, and a destination there has no path.
    EXPECT_FALSE(mesh.IsOnMesh({0, 0, 0}, 0.2f));
    EXPECT_EQ(mesh.FindPath(west, {0, 0, 0}, AllAreas, corners), NavStatus::EndNotOnMesh);

    EXPECT_EQ(mesh.SetRegionEnabled(17, true), NavStatus::Ok);
    EXPECT_EQ(mesh.FindPath(west, east, AllAreas, corners), NavStatus::Ok);
    EXPECT_EQ(mesh.SetRegionEnabled(3, false), NavStatus::UnknownRegion);
}

TEST(NavMeshBake, TheSameMeshOnAnyNumberOfThreads) {
    NavBuildInput in = TwoRoomsWithADoor();
    in.AddObstacle(Shape::Capsule(0.6f, 2), {-6, 1, 2});
    in.AddObstacle(Shape::Box({1, 1, 0.3f}), {6, 1, -2}, 0.7f);
    in.AddAreaVolume({{8, 0, 3}, {2, 0.5f, 2}}, 4);
    NavBuildSettings one, many;
    one.tileSize = many.tileSize = 4;  // many tiles
    one.threads = 1;
    many.threads = 5;
    NavMesh a, b;
    ASSERT_EQ(a.Bake(in, one), NavStatus::Ok) << a.LastError();
    ASSERT_EQ(b.Bake(in, many), NavStatus::Ok) << b.LastError();
    EXPECT_EQ(a.PolygonCount(), b.PolygonCount());
    std::vector<glm::vec3> ca, cb;
    for (glm::vec3 to : {glm::vec3(8, 0, 4), glm::vec3(10, 0, -5), glm::vec3(-10, 0, 5)}) {
        EXPECT_EQ(a.FindPath({-9, 0, -4}, to, AllAreas, ca), b.FindPath({-9, 0, -4}, to, AllAreas, cb));
        EXPECT_EQ(ca, cb);
    }
    // Turning the door off works across the tiles it spans.
    ASSERT_EQ(b.SetRegionEnabled(17, false), NavStatus::Ok);
    EXPECT_EQ(b.FindPath({-9, 0, -4}, {10, 0, -5}, AllAreas, cb), NavStatus::PartialPath);
}

TEST(NavMeshBake, FromACollisionWorld) {
    Physics::CollisionWorld world;
    const int floor = 0, walls = 1, players = 2;
    world.Add({.shape = Shape::Box({10, 0.5f, 10}), .position = {0, -0.5f, 0}, .layer = floor});
    world.Add({.shape = Shape::Box({1, 1.5f, 1}), .position = {0, 1.5f, 0}, .yaw = 0.6f, .layer = walls});
    world.Add({.shape = Shape::Capsule(0.5f, 2), .position = {-4, 1, -4}, .layer = walls});
    // Neither a trigger on the walls layer nor a player blocks the mesh.
    world.Add({.shape = Shape::Box({3, 1, 3}), .position = {5, 1, 5}, .layer = walls, .isTrigger = true});
    world.Add({.shape = Shape::Capsule(0.5f, 2), .position = {5, 1, -5}, .layer = players});
    NavBuildInput in;
    in.AddCollisionWorld(world, Physics::LayerBit(floor), Physics::LayerBit(walls));
    EXPECT_EQ(in.obstacles.size(), 2u);
    NavMesh mesh;
    ASSERT_EQ(mesh.Bake(in), NavStatus::Ok) << mesh.LastError();
    EXPECT_FALSE(mesh.IsOnMesh({0, 0, 0}));
    EXPECT_FALSE(mesh.IsOnMesh({-4, 0, -4}));
    EXPECT_TRUE(mesh.IsOnMesh({5, 0, 5}));
    EXPECT_TRUE(mesh.IsOnMesh({5, 0, -5}));
    std::vector<glm::vec3> corners;
    EXPECT_EQ(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, AllAreas, corners), NavStatus::Ok);
}

TEST(NavMeshBake, BadInputFailsWithAStatusAndLeavesNoMesh) {
    ScopedLogCapture capture;
    NavMesh mesh;
    ASSERT_EQ(mesh.Bake(RoomWithPillar()), NavStatus::Ok);

    NavBuildInput empty;
    EXPECT_EQ(mesh.Bake(empty), NavStatus::InvalidArgument);
    EXPECT_FALSE(mesh.IsBaked());
    EXPECT_FALSE(mesh.LastError().empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Nav: bake failed"));

    NavBuildInput badIndex = RoomWithPillar();
    badIndex.triangles[0] = 99;
    EXPECT_EQ(mesh.Bake(badIndex), NavStatus::InvalidArgument);

    NavBuildInput manyAreas;
    for (int a = 0; a < 17; ++a)
        manyAreas.AddFloorBox({{static_cast<float>(a) * 4, -0.5f, 0}, {2, 0.5f, 2}}, a);
    EXPECT_EQ(mesh.Bake(manyAreas), NavStatus::TooManyAreas);

    NavBuildSettings bad;
    bad.cellSize = 0;
    EXPECT_EQ(mesh.Bake(RoomWithPillar(), bad), NavStatus::InvalidArgument);

    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_EQ(mesh.FindPath({0, 0, 0}, {1, 0, 0}, AllAreas, corners), NavStatus::NotBaked);
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 5));
    EXPECT_EQ(mesh.SetRegionEnabled(0, false), NavStatus::NotBaked);
}

}  // namespace
}  // namespace Engine::Nav
