// Casts and overlaps of the collision world against spheres, capsules and turned boxes.
#include "engine/physics/CollisionWorld.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/physics/detail/Narrowphase.h"

namespace Engine::Physics {
namespace {

constexpr float kPi = 3.14159265358979f;
// Absolute tolerance for distances, points and normals. The largest coordinates it guards are near
// 40, where neighbouring floats lie about 4e-6 apart, so 1e-4 leaves room for rounding in the cast
// maths.
constexpr float kEps = 1e-4f;

// Uses EXPECT for the three components, so a wrong x does not hide a wrong y or z. The text in
// what tells points from normals, since the caller's trace names just the case.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// A sphere, a capsule, a box turned a quarter turn, a box turned 45 degrees and an
// upright box, spread along +x.
class CastFixture : public ::testing::Test {
protected:
    // Each collider sits on its own layer, 0 to 4 in the order added, so a case can single one out
    // with LayerBit. On x they cover -1..1, 9.5..10.5, 18..22, about 28.59..31.41 and 39..41,
    // which leaves gaps for casts to start in.
    void SetUp() override {
        // No layer is given here. The case that casts with ~LayerBit(0) and expects the capsule
        // relies on the default being layer 0.
        sphere = world.Add({.shape = Shape::Sphere(1.0f), .position = {0, 0, 0}});
        // Inner segment from y -1 to 1, caps reach -1.5 and 1.5.
        capsule = world.Add({.shape = Shape::Capsule(0.5f, 3.0f), .position = {10, 0, 0}, .layer = 1});
        // Half (1, 1, 2) turned 90 degrees: covers x 18..22, z -1..1.
        quarterBox = world.Add({.shape = Shape::Box({1, 1, 2}), .position = {20, 0, 0}, .yaw = kPi / 2, .layer = 2});
        // A unit-half cube turned 45 degrees: a diamond whose left corner is at x = 30 - sqrt(2).
        diamond = world.Add({.shape = Shape::Box({1, 1, 1}), .position = {30, 0, 0}, .yaw = kPi / 4, .layer = 3});
        cube = world.Add({.shape = Shape::Box({1, 1, 1}), .position = {40, 0, 0}, .layer = 4});
    }

