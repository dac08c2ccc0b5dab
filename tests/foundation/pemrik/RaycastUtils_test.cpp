/*
 * Checks a 2D fan of raycasts in two stages: first the directions alone, as pure geometry, then
 * the casts against sphere colliders placed in the plane z = 0. Angles run counter-clockwise from
 * straight up. The fan is walked through ToVector, and that walk is what does the casting, so the
 * scene counts as it stands then.
 */
#include "foundation/pemrik/RaycastUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "foundation/pemrik/Vector2Extensions.h"
#include "tests/support/TestRuntime.h"

using Pemrik::Extensions::Vector2Extensions;
using Pemrik::Utils::RaycastUtils;

namespace {

// Turns directions into degrees and checks on the way that each has unit length.
std::vector<float> Angles(const std::vector<glm::vec2>& directions) {
    std::vector<float> out;
    for (const auto& d : directions) {
        EXPECT_NEAR(d.x * d.x + d.y * d.y, 1.0f, 1e-5f);
        const float a = Vector2Extensions::ToAngle(d);
        out.push_back(a > 359.99f ? a - 360.0f : a);  // 0 may come back as 359.99999
    }
    return out;
}

// The outer directions lie on the cone's edges, so the step is coneAngle / (count - 1). For 60
// degrees and 4 rays around 90 that is 20, giving 60, 80, 100 and 120. A single ray has no such
// step and goes along the centre, and a count of 0 gives an empty list.
TEST(RaycastUtilsTest, ConeDirectionsSpreadEvenlyEdgeToEdge) {
    struct Case {
        glm::vec2 direction;
        float coneAngle;
        int count;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {{0.0f, 1.0f}, 90.0f, 3, {315.0f, 0.0f, 45.0f}},
        {{-1.0f, 0.0f}, 60.0f, 4, {60.0f, 80.0f, 100.0f, 120.0f}},
        {{0.0f, -1.0f}, 90.0f, 1, {180.0f}},
        {{0.0f, 1.0f}, 90.0f, 0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<float> angles = Angles(RaycastUtils::GetConeDirections2D(c.direction, c.coneAngle, c.count));
        ASSERT_EQ(angles.size(), c.expected.size());
        for (size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], c.expected[i], 1e-3f) << c.count << "/" << i;
    }
}

}  // namespace

using namespace Engine;
using Engine::Physics::SphereCollider;
using Pemrik::Utils::RaycastHit2D;
using Pemrik::Utils::RaycastUtils;

namespace {

class RaycastCone2DTest : public ::testing::Test {
protected:
    // The returned collider belongs to the new game object; tests use the pointer to change it
    // between walks.
    SphereCollider* Ball(const std::string& name, glm::vec2 at, float radius) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(glm::vec3(at, 0.0f));
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.collider ? h.collider->GetGameObject().Name() : "?");
        return names;
    }
    Testing::TestRuntime rt;
};

TEST_F(RaycastCone2DTest, CastsOneRayPerDirectionInOrderAndReportsOnlyHitsInRange) {
    // A fan of three rays up, 45 degrees apart: to the upper right, straight up, to the upper left.
    Ball("ahead", {0, 5}, 1);                      // straight up, surface at 4
    // 3.5355339 is 5 / sqrt(2), so the centre is 5 away and the surface 5 - 0.5 = 4.5.
    Ball("left", {-3.5355339f, 3.5355339f}, 0.5f);  // 45 degrees counter-clockwise, surface at 4.5
    const struct {
        const char* name;
        float distance;
        float skip;
        std::vector<std::string> hits;
        std::vector<float> distances;
    } cases[] = {
        {"all in range", 10, 0, {"ahead", "left"}, {4.0f, 4.5f}},
        {"only the nearer", 4.2f, 0, {"ahead"}, {4.0f}},
        {"none in range", 3, 0, {}, {}},
        {"distance from the skipped start", 2.6f, 2, {"ahead", "left"}, {2.0f, 2.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument moves the start along each ray, and range and hit distance both count
        // from there. With skip 2 the surfaces at 4 and 4.5 are reported as 2 and 2.5, both within
        // 2.6. The ray to the upper right meets nothing and leaves no entry.
        const auto hits = RaycastUtils::RaycastCone2D({0, 0}, {0, 1}, c.distance, 90, 3, c.skip).ToVector();
        EXPECT_EQ(Names(hits), c.hits);
        ASSERT_EQ(hits.size(), c.distances.size());
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-3f);
    }
}

TEST_F(RaycastCone2DTest, ReportsThePointAndNormalInThePlane) {
    Ball("ahead", {2, 5}, 1);
    const auto hits = RaycastUtils::RaycastCone2D({2, 0}, {0, 1}, 10, 0, 1).ToVector();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hits[0].point.y, 4.0f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.y, -1.0f, 1e-4f);
}

// The fan is created before the ball exists and still finds it, and the second walk notices that
// the collider has been disabled.
TEST_F(RaycastCone2DTest, CastsOnlyWhenWalkedAndAgainOnEveryWalk) {
    auto fan = RaycastUtils::RaycastCone2D({0, 0}, {0, 1}, 10, 90, 3);
    SphereCollider* ball = Ball("ahead", {0, 5}, 1);
    EXPECT_EQ(Names(fan.ToVector()), std::vector<std::string>{"ahead"});
    ball->SetEnabled(false);
    EXPECT_TRUE(fan.ToVector().empty());
}

}  // namespace
