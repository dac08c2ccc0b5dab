/*
 * Tests a pool that is set up as a component and keeps its instances in a container under its own
 * object. The fields are filled in before the first step, because that step runs the start that
 * reads them, creates the container and registers the pool with the manager. Borrowing works only
 * from then on, and destroying the owner clears the pool.
 */
#include "foundation/harlo/objectpool/SceneObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"
#include "tests/support/TestRuntime.h"

using namespace Harlo::ObjectPool;
using Engine::GameObject;
using Engine::Handle;

namespace {

class SceneObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterTemplate("Shell", [](GameObject&) {});
        owner = GameObject::Create("pool");
        pool = owner->AddComponent<SceneObjectPool>();
        pool->templateName = "Shell";
        // With 2 instances pre-cached and a limit of 3, the third borrow creates one and the
        // fourth throws.
        pool->maxSize = 3;
        pool->preCache = 2;
    }

    Engine::Testing::TestRuntime rt;
    GameObject* owner = nullptr;
    SceneObjectPool* pool = nullptr;
};

TEST_F(SceneObjectPoolTest, StartFillsAnInactiveContainerAndBorrowsStayUnderIt) {
    EXPECT_THROW(pool->Borrow(), std::logic_error) << "before its start";
    rt.Step();
    GameObject* container = pool->Container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Name(), "Instances");
    EXPECT_EQ(container->Parent(), owner);
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_EQ(container->Children().size(), 2u);
    EXPECT_TRUE(HasFlag(owner->Flags(), Engine::HideFlags::HideInHierarchy));
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Shell"), pool->Pool()) << "registered with the manager";

    GameObject* shell = pool->Borrow();
    EXPECT_EQ(shell->Parent(), container);
    // Unlike a borrow through the manager, this one does not reparent the instance, so the
    // inactive container keeps it inactive until the caller moves it.
    EXPECT_FALSE(shell->ActiveInHierarchy());
    pool->Borrow();
    pool->Borrow();
    EXPECT_THROW(pool->Borrow(), MaxPoolSizeException);
    pool->Revert(shell);
    EXPECT_EQ(pool->Borrow(), shell);
}

TEST_F(SceneObjectPoolTest, DestroyingThePoolDestroysItsInstancesAndLogsThoseOnLoan) {
    rt.Step();
    GameObject* lent = pool->Borrow();
    GameObject* holder = GameObject::Create("holder");
    // Out of the owner's hierarchy, the lent instance would survive the owner's destruction by
    // itself. That it is destroyed all the same shows that the pool clears its loans.
    lent->SetParent(holder);
    Handle<GameObject> lentHandle(lent);
    // The lent instance has left the container, so the first child is the other pre-cached one,
    // still idle.
    Handle<GameObject> idle(pool->Container()->Children().front());
    Engine::ScopedLogCapture log;
    Engine::Destroy(owner);
    rt.Step();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DepopulateAll called while not all objects were reverted!!!"));
    EXPECT_TRUE(idle.IsDestroyed());
    EXPECT_TRUE(lentHandle.IsDestroyed());
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Shell")->Size(), 0);
}

}  // namespace