    CollisionWorld world;
    ColliderId sphere, capsule, quarterBox, diamond, cube;
};

// One cast and its expected result. When hits is false the fields after it are placeholders and
// are not compared.
struct CastCase {
    const char* name;
    glm::vec3 origin;
    // Need not have unit length: the case with {7, 0, 0} still expects distance 4, so lengths are
    // in world units and not in multiples of this vector.
    glm::vec3 direction;
    float maxDistance;
    float radius;  // 0: a ray
    LayerMask mask;
    bool hits;
    int collider;  // index into the fixture's colliders
    // How far the cast's centre travels, not the gap to the contact point. A 0.5 sphere from x =
    // -5 meets the sphere's surface at x = -1 after 3.5, where a ray needs 4.
    float distance;
    // Lies on the collider's surface, also for a sphere cast, whose centre is then one radius away
    // along the normal.
    glm::vec3 point;
    glm::vec3 normal;
};

// Half the diagonal of a square with half side 1, so the 45-degree box reaches this far from its
// centre along x. Both roots are computed at start-up, and kCastCases reads them, so they must
// stay defined above the table.
const float kRoot2 = std::sqrt(2.0f);
// The cast centre runs at y = z = 1.3 and the cube's corner is at (39, 1, 1). Contact needs dx² +
// 0.3² + 0.3² = 0.5², so dx² = 0.07 and the centre stops about 0.265 before x = 39.
const float kCornerDx = std::sqrt(0.07f);  // a 0.5 sphere 0.3 off two faces of a corner

// The curved contacts come from right triangles. A ray at y = 1.3 is 0.3 above the capsule's cap
// centre at y = 1, so with radius 0.5 it meets the cap 0.4 before x = 10: distance 4.6 and normal
// (-0.8, 0.6, 0). The box's top edge gives the same triangle, with the cast's own radius as the
// long side. At 1.36 the corner is missed, since 2 * 0.36² = 0.2592 is more than 0.25.
const CastCase kCastCases[] = {
    {"ray hits sphere head-on", {-5, 0, 0}, {1, 0, 0}, 100, 0, AllLayers, true, 0, 4, {-1, 0, 0}, {-1, 0, 0}},
    {"ray grazes sphere", {-5, 0, 1}, {1, 0, 0}, 100, 0, AllLayers, true, 0, 5, {0, 0, 1}, {0, 0, 1}},
    {"ray passes just beside sphere", {-5, 0, 1.001f}, {1, 0, 0}, 6, 0, AllLayers, false, 0, 0, {}, {}},
    {"ray stops short of sphere", {-5, 0, 0}, {1, 0, 0}, 3.99f, 0, AllLayers, false, 0, 0, {}, {}},
    {"ray reaches sphere at its full length", {-5, 0, 0}, {1, 0, 0}, 4, 0, AllLayers, true, 0, 4, {-1, 0, 0}, {-1, 0, 0}},
    {"unnormalised direction", {-5, 0, 0}, {7, 0, 0}, 100, 0, AllLayers, true, 0, 4, {-1, 0, 0}, {-1, 0, 0}},
    {"sphere cast hits sphere", {-5, 0, 0}, {1, 0, 0}, 100, 0.5f, AllLayers, true, 0, 3.5f, {-1, 0, 0}, {-1, 0, 0}},
    {"sphere cast grazes sphere", {-5, 0, 1.5f}, {1, 0, 0}, 100, 0.5f, AllLayers, true, 0, 5, {0, 0, 1}, {0, 0, 1}},
    {"ray hits capsule side", {10, 0, -5}, {0, 0, 1}, 100, 0, AllLayers, true, 1, 4.5f, {10, 0, -0.5f}, {0, 0, -1}},
    {"ray hits capsule cap from above", {10, 5, 0}, {0, -1, 0}, 100, 0, AllLayers, true, 1, 3.5f, {10, 1.5f, 0}, {0, 1, 0}},
    {"ray hits upper cap side-on", {5, 1.3f, 0}, {1, 0, 0}, 100, 0, LayerBit(1), true, 1, 4.6f, {9.6f, 1.3f, 0}, {-0.8f, 0.6f, 0}},
    {"ray over the capsule misses", {5, 1.6f, 0}, {1, 0, 0}, 100, 0, LayerBit(1), false, 0, 0, {}, {}},
    {"sphere cast over the capsule touches its cap", {5, 2.0f, 0}, {1, 0, 0}, 100, 0.5f, LayerBit(1), true, 1, 5, {10, 1.5f, 0}, {0, 1, 0}},
    {"ray hits quarter-turned box", {15, 0, 0}, {1, 0, 0}, 100, 0, LayerBit(2), true, 2, 3, {18, 0, 0}, {-1, 0, 0}},
    {"ray along the long side of the quarter-turned box", {20, 0, -5}, {0, 0, 1}, 100, 0, LayerBit(2), true, 2, 4, {20, 0, -1}, {0, 0, -1}},
    {"sphere cast rounds the top edge of a box", {15, 1.3f, 0}, {1, 0, 0}, 100, 0.5f, LayerBit(2), true, 2, 2.6f, {18, 1, 0}, {-0.8f, 0.6f, 0}},
    {"sphere cast passes over a box", {15, 1.51f, 0}, {1, 0, 0}, 100, 0.5f, LayerBit(2), false, 0, 0, {}, {}},
    {"ray hits a face of the 45-degree box", {25, 0, 0.3f}, {1, 0, 0}, 100, 0, LayerBit(3), true, 3, 30 + 0.3f - kRoot2 - 25, {30 + 0.3f - kRoot2, 0, 0.3f}, {-1 / kRoot2, 0, 1 / kRoot2}},
    {"sphere cast meets the vertical edge of the 45-degree box", {25, 0, 0}, {1, 0, 0}, 100, 0.5f, LayerBit(3), true, 3, 5 - kRoot2 - 0.5f, {30 - kRoot2, 0, 0}, {-1, 0, 0}},
    {"sphere cast meets a corner of a box", {35, 1.3f, 1.3f}, {1, 0, 0}, 100, 0.5f, LayerBit(4), true, 4, 4 - kCornerDx, {39, 1, 1}, glm::vec3(-kCornerDx, 0.3f, 0.3f) / 0.5f},
    {"sphere cast misses a corner of a box", {35, 1.36f, 1.36f}, {1, 0, 0}, 100, 0.5f, LayerBit(4), false, 0, 0, {}, {}},
    {"layer mask skips the sphere", {-5, 0, 0}, {1, 0, 0}, 100, 0, ~LayerBit(0), true, 1, 14.5f, {9.5f, 0, 0}, {-1, 0, 0}},
    {"empty mask hits nothing", {-5, 0, 0}, {1, 0, 0}, 100, 0, NoLayers, false, 0, 0, {}, {}},
    {"first-hit ray leaves the collider it starts in", {0, 0, 0}, {1, 0, 0}, 100, 0, AllLayers, true, 1, 9.5f, {9.5f, 0, 0}, {-1, 0, 0}},
    {"first-hit sphere cast leaves the collider it starts in", {-1.2f, 0, 0}, {1, 0, 0}, 100, 0.5f, AllLayers, true, 1, 10.2f, {9.5f, 0, 0}, {-1, 0, 0}},
    {"a ray from a surface into the collider hits at once", {-1, 0, 0}, {1, 0, 0}, 100, 0, AllLayers, true, 0, 0, {-1, 0, 0}, {-1, 0, 0}},
    {"a ray from a surface outwards misses", {-1, 0, 0}, {-1, 0, 0}, 100, 0, AllLayers, false, 0, 0, {}, {}},
    {"zero direction hits nothing", {-5, 0, 0}, {0, 0, 0}, 100, 0, AllLayers, false, 0, 0, {}, {}},
    {"negative length hits nothing", {-5, 0, 0}, {1, 0, 0}, -1, 0, AllLayers, false, 0, 0, {}, {}},
    {"unbounded ray", {-5, 0, 0}, {1, 0, 0}, INFINITY, 0, LayerBit(4), true, 4, 44, {39, 0, 0}, {-1, 0, 0}},
};

TEST_F(CastFixture, FirstHitCasts) {
    // Same order as CastCase::collider counts in. Reordering one without the other makes the cases
    // expect the wrong collider.
    const ColliderId ids[] = {sphere, capsule, quarterBox, diamond, cube};
    for (const CastCase& c : kCastCases) {
        SCOPED_TRACE(c.name);
        // Radius 0 goes through RayCast and not through a sphere cast of no size, so one table
        // covers both entry points.
        std::optional<CastHit> hit = c.radius > 0
                                         ? world.SphereCast(c.origin, c.radius, c.direction, c.maxDistance, c.mask)
                                         : world.RayCast(c.origin, c.direction, c.maxDistance, c.mask);
        // Must be an ASSERT: the lines below read through the optional, which is undefined when it
        // is empty. The price is that one wrong case ends the test and the later ones do not run.
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit->collider, ids[c.collider]);
        EXPECT_NEAR(hit->distance, c.distance, kEps);
        ExpectNear(hit->point, c.point, "point");
        ExpectNear(hit->normal, c.normal, "normal");
    }
}

// Unlike the first-hit casts, which leave out the collider they start in, these report it at
// distance 0. The hits vector is passed again to each cast and read from index 0, so a cast has to
// replace what the previous one left there.
TEST_F(CastFixture, AllHitsComeByDistanceAndReportWhereTheCastStartsInside) {
    std::vector<CastHit> hits;
    // From inside the sphere along +x through everything.
    ASSERT_EQ(world.RayCastAll({0, 0, 0}, {1, 0, 0}, 100, hits), 5);
    const ColliderId order[] = {sphere, capsule, quarterBox, diamond, cube};
    // Near faces seen from the origin: 10 - 0.5, 20 - 2, 30 - sqrt(2) and 40 - 1. The leading 0 is
    // the sphere that contains the start.
    const float distances[] = {0, 9.5f, 18, 30 - kRoot2, 39};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hits[i].collider, order[i]) << i;
        EXPECT_NEAR(hits[i].distance, distances[i], kEps) << i;
    }
    // Starting inside: the cast origin, pushed back against the direction.
    ExpectNear(hits[0].point, {0, 0, 0}, "inside point");
    ExpectNear(hits[0].normal, {-1, 0, 0}, "inside normal");

    // A sphere cast whose sphere overlaps the sphere but whose centre lies outside it.
    ASSERT_EQ(world.SphereCastAll({-1.2f, 0, 0}, 0.5f, {0, 0, 1}, 1, hits), 1);
    // The centre is 1.2 from the sphere's middle, which is less than 1 + 0.5, so the two overlap
    // before the cast moves.
    EXPECT_EQ(hits[0].collider, sphere);
    // Compared exactly, because 0 is the mark of a contact at the start. The random-world test
    // below relies on that mark to skip such hits.
    EXPECT_EQ(hits[0].distance, 0.0f);
    ExpectNear(hits[0].point, {-1, 0, 0}, "overlap point");
    // Here the normal runs from the nearest surface point towards the cast's centre. It is not the
    // reversed direction, which would be (0, 0, -1) and applies when the centre itself is inside.
    ExpectNear(hits[0].normal, {-1, 0, 0}, "overlap normal");

    // Merely touching at the start is no overlap: moving away it misses, moving in it hits at 0.
    EXPECT_EQ(world.SphereCastAll({-1.5f, 0, 0}, 0.5f, {-1, 0, 0}, 1, hits), 0);
    ASSERT_EQ(world.SphereCastAll({-1.5f, 0, 0}, 0.5f, {1, 0, 0}, 1, hits), 1);
    EXPECT_EQ(hits[0].distance, 0.0f);
}

