// Collider components on scene objects: poses from transforms, lifetime, trigger callbacks
// across fixed steps, and the character mover.
#include "engine/physics/Collider.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Physics {
namespace {

// Drives collider components through a test runtime and checks what the collision world, the
// overlap and ray queries, and the trigger listeners report back. The fixture holds the runtime
// and a shared list of strings. Recorder components append one entry per trigger callback to that
// list, and a test drains it after each step to compare the exact order. Poses normally reach the
// collision world in a fixed step, so a test either steps after moving an object or calls SyncPose
// before it queries.
constexpr float kPi = 3.14159265358979f;

// Turns each callback into a string of listener, event and other object, such as "zone enter
// ball". The log pointer must be set before the first callback, because Add dereferences it
// unchecked; Listen does this right after adding the component.
class Recorder : public Component, public ITriggerListener {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }

private:
    void Add(const char* what, Collider& other) {
        log->push_back(name + " " + what + " " + other.GetGameObject().Name());
    }
};

class PhysicsComponents : public ::testing::Test {
protected:
    // A frame exactly one fixed step long, so the tests can count on one round of trigger
    // callbacks per call.
    void FixedStep() { rt.Step(Time::FixedDeltaTime()); }
    // Joins the entries with ", " and empties the list, so each expectation sees only what
    // happened since the previous call.
    std::string TakeLog() {
        std::string out;
        for (auto& l : log) out += (out.empty() ? "" : ", ") + l;
        log.clear();
        return out;
    }
    // The name is copied here, so renaming the object later would not change its log entries. The
    // recorder is returned so that a test can disable it.
    Recorder* Listen(GameObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->name = o->Name();
        return r;
    }
    Testing::TestRuntime rt;
    std::vector<std::string> log;
};

