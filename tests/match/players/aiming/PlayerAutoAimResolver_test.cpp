/*
 * Checks which target the auto-aim picks, where it then aims and which searches it makes on the
 * way. The shooter stands at the origin with a weapon that reaches 10, and the candidate search is
 * replaced by a lambda that records each query and hands back `next`. A test therefore fills
 * `next` by hand, calls the resolver on the shooter and reads the score list, the aim position or
 * the recorded queries. The resolver also remembers the last player it aimed at, so the order of
 * calls within a test matters.
 */
#include "match/players/aiming/PlayerAutoAimResolver.h"

#include "match/players/PlayerLifeManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// A bare damage receiver with fixed answers, placed on a game object so that it has a position.
// Its team, 49, is neither of the teams 1 and 2 that the players here use.
class Crate : public Engine::Component, public IDamageReceiver {
public:
    HpChangedEvent changed;
    int32_t HP() const override { return 10; }
    int32_t HPMax() const override { return 10; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return changed; }
    bool IsAlive() const override { return true; }
    int TeamId() const override { return 49; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData&) override {}
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
};

class AutoAimTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        CharacterRow row;
        row.maxHealth = 1000;
        auto ruvan = AddCharacter(row);
        ::Ruvo::Data::BackendAttacksData attack;
        attack.distance = 10.0f;
        attack.speed = 0.0f;  // aim at the target itself
        attack.volume = 0.3f;
        // Changed before the shooter is spawned with this character. The cast result is used at
        // once, so the character's weapon must be a WeaponData.
        std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon())->GetRegularProjectileData().SetBackendData(attack);
        shooter = &Spawn(0, 1, {0, 0, 0});
        resolver = shooter->GetGameObject().GetComponent<PlayerAutoAimResolver>();
        // The source is set through the class, not on this resolver, and the lambda holds `this`.
        // It must be taken out again before the fixture goes away.
        PlayerAutoAimResolver::SetCandidateSource([this](Player&, const PlayerAutoAimResolver::CandidateQuery& q) {
            queries.push_back(q);
            return next;
        });
    }
    void TearDown() override {
        // Without this, later code could call a lambda whose fixture no longer exists.
        PlayerAutoAimResolver::SetCandidateSource(nullptr);
        PlayersFixture::TearDown();
    }
    Crate* CrateAt(glm::vec3 p) {
        auto* object = Engine::GameObject::Create("crate");
        object->GetTransform().SetPosition(p);
        return object->AddComponent<Crate>();
    }
    // Takes the damage from the maximum, so the player must be at full health: 0.2 of 1000 means a
    // hit of 800, leaving 200. The cast drops the fraction, so rounding can make a hit one point
    // smaller than the share suggests.
    void SetHealthShare(Player& p, float share) {
        p.TakeDamage(Hit(static_cast<int>(p.HPMax() * (1.0f - share))));
    }
    Player* shooter = nullptr;
    PlayerAutoAimResolver* resolver = nullptr;
    PlayerAutoAimResolver::Candidates next;
    std::vector<PlayerAutoAimResolver::CandidateQuery> queries;
};

// The player 8 away scores 992 and a crate scores 1000 minus twice its distance. At 3 the crate
// has 994 and wins; at 5 it has 990 and loses, though it is still nearer than the player.
TEST_F(AutoAimTest, NearCrateBeatsAFartherPlayerByScore) {
    struct Case {
        float crateZ;
        bool crateWins;
    };
    Player& enemy = Spawn(0, 2, {8, 0, 0});
    for (const Case& c : {Case{3.0f, true}, Case{5.0f, false}}) {
        Crate* crate = CrateAt({0, 0, c.crateZ});
        next = {};
        next.EnemyPlayer = &enemy;
        next.Crate = crate;
        const auto list = resolver->GetAutoAimScoreList(next);
        ASSERT_EQ(list.size(), 2u);
        // The list is sorted best first, so the front entry is the winner.
        EXPECT_EQ(list.front().Target == crate, c.crateWins) << c.crateZ;
        // The sum does not depend on which entry came first, so one formula serves both cases.
        EXPECT_NEAR(list.back().Score + list.front().Score, 992.0f + 1000.0f - 2.0f * c.crateZ, 0.05f);
        const auto aim = resolver->GetUserAttackAutoAimTarget(false, false, 1);
        // The crate lies on the z axis and the player on the x axis, so x alone tells which one
        // was aimed at.
        EXPECT_NEAR(aim.Position.x, c.crateWins ? 0.0f : 8.0f, 1e-3f);
        Engine::DestroyImmediate(&crate->GetGameObject());
    }
}

