/*
 * Drives the scene-wide pool manager through its static calls, with a registered template as the
 * source of instances. Idle instances live as children of the inactive manager object; a borrow
 * moves one out to the given parent or to the root, and Revert brings it back. The tests follow
 * that path and also cover which manager is main, when pools are made or refused, and what happens
 * to instances that a scene load destroys. Destruction is checked after a runtime step.
 */
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/harlo/objectpool/IPooledComponent.h"
#include "tests/support/TestRuntime.h"

using namespace Harlo::ObjectPool;
using Engine::GameObject;
using Engine::Handle;

namespace {

// Counts its borrows, which shows that the pool calls OnBorrow on components of the instance, on
// first use and on reuse alike.
class Spark : public Engine::Component, public IPooledComponent {
public:
    int borrows = 0;
    void OnBorrow() override { ++borrows; }
};

// The template never adds this component, so a typed borrow of it cannot succeed.
class Missing : public Engine::Component {};

class SceneObjectPoolManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterTemplate("Spark", [](GameObject& o) {
            o.AddComponent<Spark>();
            // A position other than the origin lets a test tell whether reparenting changed where
            // the instance stands.
            o.GetTransform().SetLocalPosition({1, 2, 3});
        });
        Engine::SceneManager::RegisterScene("Arena", [](Engine::Scene&) { GameObject::Create("arena root"); });
        Engine::SceneManager::LoadScene("Arena");
    }
    // Main() makes a manager when there is none, so calling this can create the object.
    GameObject* ManagerObject() { return &SceneObjectPoolManager::Main()->GetGameObject(); }

    Engine::Testing::TestRuntime rt;
};

TEST_F(SceneObjectPoolManagerTest, MainIsAHiddenInactiveObjectKeptAcrossLoads) {
    SceneObjectPoolManager* main = SceneObjectPoolManager::Main();
    EXPECT_EQ(SceneObjectPoolManager::Main(), main);
    GameObject& object = main->GetGameObject();
    EXPECT_EQ(object.Name(), "ObjectPoolManager");
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(object.Flags(), Engine::HideFlags::HideAndDontSave);
    // An ordinary object would be destroyed with the scene; the same pointer afterwards shows that
    // the manager outlives the load.
    Engine::SceneManager::LoadScene("Arena");
    EXPECT_EQ(SceneObjectPoolManager::Main(), main);

    Engine::Destroy(&object);
    rt.Step();
    EXPECT_NE(SceneObjectPoolManager::Main(), nullptr) << "a new manager is made once the old one is gone";
}

TEST_F(SceneObjectPoolManagerTest, AManagerPlacedInASceneBecomesMainOrRefusesASecond) {
    // Nothing may call Main() before this manager has started, since that call would create
    // another one and take the place.
    SceneObjectPoolManager* placed = GameObject::Create("placed")->AddComponent<SceneObjectPoolManager>();
    rt.Step();
    EXPECT_EQ(SceneObjectPoolManager::Main(), placed);

    Engine::ScopedLogCapture log;
    GameObject::Create("second")->AddComponent<SceneObjectPoolManager>();
    rt.Step();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Instance already exists.")) << "the start step throws";
    EXPECT_EQ(SceneObjectPoolManager::Main(), placed);
    // Even the current main is refused: SetMain throws whenever a main exists, whichever manager
    // is passed.
    EXPECT_THROW(SceneObjectPoolManager::SetMain(placed), std::logic_error);
}