// Slot order and insertion order differ once a slot is reused, so this tells them apart. Sorting
// ties by slot index would give a, d, c, while the age of the colliders gives a, c, d.
TEST(CollisionWorldOrder, EqualDistancesGoByInsertionOrder) {
    CollisionWorld world;
    // Three equal spheres in one place, added in this order; the middle one is later
    // re-added so its slot is reused by a newer collider.
    ColliderId a = world.Add({.shape = Shape::Sphere(1), .position = {5, 0, 0}});
    ColliderId b = world.Add({.shape = Shape::Sphere(1), .position = {5, 0, 0}});
    ColliderId c = world.Add({.shape = Shape::Sphere(1), .position = {5, 0, 0}});
    world.Remove(b);
    ColliderId d = world.Add({.shape = Shape::Sphere(1), .position = {5, 0, 0}});
    // The new collider gets the old index, yet the old id stays invalid. An index alone therefore
    // does not identify a collider.
    EXPECT_EQ(d.index, b.index);
    EXPECT_FALSE(world.IsValid(b));

    std::vector<CastHit> hits;
    ASSERT_EQ(world.RayCastAll({0, 0, 0}, {1, 0, 0}, 10, hits), 3);
    EXPECT_EQ(hits[0].collider, a);
    EXPECT_EQ(hits[1].collider, c);
    EXPECT_EQ(hits[2].collider, d);
    EXPECT_EQ(world.RayCast({0, 0, 0}, {1, 0, 0}, 10)->collider, a);

    // Room for more than the three colliders, so the order is checked without the buffer cutting
    // anything off.
    std::array<ColliderId, 8> out;
    OverlapCount n = world.OverlapSphere({5, 0, 0}, 0.1f, out);
    ASSERT_EQ(n.found, 3);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], c);
    EXPECT_EQ(out[2], d);
}

