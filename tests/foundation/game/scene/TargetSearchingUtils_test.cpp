/*
 * Searches for components near a point are run against real colliders placed in a test runtime.
 * Crates sit on one layer and walls on another, so the layer mask picks the candidates and the
 * blockers mask decides what hides them. The sphere searches return the nearest crate or a sorted
 * list, while the list search measures the objects it is given without any collider query.
 */
#include "foundation/game/scene/TargetSearchingUtils.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Engine::Physics::BoxCollider;
using Engine::Physics::LayerBit;
using Engine::Physics::SphereCollider;
using Ruvo::Utils::TargetSearchingUtils;

namespace {

constexpr int TargetLayer = 3;
constexpr int WallLayer = 5;

struct Crate : Component {};

class TargetSearchingTest : public ::testing::Test {
protected:
    // The blockers mask is static, so TearDown clears it again; otherwise a later test would
    // inherit this wall layer.
    void SetUp() override { TargetSearchingUtils::VisionBlockersMask = LayerBit(WallLayer); }
    void TearDown() override { TargetSearchingUtils::VisionBlockersMask = Physics::NoLayers; }

    Crate* MakeCrate(const glm::vec3& at, float radius = 1.0f) {
        auto* go = GameObject::Create("Crate");
        go->GetTransform().SetPosition(at);
        auto* collider = go->AddComponent<SphereCollider>();
        collider->SetRadius(radius);
        collider->SetLayer(TargetLayer);
        return go->AddComponent<Crate>();
    }
    void MakeWall(const glm::vec3& at, const glm::vec3& size) {
        auto* go = GameObject::Create("Wall");
        go->GetTransform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetLayer(WallLayer);
    }

    Testing::TestRuntime rt;
};

TEST_F(TargetSearchingTest, TheNearestAcceptsObjectsUpToOneBeyondTheReach) {
    struct Case {
        float objectDistance;
        bool found;
    };
    for (const Case c : {Case{5.5f, true}, Case{6.0f, false}}) {
        SCOPED_TRACE(c.objectDistance);
        Crate* crate = MakeCrate({c.objectDistance, 1, 0}, 1.5f);  // the collider reaches into the sphere
        Crate* found = TargetSearchingUtils::FindNearestComponentOfType<Crate>({0, 7, 0}, 5.0f, LayerBit(TargetLayer));
        EXPECT_EQ(found == crate, c.found);
        EXPECT_EQ(found != nullptr, c.found);
        // Immediate destruction keeps this crate from being found in the next case, which runs in
        // the same runtime.
        DestroyImmediate(&crate->GetGameObject());
    }
}

TEST_F(TargetSearchingTest, TheNearestWinsAndTheFirstFoundKeepsATie) {
    Crate* far = MakeCrate({3, 1, 0});
    // This crate and the one at x = -2 are both 2 away on the ground; the one created first is
    // expected.
    Crate* tieFirst = MakeCrate({0, 1, 2});
    MakeCrate({-2, 1, 0});
    EXPECT_EQ(TargetSearchingUtils::FindNearestComponentOfType<Crate>({0, 0, 0}, 5.0f, LayerBit(TargetLayer)), tieFirst);
    EXPECT_EQ(TargetSearchingUtils::FindNearestComponentOfType<Crate>({0, 0, 0}, 5.0f, LayerBit(WallLayer)), nullptr);
    (void)far;
}

TEST_F(TargetSearchingTest, InRangeIsSortedNearestFirstAndLeavesOutWhatAWallHides) {
    EXPECT_TRUE(TargetSearchingUtils::FindComponentsOfTypeInRange<Crate>({0, 0, 0}, 5.0f, LayerBit(TargetLayer)).empty());
    Crate* far = MakeCrate({4, 1, 0}, 0.5f);
    Crate* near = MakeCrate({2, 1, 0}, 0.5f);
    Crate* hidden = MakeCrate({0, 1, 3}, 0.5f);
    // The wall spans x from -1 to 1 at z = 1.5, so it cuts the line to the crate at z = 3 but not
    // the lines along the x axis.
    MakeWall({0, 1, 1.5f}, {2, 2, 0.2f});
    EXPECT_EQ(TargetSearchingUtils::FindComponentsOfTypeInRange<Crate>({0, 0, 0}, 5.0f, LayerBit(TargetLayer)),
              (std::vector<Crate*>{near, far}));
    // The last argument turns the wall check off, and the hidden crate takes its place by
    // distance: 2, 3, 4.
    EXPECT_EQ(TargetSearchingUtils::FindComponentsOfTypeInRange<Crate>({0, 0, 0}, 5.0f, LayerBit(TargetLayer), false),
              (std::vector<Crate*>{near, hidden, far}));
    // This origin lies beyond the wall, half a unit from the crate.
    EXPECT_EQ(TargetSearchingUtils::FindNearestComponentOfType<Crate>({0, 0, 2.5f}, 1.0f, LayerBit(TargetLayer)), hidden);
}

TEST_F(TargetSearchingTest, TheClosestOfAListIsMeasuredOnTheGroundAndTheLastWinsTies) {
    EXPECT_EQ(TargetSearchingUtils::FindClosestObjectFromList<Crate>({0, 0, 0}, std::vector<Crate*>{}), nullptr);
    Crate* a = MakeCrate({3, 50, 0});
    Crate* b = MakeCrate({0, -9, 3});
    Crate* remote = MakeCrate({99999, 0, 0});
    // Both are 3 away on the ground despite heights of 50 and -9, so the order of the list
    // decides.
    EXPECT_EQ(TargetSearchingUtils::FindClosestObjectFromList<Crate>({0, 0, 0}, std::vector<Crate*>{a, b}), b);
    EXPECT_EQ(TargetSearchingUtils::FindClosestObjectFromList<Crate>({0, 0, 0}, std::vector<Crate*>{b, a}), a);
    // At 99999.5 units the crate is too far to be chosen, so a list with entries can still give
    // null.
    EXPECT_EQ(TargetSearchingUtils::FindClosestObjectFromList<Crate>({-0.5f, 0, 0}, std::vector<Crate*>{remote}), nullptr);
}

}  // namespace