// By score the crate at 1 would win, 998 against 991 for the player at 9. The second argument
// alone changes the choice: the same candidates give the player when it is true and the crate when
// it is false.
TEST_F(AutoAimTest, SuperShotWithAPlayerInRangeNeverAimsAtACrate) {
    Player& enemy = Spawn(0, 2, {9, 0, 0});
    next.EnemyPlayer = &enemy;
    next.Crate = CrateAt({0, 0, 1});
    EXPECT_NEAR(resolver->GetUserAttackAutoAimTarget(false, true, 1).Position.x, 9.0f, 1e-3f);
    EXPECT_NEAR(resolver->GetUserAttackAutoAimTarget(false, false, 1).Position.z, 1.0f, 1e-3f);
}

// The last target has a fifth of its health. Against a new player at 0.8 it is kept, against one
// at 0.5 it is given up. The second query offers just the new player, so the old one can come only
// from the resolver's memory.
TEST_F(AutoAimTest, StaysOnAMuchWeakerLastTargetForThreeSeconds) {
    struct Case {
        float newShare;
        bool stays;
    };
    for (const Case& c : {Case{0.8f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.newShare);
        Player& last = Spawn(0, 2, {6, 0, 0});
        Player& fresh = Spawn(0, 2, {0, 0, 4});
        SetHealthShare(last, 0.2f);
        SetHealthShare(fresh, c.newShare);
        next = {};
        next.EnemyPlayer = &last;
        resolver->GetUserAttackAutoAimTarget(false, false, 1);
        ASSERT_EQ(resolver->LastAutoAimTargetPlayer(), &last);
        next.EnemyPlayer = &fresh;
        const auto aim = resolver->GetUserAttackAutoAimTarget(false, false, 1);
        EXPECT_NEAR(aim.Position.x, c.stays ? 6.0f : 0.0f, 1e-3f);
        // Both players stay in the match, and the next case spawns at the same spots. Moving them
        // far off keeps the remembered one from being held on to there.
        last.PlaceAt({1000, 0, 0});
        fresh.PlaceAt({1000, 0, 0});
    }
}

TEST_F(AutoAimTest, KeepingTheLastTargetDoesNotRefreshItsTime) {
    Player& last = Spawn(0, 2, {6, 0, 0});
    Player& fresh = Spawn(0, 2, {0, 0, 4});
    SetHealthShare(last, 0.2f);
    next.EnemyPlayer = &last;
    resolver->GetUserAttackAutoAimTarget(false, false, 1);
    next.EnemyPlayer = &fresh;
    // 60 frames are 2 s, so the old target still holds. The next 31 bring the total to 91 frames,
    // or 3.03 s. Had this middle call renewed the time, the target would then be about 1 s old and
    // would still be kept.
    rt.StepFrames(60, 1.0 / 30.0);
    EXPECT_NEAR(resolver->GetUserAttackAutoAimTarget(false, false, 1).Position.x, 6.0f, 1e-3f);
    rt.StepFrames(31, 1.0 / 30.0);  // 3 s after it was chosen
    EXPECT_NEAR(resolver->GetUserAttackAutoAimTarget(false, false, 1).Position.z, 4.0f, 1e-3f);
}

TEST_F(AutoAimTest, NothingInSightFallsBackWithoutSightOrAimsAhead) {
    // Nothing answers the first query: with sight required the 15-unit search without sight
    // runs; without that need the shot goes 10 ahead.
    const auto ahead = resolver->GetUserAttackAutoAimTarget(false, false, 1);
    EXPECT_EQ(queries.size(), 1u);
    EXPECT_NEAR(glm::length(ahead.Position - (shooter->Position() + shooter->GetTransform().Forward() * 10.0f)), 0.0f, 1e-3f);
    // Emptied so that the indexes below count the queries of the second call alone.
    queries.clear();
    resolver->GetUserAttackAutoAimTarget(true, false, 1);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_FALSE(queries[1].RequireLineOfSight);
    EXPECT_FLOAT_EQ(queries[1].Range, 15.0f);
    EXPECT_FLOAT_EQ(queries[0].Range, 15.0f);  // 1.5 x the regular distance of 10
}

}  // namespace
}  // namespace Ruvo::Match::Testing