// The trigger at x = 5 stands before the solid at x = 10 on the same ray, so the first collider
// hit shows whether the trigger took part in the query.
TEST(CollisionWorldFilters, DisabledTriggerAndMovedColliders) {
    CollisionWorld world;
    ColliderId solid = world.Add({.shape = Shape::Sphere(1), .position = {10, 0, 0}});
    ColliderId trigger = world.Add({.shape = Shape::Sphere(1), .position = {5, 0, 0}, .isTrigger = true});

    // With no QueryTriggers argument, triggers are hit like solids. The ray meets this one at x =
    // 4, before the solid's face at x = 9.
    EXPECT_EQ(world.RayCast({0, 0, 0}, {1, 0, 0}, 20)->collider, trigger);
    EXPECT_EQ(world.RayCast({0, 0, 0}, {1, 0, 0}, 20, AllLayers, QueryTriggers::Ignore)->collider, solid);
    EXPECT_FALSE(world.CheckSphere({5, 0, 0}, 0.5f, AllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(world.CheckSphere({5, 0, 0}, 0.5f));

    // Disabling hides the collider from queries but keeps its id usable, as the later SetEnabled
    // and the ray after it show.
    world.SetEnabled(trigger, false);
    EXPECT_EQ(world.RayCast({0, 0, 0}, {1, 0, 0}, 20)->collider, solid);
    EXPECT_FALSE(world.CheckSphere({5, 0, 0}, 0.5f));
    world.SetEnabled(trigger, true);
    EXPECT_EQ(world.RayCast({0, 0, 0}, {1, 0, 0}, 20)->collider, trigger);

    // Moving a collider moves it in the broadphase too: found at the new place only.
    world.SetPose(solid, {-50, 0, 30}, 0);
    EXPECT_FALSE(world.CheckSphere({10, 0, 0}, 0.5f));
    EXPECT_TRUE(world.CheckSphere({-50, 0, 30}, 0.5f));
    world.SetLayer(solid, 7);
    // The sphere was found at this spot just above, so the miss can come only from the new layer
    // and the mask that leaves it out.
    EXPECT_FALSE(world.CheckSphere({-50, 0, 30}, 0.5f, ~LayerBit(7)));

    world.Remove(solid);
    EXPECT_FALSE(world.CheckSphere({-50, 0, 30}, 0.5f));
    world.Remove(solid);  // a second removal does nothing
    // The trigger is what remains. A repeated removal that lowered the count again would give 0
    // here.
    EXPECT_EQ(world.Count(), 1u);
}

// Layers must be 0 to 31, and negative or NaN sizes are refused. Each rejected description differs
// from the default one in a single field, and the default itself is accepted below, so that field
// is what throws.
TEST(CollisionWorldValidation, ProgrammingErrorsThrow) {
    CollisionWorld world;
    EXPECT_THROW(world.Add({.layer = 32}), std::invalid_argument);
    EXPECT_THROW(world.Add({.layer = -1}), std::invalid_argument);
    EXPECT_THROW(world.Add({.shape = Shape::Sphere(-1)}), std::invalid_argument);
    EXPECT_THROW(world.Add({.shape = Shape::Box({1, NAN, 1})}), std::invalid_argument);
    ColliderId id = world.Add({});
    EXPECT_THROW(world.SetLayer(id, 40), std::invalid_argument);
    // Counts just the valid collider: the four failed calls to Add left nothing behind, and
    // neither did the failed SetLayer remove it.
    EXPECT_EQ(world.Count(), 1u);
}

struct OverlapCase {
    const char* name;
    glm::vec3 centre;
    float radius;
    bool touches;
};

// The three colliders stand 10 apart and the largest test radius is about 1, so a sphere can touch
// at most one of them. That is why found is compared with 1 or 0.
TEST(CollisionWorldOverlap, TouchingCountsAgainstEveryShape) {
    CollisionWorld world;
    world.Add({.shape = Shape::Sphere(1), .position = {0, 0, 0}, .layer = 0});
    world.Add({.shape = Shape::Capsule(0.5f, 3), .position = {10, 0, 0}, .layer = 1});
    world.Add({.shape = Shape::Box({1, 1, 1}), .position = {20, 0, 0}, .yaw = kPi / 4, .layer = 2});
    const OverlapCase cases[] = {
        {"sphere touching sphere", {2, 0, 0}, 1, true},
        {"sphere short of sphere", {2.01f, 0, 0}, 1, false},
        {"sphere touching capsule side", {11.5f, 0.9f, 0}, 1, true},
        {"sphere beside capsule", {11.51f, 0.9f, 0}, 1, false},
        {"sphere over the capsule cap", {10, 2.5f, 0}, 1, true},
        {"sphere above the capsule cap", {10, 2.6f, 0}, 1, false},
        {"sphere on the corner of the turned box", {20 - kRoot2 - 1, 0, 0}, 1.0001f, true},
        {"sphere off the corner of the turned box", {20 - kRoot2 - 1, 0, 0}, 0.999f, false},
        // Where an unturned box would reach (x 19..21, z -1..1) but the turned one does not.
        {"sphere by an unturned box's corner", {21.0f, 0, 1.0f}, 0.2f, false},
        {"sphere inside the box", {20, 0, 0}, 0.1f, true},
    };
    // Reach is the sum of radii: the capsule's side is touched at 0.5 + 1 = 1.5 from its axis, and
    // 1.51 misses. At (21, 0, 1) the turned box's face is (2 - sqrt(2)) / sqrt(2), about 0.41,
    // away, so a radius of 0.2 misses, though an unturned box would be touched.
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.CheckSphere(c.centre, c.radius), c.touches);
        std::array<ColliderId, 4> out;
        EXPECT_EQ(world.OverlapSphere(c.centre, c.radius, out).found, c.touches ? 1 : 0);
    }
}

