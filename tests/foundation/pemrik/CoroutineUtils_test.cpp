/*
 * Checks where coroutines are hosted: on a given owner, or on a hidden runner object that is
 * created on demand and cached. The tests watch the runner's lifetime, then start an endless
 * routine with different owners and look for its id among those the runner hosts.
 */
#include "foundation/pemrik/CoroutineUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Pemrik::Utils::CoroutineRunner;
using Pemrik::Utils::CoroutineUtils;

namespace {

struct Host : Component {};

// Counts once per frame and does not end by itself. It writes through the pointer, so it has to be
// stopped before the counter goes out of scope.
Routine CountSteps(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

class CoroutineUtilsTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
};

TEST_F(CoroutineUtilsTest, HiddenRunnerIsMadeOnceHiddenAndPersistent) {
    CoroutineRunner* runner = CoroutineUtils::GetOrCacheTweenRunner();
    EXPECT_EQ(CoroutineUtils::GetOrCacheTweenRunner(), runner);
    GameObject& object = runner->GetGameObject();
    EXPECT_EQ(object.Name(), "TweenRunner");
    EXPECT_EQ(object.Flags(), HideFlags::HideAndDontSave);
    EXPECT_EQ(object.SceneName(), SceneManager::PersistentSceneName);
    EXPECT_EQ(World::FindObjectsOfType<CoroutineRunner>().size(), 1u);
}

TEST_F(CoroutineUtilsTest, DestroyedRunnerIsReplacedAtNextUse) {
    CoroutineRunner* first = CoroutineUtils::GetOrCacheTweenRunner();
    // Taken while the runner is alive, because the raw pointer must not be used after the
    // destruction.
    Handle<CoroutineRunner> firstHandle(first);
    Destroy(&first->GetGameObject());
    // Destroy takes effect during the frame, so a step is needed before the handle reports it.
    rt.Step();
    EXPECT_TRUE(firstHandle.IsDestroyed());
    CoroutineRunner* second = CoroutineUtils::GetOrCacheTweenRunner();
    ASSERT_NE(second, nullptr);
    // A new object may reuse the old address, so comparing the two pointers would prove nothing;
    // the count shows that exactly one runner is left.
    EXPECT_EQ(World::FindObjectsOfType<CoroutineRunner>().size(), 1u);
}

TEST_F(CoroutineUtilsTest, RoutineRunsOnTheOwnerOrOnTheHiddenRunner) {
    struct Case {
        const char* name;
        std::function<Component*()> owner;
        bool onRunner;
    };
    const std::vector<Case> cases = {
        {"no owner", [] { return nullptr; }, true},
        {"live owner", [] { return GameObject::Create("Owner")->AddComponent<Host>(); }, false},
        {"owner being destroyed",
         [] {
             Host* h = GameObject::Create("Doomed")->AddComponent<Host>();
             // The object is only marked here and still exists when h is returned, yet it no
             // longer counts as a usable owner, so the routine goes to the hidden runner.
             Destroy(&h->GetGameObject());
             return h;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0;
        Component* owner = c.owner();
        RoutineHandle handle = CoroutineUtils::RunCoroutine(CountSteps(&steps), owner);
        EXPECT_EQ(steps, 1);  // the first step ran inside the call
        const auto& hosted = CoroutineUtils::GetOrCacheTweenRunner()->HostedRoutineIds();
        EXPECT_EQ(std::find(hosted.begin(), hosted.end(), handle.Id()) != hosted.end(), c.onRunner);
        rt.Step();
        EXPECT_EQ(steps, 2);
        EXPECT_TRUE(handle.IsRunning());
        // Ends the routine before steps, a local of this loop pass, disappears; later frames would
        // otherwise write to a dead variable.
        Routines::Stop(handle);
    }
}

}  // namespace