TEST_F(SceneObjectPoolManagerTest, CreatePoolPreCachesUpToItsSize) {
    struct Case {
        int size, precache, expected;
    };
    // A pre-cache of -1 fills the pool to its size, so 10/-1 gives 10 instances, while 10/20 is
    // cut down to 10.
    for (const Case& c : {Case{10, -1, 10}, Case{10, 3, 3}, Case{10, 20, 10}}) {
        auto pool = SceneObjectPoolManager::CreatePool("Spark", c.size, c.precache);
        EXPECT_EQ(pool->Size(), c.expected) << c.size << "/" << c.precache;
        EXPECT_EQ(pool->MaxSize(), c.size);
        EXPECT_EQ(ManagerObject()->Children().size(), static_cast<size_t>(c.expected));
        for (GameObject* idle : ManagerObject()->Children()) EXPECT_FALSE(idle->ActiveInHierarchy());
        // The next case creates a pool for the same template, which would throw while this one is
        // registered. The step lets the destroyed instances leave the manager, so the child count
        // starts from zero again.
        SceneObjectPoolManager::DestroyPool("Spark");
        rt.Step();
    }
}

TEST_F(SceneObjectPoolManagerTest, ASecondCreatePoolFailsOrReturnsTheFirstUnchanged) {
    auto first = SceneObjectPoolManager::CreatePool("Spark", 4, 1);
    EXPECT_THROW(SceneObjectPoolManager::CreatePool("Spark", 8), PoolAlreadyExistsForTemplateException);
    // With false as the last argument an existing pool is returned instead of an exception. The
    // size of 8 and the pre-cache of 8 are then ignored, and the pool keeps its limit of 4 and its
    // one instance.
    auto again = SceneObjectPoolManager::CreatePool("Spark", 8, 8, false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->MaxSize(), 4);
    EXPECT_EQ(again->Size(), 1);
}

TEST_F(SceneObjectPoolManagerTest, ABorrowWithoutAPoolMakesOneOfTheDefaultSize) {
    GameObject* spark = SceneObjectPoolManager::Borrow("Spark");
    auto pool = SceneObjectPoolManager::GetPool("Spark");
    EXPECT_EQ(pool->MaxSize(), 1000);
    EXPECT_EQ(pool->Size(), 1) << "nothing is pre-cached";
    EXPECT_EQ(pool->Parent(), ManagerObject());
    // Without a parent argument the instance moves to the root. It has to leave the inactive
    // manager to become active in the hierarchy.
    EXPECT_EQ(spark->Parent(), nullptr);
    EXPECT_TRUE(spark->ActiveInHierarchy());
    EXPECT_EQ(spark->GetComponent<PoolTemplate>()->SourceTemplate, "Spark");
}

TEST_F(SceneObjectPoolManagerTest, ABorrowedInstanceWakesInPlaceAndSleepsWhenReturned) {
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform().SetPosition({10, 0, 0});
    Spark* spark = SceneObjectPoolManager::Borrow<Spark>("Spark", holder);
    ASSERT_NE(spark, nullptr);
    GameObject& object = spark->GetGameObject();
    EXPECT_EQ(object.Parent(), holder);
    // The world position survives the change of parent. Had the local position been kept instead,
    // the holder at x = 10 would have put the instance at (11, 2, 3).
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(1, 2, 3)) << "where the template put it under the manager";
    EXPECT_TRUE(object.ActiveInHierarchy());
    EXPECT_EQ(spark->borrows, 1);

    SceneObjectPoolManager::Revert(spark);  // by instance, through its PoolTemplate
    EXPECT_EQ(object.Parent(), ManagerObject());
    EXPECT_FALSE(object.ActiveInHierarchy());
    // The returned instance is the only idle one, so the next borrow must give the same component,
    // with its count carried on.
    EXPECT_EQ(SceneObjectPoolManager::Borrow<Spark>("Spark"), spark);
    EXPECT_EQ(spark->borrows, 2);
}