// The three are added in the reverse of their distance from the query centre. Results sorted by
// distance would come out near, mid, far, so the expected order can only be that of insertion.
TEST(CollisionWorldOverlap, BufferCapacityAndInsertionOrderAcrossCells) {
    CollisionWorld world(GridSettings{.origin = {-64, -64}, .size = 128, .cellSize = 2});
    // Added far to near, in different cells.
    ColliderId far = world.Add({.shape = Shape::Sphere(0.5f), .position = {5, 0, 5}});
    ColliderId mid = world.Add({.shape = Shape::Sphere(0.5f), .position = {-3, 0, 0}});
    ColliderId near = world.Add({.shape = Shape::Box({0.5f, 0.5f, 0.5f}), .position = {0, 0, 1}});
    std::array<ColliderId, 2> two;
    OverlapCount n = world.OverlapSphere({0, 0, 0}, 8, two);
    // The radius reaches all three; the farthest centre is sqrt(50), about 7.07, away. found
    // counts every match and stored counts what fitted, so a caller can tell from found > stored
    // that the buffer was too small.
    EXPECT_EQ(n.found, 3);
    EXPECT_EQ(n.stored, 2);
    // A full buffer keeps the colliders added first, not the nearest ones: near is the one left
    // out.
    EXPECT_EQ(two[0], far);
    EXPECT_EQ(two[1], mid);
    std::array<ColliderId, 4> four;
    n = world.OverlapSphere({0, 0, 0}, 8, four);
    EXPECT_EQ(n.stored, 3);
    EXPECT_EQ(four[2], near);
    // An empty span is allowed and turns the query into a pure count.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 8, std::span<ColliderId>{}).found, 3);
}

