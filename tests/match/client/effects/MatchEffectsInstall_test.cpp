// What the effects install puts into a process: the shell's pool hooks, the artillery start,
// the bubble factory, the destruction templates and, on a client only, the match scene's
// effects manager.
#include "match/client/effects/MatchEffectsInstall.h"

#include "contracts/matchclient/IArtilleryEffects.h"
#include "contracts/matchclient/IBubbleShieldController.h"
#include "contracts/matchclient/IDestructibleEffectTemplates.h"
#include "contracts/matchclient/IEffectPoolManager.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"
#include "match/client/effects/ClusterArtilleryEffect.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/MatchEffectsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "tests/match/players/PlayersFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

using Harlo::ObjectPool::SceneObjectPoolManager;

// Runs each test once per environment in the suite's Values list. The install writes to
// process-wide hooks and singletons, so SetUp and TearDown bracket it and the next test finds them
// as they were.
class MatchEffectsInstallTest : public PlayersFixture, public ::testing::WithParamInterface<MatchEnvironment> {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that the match is built for the environment under
        // test.
        environment = GetParam();
        PlayersFixture::SetUp();
        // Taken before the install, because the install puts its own function into this static
        // hook. Saving it afterwards would make TearDown restore the installed function and carry
        // it into later tests.
        saved = MatchScene::AddSceneComponents;
        Effects::InstallMatchEffects();
        Effects::InstallMatchEffects();  // idempotent
    }
    void TearDown() override {
        // Borrowed effects go back while the scene still exists. The base TearDown comes last for
        // that reason.
        Infrastructure::Effects::EffectPoolManager::ReturnAllEffects();
        MatchScene::AddSceneComponents = saved;
        IMatchEffectsManager::Install(nullptr);
        PlayersFixture::TearDown();
    }
    std::function<void(Engine::GameObject&)> saved;
};

TEST_P(MatchEffectsInstallTest, TheSceneGetsItsEffectsManagerOnAClientOnly) {
    const bool client = GetParam() != MatchEnvironment::AuthorityOnly;
    Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
    auto* manager = root->AddComponent<MatchManager>();
    MatchScene::AddSceneComponents(*root);
    auto* effects = root->GetComponent<Effects::MatchEffectsManager>();
    EXPECT_EQ(effects != nullptr, client);
    // Holds in both environments: with authority only, all three ways to the manager give null,
    // and on a client they give the same component.
    EXPECT_EQ(manager->MatchEffectsManager(), effects);
    EXPECT_EQ(IMatchEffectsManager::Instance(), effects);
    if (effects) {
        EXPECT_FLOAT_EQ(effects->_teleportDestinationFlashPoint, 0.3f) << "the content's values";
        Engine::Destroy(root);
        // Destruction takes effect with the next step, so the instance is checked after it and not
        // straight after Destroy.
        rt.Step();
        EXPECT_EQ(IMatchEffectsManager::Instance(), nullptr) << "it leaves with its match";
    }
}

TEST_P(MatchEffectsInstallTest, TheHooksLendRegisterStartAndMap) {
    // The shell's hooks: a character's attack pools, and everything lent taken back.
    auto ruvan = AddCharacter({});
    auto weapon = std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon());
    // The regular attack makes 3 rounds of 2, so 6 projectiles, and the super shot 1 round of 1.
    // The pool sizes expected below are 12, which is twice the regular attack, and 1, which is a
    // single super shot.
    weapon->GetRegularProjectileData().SetRounds(3);
    weapon->GetRegularProjectileData().SetCountPerRound(2);
    weapon->GetSuperShotProjectileData().SetRounds(1);
    weapon->GetSuperShotProjectileData().SetCountPerRound(1);
    weapon->SetAttackClientAssets(false, {"ArtilleryRegular", "ArtilleryRegular", "", "", 0, false});
    weapon->SetAttackClientAssets(true, {"ArtilleryCluster", "ArtilleryCluster", "", "", 0, false});
    // Pools are looked up by name in static storage. Dropping both first makes sure that the sizes
    // checked below come from RegisterForPool and not from a pool made earlier.
    SceneObjectPoolManager::DestroyPool("ArtilleryRegular");
    SceneObjectPoolManager::DestroyPool("ArtilleryCluster");
    MatchClientHooks::RegisterForPool(ruvan->RuvanId(), "", false);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("ArtilleryRegular")->Size(), 12);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("ArtilleryCluster")->Size(), 1);

    IEffectPoolManager* pools = IEffectPoolManager::Instance();
    ASSERT_NE(pools, nullptr);
    Engine::GameObject* cluster = pools->BorrowEffect("ArtilleryCluster");
    ASSERT_NE(cluster, nullptr);
    ASSERT_NE(IArtilleryEffects::Instance(), nullptr);
    IArtilleryEffects::Instance()->Activate(*cluster, {{0, 0, 0}, {6, 0, 0}, 1.0f, 4.0f, 0.0f, 4.0f, false});
    // 40 steps of 0.05 s give 2 s, time enough for the last bomblet to land before the count is
    // read.
    rt.StepFrames(40, 0.05);
    EXPECT_EQ(cluster->GetComponent<Effects::ClusterArtilleryEffect>()->ImpactCounter(), 6) << "the content's six bomblets";

    // A bare object carries no artillery component, so Activate has nothing to start and must
    // report that as an error. The log capture opens after the cluster's run and sees this call
    // alone.
    Engine::GameObject* plain = Engine::GameObject::Create("Plain");
    Engine::ScopedLogCapture log;
    IArtilleryEffects::Instance()->Activate(*plain, {});
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "No supported effect found"));

    MatchClientHooks::ReturnAllEffects();
    // The object was borrowed through the pool interface but is given back through the shell's
    // hook, which shows that both work on the same set of borrowed effects.
    EXPECT_FALSE(pools->IsBorrowed(cluster));

    ASSERT_NE(IDestructibleEffectTemplates::Instance(), nullptr);
    EXPECT_EQ(IDestructibleEffectTemplates::Instance()->GetDestructibleEffectTemplate(300), "DestroyGrassGreen");
    ASSERT_NE(IBubbleShieldFactory::Instance(), nullptr);
    IBubbleShieldController* bubble = IBubbleShieldFactory::Instance()->CreateBubbleShield({2.0f, 3.0f, 4.0f});
    ASSERT_NE(bubble, nullptr);
    // The controller interface is not itself a component, so a cross-cast reaches the transform.
    // The requested height of 3 becomes 0, while x and z stay 2 and 4.
    EXPECT_EQ(dynamic_cast<Engine::Component*>(bubble)->GetTransform().Position(), glm::vec3(2.0f, 0.0f, 4.0f))
        << "on the ground";
}

// One environment without a client and one without authority: the scene test expects no manager in
// the first and a manager in the second, and the hooks test must pass in both.
INSTANTIATE_TEST_SUITE_P(Environments, MatchEffectsInstallTest,
                         ::testing::Values(MatchEnvironment::AuthorityOnly, MatchEnvironment::ClientOnly));

}  // namespace
}  // namespace Ruvo::Match::Testing
