// The shot rules see the arena's receivers for what they are: a destructible by its bouncer and
// obstacle flags, a team's base structure as its own team's (its team's shots miss it); and the
// arena gives a coin-capture drop area a body the enemy's shots meet.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "match/arena/Destructible.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/IDamageDealer.h"
#include "tests/match/arena/support/FakeDamageDealer.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;
using Ruvo::Infrastructure::Weapons::DamageUtils;
using Ruvo::Infrastructure::Weapons::IsCollisionLegitCheckData;

namespace {

// The helpers create one receiver each and return its collider, which is what the shot rules are
// given. Every object is noted in objects, and TearDown destroys them from there.
class HitRulesTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void TearDown() override {
        for (auto* o : objects) Engine::Destroy(o);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    // The trailing underscore keeps the method from hiding the Destructible type, which its own
    // body needs.
    Engine::Physics::BoxCollider& Destructible_(bool obstacle, bool bouncer) {
        auto* object = Engine::GameObject::Create("Destructible");
        objects.push_back(object);
        auto* d = object->AddComponent<Destructible>();
        d->_maxHP = 100;
        d->_isProjectileObstacle = obstacle;
        d->_isProjectileBouncer = bouncer;
        return *object->AddComponent<Engine::Physics::BoxCollider>();
    }
    Engine::Physics::BoxCollider& Structure(int team) {
        auto* object = Engine::GameObject::Create("TeamBaseStructure");
        objects.push_back(object);
        auto* s = object->AddComponent<TeamBaseStructure>();
        // The team is set before the structure is initialized, and the rule under test compares it
        // with the dealer's team.
        s->_teamId = team;
        s->AuthorityInitialize(1000);
        return *object->AddComponent<Engine::Physics::BoxCollider>();
    }
    // Asks the rules about one collider on behalf of a dealer of the given team. The dealer and
    // the check data are locals, so only the resulting flag is passed on.
    static bool Legit(Engine::Physics::Collider& collider, int dealerTeam, bool canBounce = false,
                      bool damagesNonObstacles = false) {
        Ruvo::Match::Testing::FakeDamageDealer dealer(dealerTeam);
        IsCollisionLegitCheckData data;
        data.CollisionCollider = &collider;
        data.DamageDealer = &dealer;
        data.CanBounce = canBounce;
        data.DealsDamageToDestructibleNoneObstacles = damagesNonObstacles;
        return DamageUtils::IsCollisionLegit(data).IsLegit;
    }
    std::vector<Engine::GameObject*> objects;
};

TEST_F(HitRulesTest, DestructiblesGoByTheirFlagsAndAStructureIsMissedByItsOwnTeam) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    struct Case {
        const char* what;
        bool obstacle, bouncer, canBounce, damagesNonObstacles, legit;
    };
    // The flags read obstacle, bouncer, canBounce, damagesNonObstacles and the expected answer. A
    // bouncer is also an obstacle here, so what decides the last two cases is whether the shot can
    // bounce: if it can, the hit does not count as a collision that stops it.
    for (const Case c : {Case{"a wall stops a shot", true, false, false, false, true},
                         Case{"grass lets a shot through", false, false, false, false, false},
                         Case{"grass is hit by what damages non-obstacles", false, false, false, true, true},
                         Case{"a bouncing shot bounces off a bouncer", true, true, true, false, false},
                         Case{"a bouncer stops a shot that cannot bounce", true, true, false, false, true}}) {
        Engine::Physics::BoxCollider& collider = Destructible_(c.obstacle, c.bouncer);
        EXPECT_EQ(Legit(collider, 1, c.canBounce, c.damagesNonObstacles), c.legit) << c.what;
    }
    // One structure of team 0 is tried by both teams, so only the dealer's team differs between
    // the two answers.
    Engine::Physics::BoxCollider& structure = Structure(0);
    EXPECT_FALSE(Legit(structure, 0)) << "its own team";
    EXPECT_TRUE(Legit(structure, 1)) << "the enemy";
}

TEST_F(HitRulesTest, ADropAreaHasABodyAsWideAsItsRadiusThatEnemyShotsHit) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    using namespace Ruvo::Match::Layout;
    ArenaLayoutData layout;
    layout.Name = layout.ID = "drop_areas";
    layout.Surfaces = {{0, -10, -10, 10, 10}};
    // A drop area of team 0 at x = 5 with radius 2, so its body should span x from 3 to 7.
    layout.TeamBaseDropAreas = {{{{5, 0, 0}}, 0, 0, 2.0f}};
    ArenaLayoutBuilder::Settings.BakeNavMesh = false;
    auto* root = Engine::GameObject::Create("ArenaRoot");
    // Registered before anything is asserted, so TearDown removes the arena even when an ASSERT
    // ends the test early.
    objects.push_back(root);
    ArenaLayoutBuilder::Build(layout, *root);
    ArenaLayoutBuilder::Settings.BakeNavMesh = true;
    const auto layer = Engine::Physics::LayerBit(ArenaLayers::NonePlayerEntities);
    // The centre and two points 1.8 units out, one along x and one along z. With the probe's
    // radius of 0.1 they stay within 2 units.
    for (const glm::vec3 at : {glm::vec3(5, 1, 0), glm::vec3(6.8f, 1, 0), glm::vec3(5, 1, -1.8f)}) {
        const auto found = Engine::Physics::PhysicsWorld::OverlapSphere(at, 0.1f, layer);
        // Exactly one hit: the area has a single body on this layer, and nothing else of the arena
        // is there.
        ASSERT_EQ(found.size(), 1u) << at.x << "," << at.z;
        ASSERT_NE(found[0]->GetGameObject().GetComponent<TeamBaseDropArea>(), nullptr);
        EXPECT_TRUE(Legit(*found[0], 1)) << "the enemy's shot";
    }
    // The probe reaches in to x = 7.4, still beyond the edge at 7, so a body wider than the radius
    // would be noticed.
    EXPECT_TRUE(Engine::Physics::PhysicsWorld::OverlapSphere({7.5f, 1, 0}, 0.1f, layer).empty()) << "outside the radius";
}

}  // namespace