TEST(CollisionWorldGrid, CollidersOutsideTheGridAndAcrossManyCells) {
    // The grid covers -100 to 100 on x and z. The first collider lies wholly outside it, and the
    // wall spans x -150 to 150, so it crosses the border on both sides.
    CollisionWorld world(GridSettings{.origin = {-100, -100}, .size = 200, .cellSize = 4});
    // Parked far outside the grid, and a wall along the whole grid and beyond it.
    ColliderId parked = world.Add({.shape = Shape::Capsule(0.5f, 2), .position = {1000, 1, 0}});
    ColliderId wall = world.Add({.shape = Shape::Box({150, 2, 0.5f}), .position = {0, 0, 40}});
    EXPECT_TRUE(world.CheckSphere({1000, 1, 0}, 0.1f));
    EXPECT_EQ(world.RayCast({990, 1, 0}, {1, 0, 0}, 20)->collider, parked);
    EXPECT_EQ(world.RayCast({-90, 0, 0}, {0, 0, 1}, 100)->collider, wall);
    // Starts outside the grid at x = 140 and must still find the part of the wall that sticks out,
    // unlike the cast above it, which runs inside.
    EXPECT_EQ(world.RayCast({140, 0, 0}, {0, 0, 1}, 100)->collider, wall);
    // A long diagonal ray across the grid finds the wall where it crosses it.
    auto hit = world.RayCast({-90, 0, -90}, glm::normalize(glm::vec3(1, 0, 1)), 1000);
    ASSERT_TRUE(hit);
    // On the diagonal x equals z, and the wall's near face is at z = 40 - 0.5, so the crossing is
    // at x = 39.5 too.
    EXPECT_NEAR(hit->point.x, 39.5f, kEps);
    // Moving into the grid and out again.
    world.SetPose(parked, {0, 1, 0}, 0);
    // Both places are checked after each move. A stale entry at the old place or a missing one at
    // the new place would each fail one of the checks.
    EXPECT_TRUE(world.CheckSphere({0, 1, 0}, 0.1f));
    EXPECT_FALSE(world.CheckSphere({1000, 1, 0}, 0.1f));
    world.SetPose(parked, {1000, 1, 0}, 0);
    EXPECT_FALSE(world.CheckSphere({0, 1, 0}, 0.1f));
}