TEST_F(PhysicsComponents, ShapesFollowTheTransform) {
    GameObject* o = GameObject::Create("crate");
    o->GetTransform().SetPosition({3, 0, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({4, 1, 1});                 // long along the object's x
    box->SetCenter({0, 0.5f, 1});            // in the object's frame
    CollisionWorld& world = PhysicsWorld::Collisions();
    ASSERT_TRUE(box->InWorld());
    EXPECT_EQ(world.BodyOf(box->Id())->centre, glm::vec3(3, 0.5f, 1));

    // A quarter turn: the centre offset turns with it ((0, 0, 1) becomes (1, 0, 0)) and
    // the long side now runs along z.
    o->GetTransform().SetRotation(glm::angleAxis(kPi / 2, glm::vec3(0, 1, 0)));
    // No fixed step has run since the rotation, so the new pose has to be pushed by hand. The
    // centre is now (4, 0.5, 0) and the near face lies at z = -2, which is 8 from the ray's start
    // at z = -10.
    box->SyncPose();
    auto hit = PhysicsWorld::RayCast({4, 0.5f, -10}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->distance, 8, 1e-4f);

    // Scale grows the shape; a moving collider is re-read at the next fixed step.
    o->GetTransform().SetLocalScale({2, 1, 1});  // the long side doubles: 8 along z
    o->GetTransform().SetPosition({30, 0, 0});
    FixedStep();
    // The offset is turned as before, so the centre is at x = 30 + 1 = 31. Half of the doubled
    // side is 4, which puts the near face at z = -4, at distance 6.
    hit = PhysicsWorld::RayCast({31, 0.5f, -10}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6, 1e-4f);

    // A static collider keeps its pose until told.
    GameObject* wall = GameObject::Create("wall");
    auto* sphere = wall->AddComponent<SphereCollider>();
    sphere->SetStatic(true);
    wall->GetTransform().SetPosition({0, 0, 50});
    FixedStep();
    // The crate is far off at x = 31, so only the wall's sphere, still at its old place, can
    // answer here.
    EXPECT_TRUE(PhysicsWorld::CheckSphere({0, 0, 0}, 0.1f));
    sphere->SyncPose();
    EXPECT_FALSE(PhysicsWorld::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_TRUE(PhysicsWorld::CheckSphere({0, 0, 50}, 0.1f));
}

TEST_F(PhysicsComponents, CollidersLeaveWithTheirObjects) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    auto* a = child->AddComponent<SphereCollider>();
    auto* b = GameObject::Create("other")->AddComponent<CapsuleCollider>();
    b->SetLayer(3);
    std::vector<Collider*> found = PhysicsWorld::OverlapSphere({0, 0, 0}, 0.1f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a);  // insertion order
    EXPECT_EQ(found[1], b);

    // The collider sits on the child, so this shows that deactivating a parent takes the colliders
    // below it out of the world too.
    parent->SetActive(false);
    EXPECT_FALSE(a->InWorld());
    EXPECT_EQ(PhysicsWorld::OverlapSphere({0, 0, 0}, 0.1f), std::vector<Collider*>{b});
    parent->SetActive(true);
    EXPECT_EQ(PhysicsWorld::OverlapSphere({0, 0, 0}, 0.1f).size(), 2u);
    a->SetEnabled(false);
    EXPECT_EQ(PhysicsWorld::OverlapSphere({0, 0, 0}, 0.1f), std::vector<Collider*>{b});
    a->SetEnabled(true);

    // Copied before the destroy, so that the check below goes through the handle and not through
    // the component pointer.
    ColliderId id = a->Id();
    Destroy(parent);
    rt.Step();
    EXPECT_FALSE(PhysicsWorld::Collisions().IsValid(id));
    // The mask alone would already leave out the destroyed sphere, which was never put on layer 3.
    // This query shows that b can be found by its layer, while the IsValid check above covers the
    // removal.
    EXPECT_EQ(PhysicsWorld::OverlapSphere({0, 0, 0}, 0.1f, LayerBit(3)), std::vector<Collider*>{b});
    EXPECT_THROW(b->SetLayer(32), std::invalid_argument);
}

TEST_F(PhysicsComponents, TriggerCallbacksReachBothObjectsStepByStep) {
    GameObject* zone = GameObject::Create("zone");
    auto* area = zone->AddComponent<BoxCollider>();
    area->SetSize({4, 2, 4});
    area->SetTrigger(true);
    area->SetStatic(true);
    Listen(zone);
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>();
    ball->GetTransform().SetPosition({-6, 0, 0});
    Listen(ball);

    struct StepCase {
        float x;
        const char* log;
    };
    // The zone spans x = -2 to 2. Entering gives an enter and a stay in the same step, leaving
    // gives an exit without a stay, and the second row at 6 shows that the exit is not repeated.
    // In each pair the zone's entry comes first.
    const StepCase steps[] = {
        {-6, ""},
        {-2, "zone enter ball, ball enter zone, zone stay ball, ball stay zone"},
        {0, "zone stay ball, ball stay zone"},
        {6, "zone exit ball, ball exit zone"},
        {6, ""},
    };
    for (const StepCase& s : steps) {
        ball->GetTransform().SetPosition({s.x, 0, 0});
        FixedStep();
        EXPECT_EQ(TakeLog(), s.log) << "at x = " << s.x;
    }
    // Frames without a fixed step report nothing.
    ball->GetTransform().SetPosition({0, 0, 0});
    rt.Step(Time::FixedDeltaTime() * 0.25);
    EXPECT_EQ(TakeLog(), "");
    FixedStep();
    EXPECT_EQ(TakeLog(), "zone enter ball, ball enter zone, zone stay ball, ball stay zone");

    // Leaving the world reports the exit at once to the side that stays.
    ball->SetActive(false);
    // Read before any step, so the exit must come from the deactivation itself. The ball's own
    // recorder left with it and hears nothing.
    EXPECT_EQ(TakeLog(), "zone exit ball");
    FixedStep();
    EXPECT_EQ(TakeLog(), "");
    ball->SetActive(true);
    FixedStep();
    EXPECT_EQ(TakeLog(), "zone enter ball, ball enter zone, zone stay ball, ball stay zone");
    Destroy(ball);
    // Too short for a fixed step, even if the earlier quarter frame were carried over, so this
    // exit comes from the removal and not from an overlap pass.
    rt.Step(Time::FixedDeltaTime() * 0.25);
    EXPECT_EQ(TakeLog(), "zone exit ball");
}

// Overrides only the enter callback, so the stay that follows in the same step does not throw.
class Thrower : public Component, public ITriggerListener {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsComponents, AListenerThatThrowsIsLoggedAndOthersStillHear) {
    ScopedLogCapture capture;
    GameObject* zone = GameObject::Create("zone");
    auto* area = zone->AddComponent<SphereCollider>();
    area->SetTrigger(true);
    zone->AddComponent<Thrower>();
    Listen(zone);
    // Both recorders carry the name "zone", so a call to the disabled one would show up as a
    // doubled entry in the log.
    auto* disabled = Listen(zone);
    disabled->SetEnabled(false);
    GameObject::Create("ball")->AddComponent<SphereCollider>();
    FixedStep();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "OnTriggerEnter: boom"));
    EXPECT_EQ(TakeLog(), "zone enter ball, zone stay ball");
}

