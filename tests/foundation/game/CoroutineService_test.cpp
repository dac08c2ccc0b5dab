/*
 * Drives CoroutineService frame by frame through TestRuntime. The first service becomes the static
 * instance, moves to the persistent scene and raises the static LateUpdateFired event once a frame
 * while it is active; a second one destroys itself. Subscribers are kept apart from the service,
 * so tests may subscribe before or after creating it.
 */
#include "foundation/game/CoroutineService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

struct LateWriter : Component {
    std::vector<std::string>* log = nullptr;
    // The log pointer is not checked, so a test must set it before the first frame.
    void LateUpdate() override { log->push_back("component late update"); }
};

class CoroutineServiceTest : public ::testing::Test {
protected:
    // The event is static and outlives the test, while the callbacks hold references to locals of
    // the test body. Leaving them subscribed would let a later test's frame write to dead
    // variables.
    void TearDown() override {
        for (auto id : subscriptions) CoroutineService::LateUpdateFired.Remove(id);
    }
    void Subscribe(std::function<void()> fn) { subscriptions.push_back(CoroutineService::LateUpdateFired.Add(std::move(fn))); }

    Testing::TestRuntime rt;
    std::vector<Ruvo::Infrastructure::CallbackId> subscriptions;
};

TEST_F(CoroutineServiceTest, FirstServiceTakesTheRoleAndADuplicateRemovesItself) {
    GameObject* firstObject = GameObject::Create("Runner A");
    CoroutineService* first = firstObject->AddComponent<CoroutineService>();
    GameObject* secondObject = GameObject::Create("Runner B");
    // A handle can still be asked about the component after the frame that destroys it.
    Handle<CoroutineService> second(secondObject->AddComponent<CoroutineService>());
    EXPECT_EQ(CoroutineService::Instance(), first);
    EXPECT_EQ(firstObject->SceneName(), SceneManager::PersistentSceneName);

    int fired = 0;
    Subscribe([&] { ++fired; });
    rt.Step();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_FALSE(secondObject->IsDestroyed());  // only the component went
    rt.StepFrames(3);
    // One call from the first step and three from the next frames: the duplicate never adds a call
    // of its own.
    EXPECT_EQ(fired, 4);
}

TEST_F(CoroutineServiceTest, LateUpdateFiredComesAfterEveryComponentsLateUpdate) {
    std::vector<std::string> log;
    GameObject::Create("Runner")->AddComponent<CoroutineService>();
    // The writer is created after the service, so creation order alone would not give the expected
    // log.
    GameObject::Create("Late")->AddComponent<LateWriter>()->log = &log;
    Subscribe([&] { log.push_back("late update fired"); });
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"component late update", "late update fired"}));
}

TEST_F(CoroutineServiceTest, AFailingSubscriberStopsOnlyThatFramesInvocation) {
    ScopedLogCapture log;
    GameObject::Create("Runner")->AddComponent<CoroutineService>();
    std::vector<std::string> calls;
    bool fail = true;
    Subscribe([&] { calls.push_back("a"); });
    // The throw ends the first frame's round after "a" and is logged instead of leaving Step. The
    // subscription stays, so the second frame adds "a", "b" and "c".
    Subscribe([&] {
        if (fail) throw std::runtime_error("subscriber broke");
        calls.push_back("b");
    });
    Subscribe([&] { calls.push_back("c"); });
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "subscriber broke"));
    fail = false;
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "c"}));
}

TEST_F(CoroutineServiceTest, NothingIsRaisedWithoutAnActiveService) {
    int fired = 0;
    Subscribe([&] { ++fired; });
    rt.Step();
    GameObject* runner = GameObject::Create("Runner");
    runner->AddComponent<CoroutineService>();
    runner->SetActive(false);
    rt.Step();
    EXPECT_EQ(fired, 0);
    runner->SetActive(true);
    rt.Step();
    EXPECT_EQ(fired, 1);
}

TEST_F(CoroutineServiceTest, RoutinesOnTheInstanceSurviveSceneLoads) {
    SceneManager::RegisterScene("Lobby", [](Scene&) {});
    CoroutineService* service = GameObject::Create("Runner")->AddComponent<CoroutineService>();
    int steps = 0;
    // The counter is a parameter and not a capture, because a coroutine copies its parameters into
    // its own frame but reaches captures through the lambda object.
    auto routine = [](int* s) -> Routine {
        for (;;) {
            ++*s;
            co_await NextFrame{};
        }
    };
    RoutineHandle handle = service->StartRoutine(routine(&steps));
    SceneManager::LoadScene("Lobby");
    rt.StepFrames(2);
    EXPECT_TRUE(handle.IsRunning());
    // Two steps come from the two frames, the third from the run up to the first co_await at the
    // start.
    EXPECT_EQ(steps, 3);
}

}  // namespace