// Random worlds: a fine grid must give exactly what a single-cell grid (every collider
// tested) gives, and every sweep contact must be a true first contact.
TEST(CollisionWorldGrid, AgreesWithExhaustiveSearchOnRandomWorlds) {
    // A fixed seed repeats the same worlds and queries for a given compiler and standard library,
    // so the q printed on failure leads back to the same query.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-40, 40), size(0.1f, 3), unit(-1, 1), angle(0, 2 * kPi);
    CollisionWorld fine(GridSettings{.origin = {-50, -50}, .size = 100, .cellSize = 1.5f});
    // The cell is as large as the grid, so there is one cell and no collider can be left out by
    // the cell walk. That makes it the reference for the fine world.
    CollisionWorld coarse(GridSettings{.origin = {-50, -50}, .size = 100, .cellSize = 100});
    for (int i = 0; i < 300; ++i) {
        ColliderDesc d;
        // The shape repeats every 3, the layer every 4 and the trigger flag every 7. These share
        // no factor, so 300 colliders cover all their combinations, which takes 84.
        int kind = i % 3;
        d.shape = kind == 0 ? Shape::Sphere(size(rng)) : kind == 1 ? Shape::Capsule(size(rng) * 0.5f, size(rng) * 2)
                                                                   : Shape::Box({size(rng), size(rng), size(rng)});
        d.position = {pos(rng), unit(rng) * 2, pos(rng)};
        d.yaw = angle(rng);
        d.layer = i % 4;
        d.isTrigger = i % 7 == 0;
        // Both worlds get the same descriptions in the same order. The comparisons below need
        // this, as they match ids from one world against ids from the other.
        fine.Add(d);
        coarse.Add(d);
    }
    std::vector<CastHit> a, b;
    std::array<ColliderId, 64> oa, ob;
    int castHits = 0, overlaps = 0;
    for (int q = 0; q < 1000; ++q) {
        glm::vec3 o(pos(rng), unit(rng) * 2, pos(rng));
        glm::vec3 dir(unit(rng), unit(rng) * 0.2f, unit(rng));
        // Odd queries cast a sphere of radius 0.05 to 1.5, even ones a ray as a sphere of radius
        // 0.
        float len = size(rng) * 15, r = q % 2 ? size(rng) * 0.5f : 0.0f;
        // Every fifth query looks at a single layer, and every third one ignores triggers, so the
        // filters are compared together with the grid walk.
        LayerMask mask = q % 5 ? AllLayers : LayerBit(q % 4);
        QueryTriggers trig = q % 3 ? QueryTriggers::Collide : QueryTriggers::Ignore;
        int na = fine.SphereCastAll(o, r, dir, len, a, mask, trig);
        castHits += na;
        int nb = coarse.SphereCastAll(o, r, dir, len, b, mask, trig);
        ASSERT_EQ(na, nb) << q;
        for (int i = 0; i < na; ++i) {
            ASSERT_EQ(a[i].collider, b[i].collider) << q;
            // Exact on purpose: the grid may decide which colliders are tested but must not change
            // the distance computed for one.
            ASSERT_EQ(a[i].distance, b[i].distance) << q;
            // A contact at the start has no moment just before it, so the checks below would not
            // hold.
            if (a[i].distance == 0) continue;
            // The contact is real and the first: touching at the distance, apart just before.
            const Detail::Body& body = *fine.BodyOf(a[i].collider);
            // dir has random length while the distances are in world units, so it must be
            // normalised before stepping along it.
            glm::vec3 u = glm::normalize(dir);
            EXPECT_NEAR(Detail::DistanceToSolid(body, o + u * a[i].distance), r, 2e-3f) << q;
            EXPECT_NEAR(Detail::DistanceToSolid(body, a[i].point), 0.0f, 2e-3f) << q;
            // One hundredth earlier the sphere must still be clear of the body. A cast that
            // reported a later point, such as where it leaves the body, would fail here.
            EXPECT_GT(Detail::DistanceToSolid(body, o + u * (a[i].distance - 0.01f)), r) << q;
            EXPECT_NEAR(glm::length(a[i].normal), 1.0f, 1e-3f) << q;
        }
        auto fa = fine.RayCast(o, dir, len, mask, trig);
        auto fb = coarse.RayCast(o, dir, len, mask, trig);
        ASSERT_EQ(fa.has_value(), fb.has_value()) << q;
        if (fa) {
            EXPECT_EQ(fa->collider, fb->collider) << q;
        }
        // Radii from 1 to 13 span from few to many of the 1.5-wide cells. If more than 64
        // colliders match, found still compares the full number and the loop compares the stored
        // part.
        OverlapCount ca = fine.OverlapSphere(o, r * 8 + 1, oa, mask, trig);
        OverlapCount cb = coarse.OverlapSphere(o, r * 8 + 1, ob, mask, trig);
        overlaps += ca.found;
        ASSERT_EQ(ca.found, cb.found) << q;
        for (int i = 0; i < ca.stored; ++i) ASSERT_EQ(oa[i], ob[i]) << q;
    }
    // The worlds are dense enough for the comparison to mean something.
    EXPECT_GT(castHits, 1000) << castHits;
    EXPECT_GT(overlaps, 1000) << overlaps;
}

}  // namespace
}  // namespace Engine::Physics
