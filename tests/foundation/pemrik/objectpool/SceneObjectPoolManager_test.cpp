/*
 * Tests a pool manager that lends out instances of a named scene template and takes them back for
 * reuse. Counting components show when the borrow and revert callbacks run, and object parents
 * show where an instance is kept. The remaining tests cover the size limit, repeated returns, a
 * wrong component type and instances destroyed while on loan.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/pemrik/objectpool/SceneObjectPoolManager.h"
#include "tests/support/TestRuntime.h"

using namespace Pemrik::ObjectPool;
using Engine::GameObject;

namespace {

class Bullet : public Engine::Component, public IPooledObject {
public:
    int borrows = 0, reverts = 0;
    void OnBorrow() override { ++borrows; }
    void OnRevert() override { ++reverts; }
};
// Never added to the template, so asking for it exercises a borrow whose component is not there.
class Missing : public Engine::Component {};

class PemrikObjectPoolTest : public ::testing::Test {
protected:
    // The pools are requested by this template name, so it has to be registered before the first
    // borrow.
    void SetUp() override {
        Engine::SceneManager::RegisterTemplate("Bullet", [](GameObject& o) { o.AddComponent<Bullet>(); });
    }
    Engine::Testing::TestRuntime rt;
};

TEST_F(PemrikObjectPoolTest, BorrowAndReturnTellThePooledComponentsAndQueueFirstInFirstOut) {
    GameObject* holder = GameObject::Create("holder");
    Bullet* a = SceneObjectPoolManager::Borrow<Bullet>("Bullet", holder);
    Bullet* b = SceneObjectPoolManager::Borrow<Bullet>("Bullet");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetGameObject().Parent(), holder);
    EXPECT_EQ(b->GetGameObject().Parent(), nullptr);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Bullet").BorrowedCount(), 2);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Bullet").MaxSize(), 1000);

    SceneObjectPoolManager::Revert(a);
    SceneObjectPoolManager::Revert(b);
    // A returned instance is moved under the manager's own object, whichever parent it had on
    // loan.
    GameObject* manager = a->GetGameObject().Parent();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Name(), "ObjectPoolManager");
    EXPECT_TRUE(a->GetGameObject().ActiveInHierarchy()) << "this manager does not put idle instances to sleep";
    EXPECT_EQ(a->reverts, 1);

    // The first one returned is the first one lent again. Size stays at 2 because both borrows
    // reuse idle instances.
    EXPECT_EQ(SceneObjectPoolManager::Borrow<Bullet>("Bullet"), a);
    EXPECT_EQ(SceneObjectPoolManager::Borrow<Bullet>("Bullet"), b);
    EXPECT_EQ(a->borrows, 2);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Bullet").Size(), 2);
}

TEST_F(PemrikObjectPoolTest, ALimitedPoolRefusesAndReturnsAreCheckedFirst) {
    SceneObjectPoolManager::SetMaxPoolSize("Bullet", 1);
    Bullet* a = SceneObjectPoolManager::Borrow<Bullet>("Bullet");
    // The only place is taken while a is on loan, so the pool throws and creates no second
    // instance.
    EXPECT_THROW(SceneObjectPoolManager::Borrow("Bullet"), MaxPoolSizeException);
    SceneObjectPoolManager::Revert(a);

    Engine::ScopedLogCapture log;
    GameObject* holder = GameObject::Create("holder");
    // Moving the idle instance away from the manager makes it visible whether the second return
    // would reparent it.
    a->GetGameObject().SetParent(holder);
    SceneObjectPoolManager::Revert(a);  // idle already
    EXPECT_TRUE(log.Contains("Revert ignored"));
    EXPECT_EQ(a->reverts, 1) << "an ignored return tells nobody";
    EXPECT_EQ(a->GetGameObject().Parent(), holder) << "and moves nothing";
    EXPECT_EQ(SceneObjectPoolManager::Borrow<Missing>("Bullet"), nullptr);
    // The failed typed borrow must not leave its instance counted as on loan, or this pool of one
    // would stay exhausted.
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Bullet").BorrowedCount(), 0);
}

TEST_F(PemrikObjectPoolTest, AnInstanceDestroyedOnLoanFreesItsPlace) {
    SceneObjectPoolManager::SetMaxPoolSize("Bullet", 1);
    GameObject* a = SceneObjectPoolManager::Borrow("Bullet");
    Engine::Destroy(a);
    // The step carries out the destruction. Afterwards the lost instance no longer counts, so a
    // limit of 1 still allows a new one.
    rt.Step();
    GameObject* b = SceneObjectPoolManager::Borrow("Bullet");
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Bullet").Size(), 1);
}

}  // namespace