TEST_F(SceneObjectPoolManagerTest, ATypedBorrowOfAMissingComponentGivesNothingAndReturnsTheInstance) {
    auto pool = SceneObjectPoolManager::CreatePool("Spark", 3, 2);
    // The borrow takes an instance, finds no such component on it and returns it to the pool, so
    // no place is lost.
    EXPECT_EQ(SceneObjectPoolManager::Borrow<Missing>("Spark"), nullptr);
    EXPECT_EQ(pool->Size(), 2);
    // The instance taken went to the end of the idle list: the other idle one comes first.
    GameObject* first = SceneObjectPoolManager::Borrow("Spark");
    GameObject* second = SceneObjectPoolManager::Borrow("Spark");
    EXPECT_NE(first, second);
    EXPECT_EQ(pool->Size(), 2);
    // Both instances are out on loan, so no idle one is left under the manager.
    EXPECT_EQ(ManagerObject()->Children().size(), 0u);
}

TEST_F(SceneObjectPoolManagerTest, ABorrowedInstanceDestroyedWithItsSceneFreesItsPlace) {
    SceneObjectPoolManager::CreatePool("Spark", 2, 0);
    GameObject* holder = GameObject::Create("holder");
    SceneObjectPoolManager::Borrow<Spark>("Spark", holder);
    SceneObjectPoolManager::Borrow<Spark>("Spark", holder);
    // Both places are taken by live instances, which proves that the later borrows succeed only
    // because the scene load freed them.
    EXPECT_THROW(SceneObjectPoolManager::Borrow("Spark"), MaxPoolSizeException);

    Engine::SceneManager::LoadScene("Arena");  // takes the holder and both instances with it
    rt.Step();
    // The set drops duplicates, so two entries mean two different instances.
    std::set<GameObject*> fresh{SceneObjectPoolManager::Borrow("Spark"), SceneObjectPoolManager::Borrow("Spark")};
    EXPECT_EQ(fresh.size(), 2u);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Spark")->Size(), 2);
}

TEST_F(SceneObjectPoolManagerTest, ReturningTwiceOrSomethingNoPoolMadeIsIgnoredAndLogged) {
    Engine::ScopedLogCapture log;
    GameObject* spark = SceneObjectPoolManager::Borrow("Spark");
    SceneObjectPoolManager::Revert(spark);
    SceneObjectPoolManager::Revert(spark);
    SceneObjectPoolManager::Revert(GameObject::Create("stranger"));
    // The three refusals are the second return of spark, an object without a pool behind it, and
    // an object handed to a named pool that did not make it.
    SceneObjectPoolManager::Revert("Spark", GameObject::Create("stranger 2"));
    EXPECT_EQ(log.Sink().CountContaining("Revert ignored"), 3u);
    GameObject* a = SceneObjectPoolManager::Borrow("Spark");
    GameObject* b = SceneObjectPoolManager::Borrow("Spark");
    EXPECT_EQ(a, spark);
    EXPECT_NE(b, spark) << "the instance returned twice is handed out once";
}

TEST_F(SceneObjectPoolManagerTest, DestroyPoolDestroysItsInstancesAndForgetsIt) {
    auto pool = SceneObjectPoolManager::CreatePool("Spark", 5, 3);
    Handle<GameObject> idle(ManagerObject()->Children().front());
    SceneObjectPoolManager::DestroyPool("Spark");
    rt.Step();
    EXPECT_TRUE(idle.IsDestroyed());
    EXPECT_NE(SceneObjectPoolManager::GetPool("Spark"), pool);
    // GetPool makes a pool when none is registered, and the default limit of 1000 instead of 5
    // shows that this is a new one.
    EXPECT_EQ(SceneObjectPoolManager::GetPool("Spark")->MaxSize(), 1000);
}

TEST_F(SceneObjectPoolManagerTest, SetMaxPoolSizeStopsGrowth) {
    SceneObjectPoolManager::Borrow("Spark");
    SceneObjectPoolManager::SetMaxPoolSize("Spark", 1);
    // One instance is on loan and the limit is now 1, so a second would have to be created and is
    // refused.
    EXPECT_THROW(SceneObjectPoolManager::Borrow("Spark"), MaxPoolSizeException);
}

}  // namespace