TEST_F(PhysicsComponents, CharacterMoverMovesItsObjectAndIgnoresItsOwnColliders) {
    GameObject* wall = GameObject::Create("wall");
    wall->GetTransform().SetPosition({5, 1, 0});
    wall->AddComponent<BoxCollider>()->SetSize({1, 2, 10});  // face at x = 4.5
    GameObject* player = GameObject::Create("player");
    player->GetTransform().SetPosition({0, 0.1f, 0});
    auto* mover = player->AddComponent<CharacterMover>();
    mover->SetCenter({0, 1, 0});
    // With radius 3 it encloses the mover's capsule from the start. After the first move it
    // reaches x = 5, past the wall's face, yet that move reports no collision: only the mover's
    // own shape is tested against obstacles.
    auto* sense = player->AddComponent<SphereCollider>();  // its own, solid: must not block
    sense->SetRadius(3);

    CharacterMover::MoveResult r = mover->Move({2, 0, 0});
    EXPECT_FALSE(r.collided);
    EXPECT_NEAR(player->GetTransform().Position().x, 2, 1e-5f);
    r = mover->Move({10, 0, 0});
    EXPECT_TRUE(r.collided);
    // The full move would end at x = 12. It stops short of the face by the capsule's radius of 0.5
    // plus the skin width.
    EXPECT_NEAR(player->GetTransform().Position().x, 4.5f - 0.5f - mover->SkinWidth(), 1e-4f);
    EXPECT_NEAR(player->GetTransform().Position().y, 0.1f, 1e-6f);

    // Teleported by its transform: the next move starts from there.
    player->GetTransform().SetPosition({-20, 0.1f, 0});
    mover->Move({1, 0, 0});
    EXPECT_NEAR(player->GetTransform().Position().x, -19, 1e-5f);

    // A disabled mover does not move (the correction path turns it off to place the object).
    mover->SetEnabled(false);
    EXPECT_FALSE(mover->Move({1, 0, 0}).collided);
    EXPECT_NEAR(player->GetTransform().Position().x, -19, 1e-5f);
    mover->SetEnabled(true);
    // Takes the wall's layer out of the mask, so the move runs from -19 to 11, straight through
    // the wall at x = 4.5 to 5.5.
    mover->SetCollisionMask(~LayerBit(0));
    mover->Move({30, 0, 0});
    EXPECT_NEAR(player->GetTransform().Position().x, 11, 1e-4f);
}

}  // namespace
}  // namespace Engine::Physics
