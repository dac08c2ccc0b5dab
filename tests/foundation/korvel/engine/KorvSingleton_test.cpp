/*
 * Runs component helpers inside a stepped test runtime: the singleton lookup, the cached component
 * lookup, the transform shortcuts, and two behaviours that turn their object frame by frame. The
 * runtime belongs to the fixture, so each test starts with a new one. Behaviours act during a
 * step, so the tests first set up transforms, then step, then read the result. Destroyed objects
 * matter as much as live ones, since both lookups hold on to what they found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "foundation/korvel/engine/Billboard.h"
#include "foundation/korvel/engine/KorvSingleton.h"
#include "foundation/korvel/engine/LazyCachedComponent.h"
#include "foundation/korvel/engine/LookAtMovementDirection.h"
#include "tests/support/TestRuntime.h"

using namespace Korvel::Engine;
using Engine::GameObject;

namespace Game {
// Counts its Init calls, so that a second initialisation shows up as 2.
class Radar : public KorvSingleton<Radar> {
public:
    int inits = 0;
    void Init() override { ++inits; }
};
class Sonar : public KorvSingleton<Sonar> {};
}  // namespace Game

namespace {

class KorvComponentsTest : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime rt;
};

TEST_F(KorvComponentsTest, SingletonFindsAnInactiveInstanceAndInitialisesItOnce) {
    // No Sonar is ever created: the lookup answers null and does not make one.
    EXPECT_EQ(Game::Sonar::Instance(), nullptr);
    GameObject* object = GameObject::Create("radar");
    // Deactivated before the component is added, so the lookup has to reach inactive objects too.
    object->SetActive(false);
    auto* radar = object->AddComponent<Game::Radar>();
    EXPECT_EQ(Game::Radar::Instance(), radar);
    EXPECT_EQ(Game::Radar::Instance(), radar);
    EXPECT_EQ(radar->inits, 1);
    EXPECT_TRUE(radar->IsInitialized());

    Engine::Destroy(object);
    // The step lets the destruction take effect before the next lookup, which must then drop the
    // old instance.
    rt.Step();
    EXPECT_EQ(Game::Radar::Instance(), nullptr);
    auto* next = GameObject::Create("radar 2")->AddComponent<Game::Radar>();
    EXPECT_EQ(Game::Radar::Instance(), next) << "found again after the first one went";
    EXPECT_EQ(next->inits, 1);
}

TEST_F(KorvComponentsTest, LazyCacheLooksUpOnceAndFailsWithoutCaching) {
    GameObject* owner = GameObject::Create("owner");
    LazyCachedComponent<Game::Radar> cache;
    try {
        // The owner has no Radar yet, so this must throw; reaching FAIL means that it did not.
        cache.Get(*owner);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot GetComponent of type Game::Radar from owner");
    }
    EXPECT_FALSE(cache.IsCached());
    auto* radar = owner->AddComponent<Game::Radar>();
    EXPECT_EQ(cache.Get(*owner), radar);
    EXPECT_TRUE(cache.IsCached());
    GameObject* other = GameObject::Create("other");
    EXPECT_EQ(cache.Get(*other), radar) << "answered from the cache, whoever asks";
    Engine::DestroyImmediate(radar);
    // The entry still counts as cached after its target is destroyed, so this answers null and
    // does not throw. A new lookup happens only after Uncache, and that one throws because the
    // owner has no Radar left.
    EXPECT_EQ(cache.Get(*owner), nullptr) << "never a dangling pointer";
    cache.Uncache();
    EXPECT_THROW(cache.Get(*owner), std::runtime_error);
}

TEST_F(KorvComponentsTest, SceneBehaviourHelpers) {
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform().SetPosition({5, 0, 0});
    auto* b = GameObject::Create("child")->AddComponent<Billboard>();
    b->GetTransform().SetPosition({1, 2, 3});
    b->GetTransform().SetLocalScale({2, 2, 2});
    // Parenting keeps the world position: the child stays at (1, 2, 3) under a parent at (5, 0,
    // 0). The reset then clears the local offset and scale, which moves it onto the parent.
    b->SetParent(parent->GetTransform());
    EXPECT_EQ(b->GetSceneObject().Parent(), parent);
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(1, 2, 3));
    b->ResetTransformInLocalSpace();
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(b->GetTransform().LocalScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(b->GetRectTransform(), nullptr);
    auto* rect = Engine::UI::RectTransform::Of(b->GetSceneObject());
    EXPECT_EQ(b->GetRectTransform(), rect);
}

TEST_F(KorvComponentsTest, BillboardTurnsOnceEveryFrameSkipPlusTwoFrames) {
    GameObject* cameraObject = GameObject::Create("camera");
    cameraObject->SetTag(Engine::Camera::MainCameraTag);
    cameraObject->AddComponent<Engine::Camera>();
    // A quarter turn about y takes the camera's forward from +z to +x, the direction the board is
    // expected to take over.
    cameraObject->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    struct Case {
        int frameSkip;
        std::vector<int> turns;
    };
    // The period is FrameSkip + 2: a skip of 0 turns on frames 2, 4 and 6, a skip of 3 on frames 5
    // and 10.
    for (const Case& c : {Case{0, {2, 4, 6}}, Case{3, {5, 10}}}) {
        auto* billboard = GameObject::Create("board")->AddComponent<Billboard>();
        billboard->FrameSkip = c.frameSkip;
        std::vector<int> turns;
        for (int frame = 1; frame <= c.turns.back(); ++frame) {
            // Back to identity before each step, so that a forward away from +z can only come from
            // a turn made in this very frame.
            billboard->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
            rt.Step();
            if (glm::length(billboard->GetTransform().Forward() - glm::vec3(0, 0, 1)) > 1e-3f) turns.push_back(frame);
        }
        EXPECT_EQ(turns, c.turns) << c.frameSkip;
        EXPECT_NEAR(billboard->GetTransform().Forward().x, 1.0f, 1e-4f) << "faces along the camera's view";
        Engine::Destroy(&billboard->GetSceneObject());
    }
}

// Angle between the object's up and the world's up. The clamp matters because rounding can push
// the dot product just past 1, where acos gives NaN.
float TiltDegrees(const Engine::Transform& t) {
    return glm::degrees(std::acos(std::clamp(glm::dot(t.Up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
}

TEST_F(KorvComponentsTest, LookAtMovementTiltsTowardsTheMoveAndBackUprightMoreSlowly) {
    auto* look = GameObject::Create("hover")->AddComponent<LookAtMovementDirection>();
    look->GetTransform().SetPosition({2, 0, 0});  // the first frame counts the move from the origin
    rt.Step(0.1);
    const Engine::Transform& t = look->GetTransform();
    EXPECT_GT(t.Forward().x, 0.1f) << "turned towards +x";
    const float tilted = TiltDegrees(t);
    EXPECT_GT(tilted, 1.0f);

    rt.Step(0.1);  // standing still: back upright at TiltSpeedOut (2/s against 5/s)
    const float after = TiltDegrees(t);
    EXPECT_LT(after, tilted);
    // At 2/s a step of 0.1 s removes 0.2 of the tilt and leaves about 0.8 of it; at 5/s only 0.5
    // would be left. The 0.6 bound lies between the two.
    EXPECT_GT(after, tilted * 0.6f) << "a fifth of the way per 0.1 s, not half";
    // Sixty steps at a factor of about 0.8 leave roughly a millionth of the tilt, far below the
    // limit.
    for (int i = 0; i < 60; ++i) rt.Step(0.1);
    EXPECT_LT(TiltDegrees(t), 0.1f);
}

}  // namespace
