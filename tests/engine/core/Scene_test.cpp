/*
 * Loads and unloads scenes, instantiates templates by their registered names, and checks which
 * objects survive. SetUp registers two small scenes whose builder functions create objects in the
 * scene being loaded. LoadScene is complete when it returns, while the asynchronous calls advance
 * with rt.Step and, for loads, settle a completion promise.
 */
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::RegisterScene("Lobby", [](Scene&) {
            GameObject::Create("lobby root");
            GameObject::Create("lobby other");
        });
        SceneManager::RegisterScene("Hud", [](Scene&) { GameObject::Create("hud root"); });
    }
    Testing::TestRuntime rt;
};

TEST_F(SceneTest, SingleLoadKeepsPersistentObjectsAndDropsTheRest) {
    auto* keep = GameObject::Create("keep");
    GameObject::Create("keep child", keep);
    // Only the root is marked; its child survives because it hangs below it.
    SceneManager::DontDestroyOnLoad(keep);
    Handle<GameObject> dropped(GameObject::Create("dropped"));
    SceneManager::LoadScene("Lobby");
    // No frame has been stepped, so the load itself must already have destroyed the old objects.
    EXPECT_FALSE(dropped);
    EXPECT_NE(World::Find("keep"), nullptr);
    EXPECT_NE(World::Find("keep child"), nullptr);
    EXPECT_EQ(keep->SceneName(), SceneManager::PersistentSceneName);
    EXPECT_EQ(World::Find("lobby root")->SceneName(), "Lobby");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Lobby");
    SceneManager::LoadScene("Hud");
    EXPECT_EQ(World::Find("lobby root"), nullptr);
    EXPECT_NE(World::Find("keep"), nullptr);
}

TEST_F(SceneTest, AdditiveAsyncLoadReportsProgressThenCompletes) {
    SceneManager::LoadScene("Lobby");
    auto op = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
    bool completed = false;
    op->Completion().Then([&] { completed = true; });
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    rt.Step();
    // The first frame stops at 0.9 with the scene not yet loaded. The second creates its objects
    // and resolves the completion.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Hud"));
    rt.Step();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Hud"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Lobby"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Lobby") << "an additive load keeps the active scene";
    EXPECT_EQ(SceneManager::GetSceneByName("Hud")->RootObjects().size(), 1u);

    auto unload = SceneManager::UnloadSceneAsync("Hud");
    rt.StepFrames(2);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Hud"));
    EXPECT_EQ(World::Find("hud root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneRejects) {
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    bool rejected = false;
    op->Completion().Catch([&](const Error&) { rejected = true; });
    // The asynchronous form does not throw: its promise is already rejected when the call returns.
    // LoadScene has no promise to carry the error and throws.
    EXPECT_TRUE(rejected);
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::invalid_argument);
}

TEST_F(SceneTest, TemplatesInstantiateUnderAParent) {
    // The builder receives the new object by reference and fills it in, here with a child.
    SceneManager::RegisterTemplate("Crate", [](GameObject& o) { GameObject::Create("lid", &o); });
    auto* parent = GameObject::Create("arena");
    auto* crate = SceneManager::Instantiate("Crate", parent);
    EXPECT_EQ(crate->Parent(), parent);
    EXPECT_NE(crate->FindChild("lid"), nullptr);
    EXPECT_THROW(SceneManager::Instantiate("Nope"), std::invalid_argument);
    SceneManager::RegisterTemplate("Broken", [](GameObject&) { throw std::runtime_error("bad template"); });
    // The builder fails after its object exists, so that object must be removed before the
    // exception reaches the caller. The parent then still has one child, the crate from above.
    EXPECT_THROW(SceneManager::Instantiate("Broken", parent), std::runtime_error);
    EXPECT_EQ(parent->Children().size(), 1u) << "a failed template leaves nothing behind";
}
