// Lending effects from their pools and registering a character's attack pools.
#include <gtest/gtest.h>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/ObjectPoolRegistrationResolver.h"
#include "match/players/ProjectileData.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Effects::Testing {
namespace {

using Harlo::ObjectPool::SceneObjectPoolManager;
using Infrastructure::Effects::EffectPoolManager;

class EffectPoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of lent effects are static and outlive a test, so whatever is still lent goes
        // back first, and only then are the pools destroyed.
        EffectPoolManager::ReturnAllEffects();
        for (const char* name : {"Spark", "FriendlyShot", "HostileShot", "FriendlyBounce", "HostileBounce", "SkinShot",
                                 "SkinSuper", "SkinBounce", "SkinSuperBounce"}) {
            // The templates are empty objects; these tests look at counts, order and identity, not
            // at what an effect contains.
            Engine::SceneManager::RegisterTemplate(name, [](Engine::GameObject&) {});
            SceneObjectPoolManager::DestroyPool(name);
        }
    }
    void TearDown() override {
        // Both settings are process-wide and can refer to objects of the test that just ended,
        // such as the captured container or a local skins manager.
        EffectPoolManager::EffectContainer = nullptr;
        Match::IRuvanSkinsManager::Install(nullptr);
    }
    static int PoolSize(const char* name) { return SceneObjectPoolManager::GetPool(name)->Size(); }

    Engine::Testing::TestRuntime rt;
};

TEST_F(EffectPoolsTest, LentEffectsGoBackOldestFirstAndOnlyOnce) {
    Engine::GameObject* container = Engine::GameObject::Create("Effect Container");
    // The container is supplied as a function that the manager calls, and borrowed effects become
    // its children.
    EffectPoolManager::EffectContainer = [container] { return &container->GetTransform(); };
    EffectPoolManager::ReturnAllEffects();  // nothing lent: nothing happens
    Engine::GameObject* a = EffectPoolManager::BorrowEffect("Spark");
    Engine::GameObject* b = EffectPoolManager::BorrowEffect("Spark");
    Engine::GameObject* c = EffectPoolManager::BorrowEffect("Spark");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Parent(), container);
    EXPECT_EQ(EffectPoolManager::BorrowedEffects(), (std::vector<Engine::GameObject*>{a, b, c}));

    // Takes one out of the middle, which must leave the order of the other two as it was.
    EffectPoolManager::ReturnEffect(b);
    EXPECT_FALSE(EffectPoolManager::IsBorrowed(b));
    EXPECT_EQ(EffectPoolManager::BorrowedEffects(), (std::vector<Engine::GameObject*>{a, c}));
    // The pool hands out the oldest idle instance next: b again.
    EXPECT_EQ(EffectPoolManager::BorrowEffect("Spark"), b);

    // Having been lent again last, b now stands behind a and c in the books, although it was
    // created second.
    EffectPoolManager::ReturnAllEffects();
    EXPECT_EQ(EffectPoolManager::BorrowedCount(), 0u);
    // Back in the order a, c, b: the pool lends them again in that order.
    EXPECT_EQ(EffectPoolManager::BorrowEffect("Spark"), a);
    EXPECT_EQ(EffectPoolManager::BorrowEffect("Spark"), c);
    EXPECT_EQ(EffectPoolManager::BorrowEffect("Spark"), b);
}

TEST_F(EffectPoolsTest, ReturningAnEffectThatIsNotBorrowedOnlyWarns) {
    Engine::GameObject* a = EffectPoolManager::BorrowEffect("Spark");
    // The warning quotes the object's name, so a name of its own lets the test look for the exact
    // line.
    a->SetName("Spark A");
    EffectPoolManager::ReturnAllEffects();
    // Opened only after the proper return, so the captured lines stem from the second return
    // alone.
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(EffectPoolManager::IsBorrowed(a)) << "a user that checks first does nothing";
    EffectPoolManager::ReturnEffect(a);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Warning, "Effect is not borrowed Spark A"));
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u) << "the pool is not touched";
    // The instance is still in the pool once. Entered twice, it could be lent to two users at the
    // same time.
    EXPECT_EQ(PoolSize("Spark"), 1);
}

TEST_F(EffectPoolsTest, AnEffectDestroyedWhileLentLeavesTheBooks) {
    Engine::GameObject* a = EffectPoolManager::BorrowEffect("Spark");
    Engine::Destroy(a);
    // Destruction is carried out when the frame runs, so the step has to come before the check.
    // From here on, a is only a value to look up and must not be dereferenced.
    rt.Step();
    EXPECT_FALSE(EffectPoolManager::IsBorrowed(a));
    Engine::ScopedLogCapture log;
    // The destroyed effect must not be handed back to its pool, which the absence of errors
    // confirms.
    EffectPoolManager::ReturnAllEffects();
    EXPECT_EQ(EffectPoolManager::BorrowedCount(), 0u);
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(EffectPoolsTest, AnUnknownTemplateLendsNothing) {
    Engine::ScopedLogCapture log;
    // The failed loan yields null and must leave no entry in the books either, or a later return
    // of all effects would meet a null.
    EXPECT_EQ(EffectPoolManager::BorrowEffect("Nowhere"), nullptr);
    EXPECT_EQ(EffectPoolManager::BorrowedCount(), 0u);
}

// Three rounds of two make 6 projectiles per attack, the number behind all the pool sizes expected
// below.
Match::ProjectileData Record(bool canBounce) {
    Match::ProjectileData record;
    record.SetRounds(3);
    record.SetCountPerRound(2);
    record.SetCanBounce(canBounce);
    record.SetClientAssets({"FriendlyShot", "HostileShot", "FriendlyBounce", "HostileBounce"});
    return record;
}

TEST_F(EffectPoolsTest, TheDefaultLookPreFillsTwoAttacksOfTheRegularShotAndOneOfTheSuper) {
    // Two attacks of 6 projectiles fill 12 instances, for the shot and for its bounce alike.
    ObjectPoolRegistrationResolver::RegisterForPoolSub("", true, Record(true), 2.0f, false);
    EXPECT_EQ(PoolSize("FriendlyShot"), 12);
    EXPECT_EQ(PoolSize("FriendlyBounce"), 12);
    EXPECT_EQ(SceneObjectPoolManager::GetPool("FriendlyShot")->MaxSize(), ObjectPoolRegistrationResolver::OBJECT_POOL_SIZE);

    // One super attack needs 6, and the false for the side selects the hostile templates.
    ObjectPoolRegistrationResolver::RegisterForPoolSub("", false, Record(false), 1.0f, true);
    EXPECT_EQ(PoolSize("HostileShot"), 6);
    EXPECT_EQ(PoolSize("HostileBounce"), 0) << "a record that cannot bounce registers no bounce pool";

    // Asks for only 6 of a pool that already holds 12; it must neither shrink nor be filled a
    // second time.
    ObjectPoolRegistrationResolver::RegisterForPoolSub("", true, Record(true), 1.0f, true);
    EXPECT_EQ(PoolSize("FriendlyShot"), 12) << "the first registration's pool is kept";
    // 6 * 0.75 = 4.5, and cutting the fraction off would leave the pool one short.
    EXPECT_EQ(ObjectPoolRegistrationResolver::PrecacheCount(Record(true), 0.75f), 5) << "rounded up";
}

// Only "gold" has effects of its own, one set for regular and one for super shots. The side is
// ignored, so friend and foe would get the same template.
struct Skins : Match::IRuvanSkinsManager {
    std::string GetMatchSkinIdByPlayerId(int) const override { return {}; }
    std::string GetRuvanCurrentSkinId(const std::string&) const override { return {}; }
    std::string GetMatchRuvan(const std::string&) const override { return {}; }
    std::string GetMatchWeapon(const std::string&) const override { return {}; }
    std::string GetAvatarImage(const std::string&) const override { return {}; }
    std::string GetSound(const std::string&, SoundType) const override { return {}; }
    std::string GetAttackEffect(const std::string& skin, Alignment, bool isSuperShot) const override {
        return skin == "gold" ? (isSuperShot ? "SkinSuper" : "SkinShot") : "";
    }
    std::string GetBounceEffect(const std::string& skin, Alignment, bool isSuperShot) const override {
        return skin == "gold" ? (isSuperShot ? "SkinSuperBounce" : "SkinBounce") : "";
    }
};

TEST_F(EffectPoolsTest, ASkinRegistersItsOwnRegularAndSuperEffects) {
    Skins skins;
    Match::IRuvanSkinsManager::Install(&skins);
    ObjectPoolRegistrationResolver::RegisterForPoolSub("gold", true, Record(true), 2.0f, false);
    // The super record cannot bounce, so although the skin names a super bounce effect, its pool
    // has to stay empty.
    ObjectPoolRegistrationResolver::RegisterForPoolSub("gold", true, Record(false), 1.0f, true);
    EXPECT_EQ(PoolSize("SkinShot"), 12);
    EXPECT_EQ(PoolSize("SkinBounce"), 12);
    EXPECT_EQ(PoolSize("SkinSuper"), 6);
    EXPECT_EQ(PoolSize("SkinSuperBounce"), 0);
    EXPECT_EQ(PoolSize("FriendlyShot"), 0) << "the default look's templates are left alone";
}

}  // namespace
}  // namespace Ruvo::Effects::Testing
