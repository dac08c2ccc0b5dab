/*
 * Checks the arithmetic and the decisions behind damage: payment over time, growth with distance,
 * healing, life steal, removal of bonuses, and whether a collision counts as a hit. The rules are
 * mostly called directly with hand-filled hit and damage records, while players spawned by the
 * fixture show the effect on health. Expected values are whole numbers chosen so that a dropped
 * fraction or a missed rule changes the result. A character is added before a player is spawned,
 * and some damage is dealt first where a test needs room to heal.
 */
#include "contracts/match/MatchTeamIds.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/combat/AttackDamage.h"
#include "match/players/combat/DamageOverTimeResolver.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/ReceiverKinds.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

using Infrastructure::Weapons::DamageUtils;
using Infrastructure::Weapons::IsCollisionLegitCheckData;

class DamageRulesTest : public PlayersFixture {};

TEST_F(DamageRulesTest, DamageOverTimeIsPaidInSecondTicksAndStopsAtDeath) {
    AddCharacter({.maxHealth = 1000});
    Player& p = Spawn(0, 1);
    // 10 over 4 s is 2.5 per tick, cut to 2, so three ticks of 2 leave 4 for the last. The attack
    // area's ticks work the other way: they round up, pay the first at once and end with the
    // smallest.
    p.TakeDamage(Hit(10, nullptr, 4));
    EXPECT_EQ(p.HP(), 1000) << "nothing at once";
    EXPECT_TRUE(p.State().GetIsDamageOverTimeActive());
    std::vector<int> seen;
    int last = p.HP();
    // Health is compared after each frame, so a tick is recorded once, on the frame where it
    // lands, and the list keeps the ticks in order.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        rt.Step();
        if (p.HP() != last) seen.push_back(last - p.HP());
        last = p.HP();
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 4}));
    EXPECT_FALSE(p.State().GetIsDamageOverTimeActive());

    Player& dying = Spawn(0, 1);
    // Leaves 5 health. The 12 that follow are paid as 3 per tick, so the second tick kills and the
    // other two must be dropped.
    dying.LifeManager()->TakeDamage(Hit(995));
    dying.TakeDamage(Hit(12, nullptr, 4));
    rt.StepFrames(5 * 60);
    EXPECT_FALSE(dying.IsAlive());
    EXPECT_TRUE(dying.LifeManager()->DotResolver()->PendingTicks().empty());
    EXPECT_EQ(match->deaths.size(), 1u) << "dies once, the last ticks are dropped";
}

TEST_F(DamageRulesTest, LinearDamageGrowsWithTheStraightDistance) {
    ProjectileData projectile;
    projectile.SetDamage(100);
    projectile.SetDistance(10.0f);
    projectile.SetIsLinearDamageByDistance(true);
    projectile.SetLinearDamageRatioOnZeroDistance(0.5f);
    AuthorityAttackCreationData creation;
    creation.Damage = 100;
    creation.AOEDamage = 30;
    struct Case {
        glm::vec3 moving;
        bool aoe;
        int expected;
    } cases[] = {{{0, 0.2f, 0}, false, 51}, {{4, 0, 0}, false, 70}, {{10, 0, 0}, false, 100}, {{30, 0, 0}, false, 100},
                 {{4, 0, 0}, true, 30}};
    // The factor is 0.5 + 0.5 * distance / 10, at most 1: 4 units give 70, and 30 units give 100
    // just as 10 do. The rise of 0.2 alone gives 51, so height counts here, unlike in the
    // artillery distance. Area damage keeps its own 30 at a distance where direct damage would
    // shrink.
    for (const Case& c : cases) {
        AttackHit hit{&creation, &projectile, glm::vec3(0.0f), c.moving};
        EXPECT_EQ(AttackDamage::GetDamageByTravelDistance(hit, c.aoe), c.expected);
    }
}

TEST_F(DamageRulesTest, AHitHealsTeammatesAndDamagesEnemiesWithDamageOverTime) {
    AddCharacter({.maxHealth = 1000});
    Player& shooter = Spawn(0, 1);
    Player& mate = Spawn(0, 1);
    Player& enemy = Spawn(0, 2);
    // Takes the teammate below full health, so the heal has room to show: 1000 - 100 + 40 = 940.
    mate.LifeManager()->TakeDamage(Hit(100));
    ProjectileData projectile;
    projectile.SetHealFriendliesOnHit(40);
    projectile.SetDOTDuration(2);
    AuthorityAttackCreationData creation;
    creation.Shooter = &shooter;
    creation.Damage = 50;
    creation.DOTDamage = 20;
    std::vector<IDamageReceiver*> direct, area;
    // The two lists collect the receivers already hit, and the last argument of DamageTarget picks
    // one: false for direct, true for area.
    AttackHit hit{&creation, &projectile, glm::vec3(0.0f), glm::vec3(0.0f), &direct, &area};
    AttackDamage::DamageTarget(hit, mate, false);
    AttackDamage::DamageTarget(hit, enemy, false);
    EXPECT_EQ(mate.HP(), 940);
    EXPECT_FALSE(mate.State().GetIsDamageOverTimeActive());
    // Only the direct 50 is gone; the 20 over time is pending and has not been paid yet.
    EXPECT_EQ(enemy.HP(), 950);
    EXPECT_TRUE(enemy.State().GetIsDamageOverTimeActive());
    // The healed teammate is recorded as well, so healing counts as a hit for this list.
    EXPECT_EQ(direct.size(), 2u);
    // The area list is still untouched, so if the flag were ignored the enemy would turn up in it.
    hit.MatchEndedOrAutoCollecting = true;
    AttackDamage::DamageTarget(hit, enemy, true);
    EXPECT_TRUE(area.empty()) << "after the match end a hit does nothing at all";
}

TEST_F(DamageRulesTest, LifeStealNeedsAWholePoint) {
    AddCharacter({.maxHealth = 1000});
    Player& dealer = Spawn(0, 1);
    Player& target = Spawn(0, 2);
    // Half the health is missing, so the maximum cannot cut a heal short and hide its real size.
    dealer.LifeManager()->TakeDamage(Hit(500));
    struct Case {
        int taken;
        uint8_t pct;
        int healed;
    } cases[] = {{50, 30, 15}, {20, 3, 0}, {34, 3, 1}};
    // Fractions are dropped: 3 percent of 20 is 0.6 and heals nothing, while 3 percent of 34 is
    // 1.02 and heals 1.
    for (const Case& c : cases) {
        // Read again for each case, because the heals add up on the same dealer.
        const int before = dealer.HP();
        DamageData d = Hit(c.taken, &dealer);
        d.LifeStealPct = c.pct;
        DamageUtils::AuthorityApplyLifeSteal(d, c.taken, target);
        EXPECT_EQ(dealer.HP() - before, c.healed);
    }
}

TEST_F(DamageRulesTest, DamageWithoutBonusesUndoesTheRatio) {
    AddCharacter({});
    RuvanLevelEconomy level;
    level.damage_bonus_pct = 10;
    level.super_bonus_pct = 25;
    Player& dealer = Spawn(0, 1, {}, level);
    // 110 with the 10 percent bonus goes back to 110 / 1.1 = 100. As a super shot the 25 percent
    // bonus applies instead, and 125 / 1.25 is 100 too. The last hit names no dealer, so there is
    // no bonus to take out and 77 stays 77.
    DamageData d = Hit(110, &dealer);
    EXPECT_EQ(DamageUtils::AuthorityGetOriginalDamageWithoutBonuses(d), 100);
    d.IsSuperShot = true;
    d.Damage = 125;
    EXPECT_EQ(DamageUtils::AuthorityGetOriginalDamageWithoutBonuses(d), 100);
    EXPECT_EQ(DamageUtils::AuthorityGetOriginalDamageWithoutBonuses(Hit(77)), 77);
}

// A receiver of the environment team that can act as a bouncer. Its health stays at 1 and
// TakeDamage does nothing, so the two public flags are all that a test can vary.
class Crate : public Engine::Component, public IDamageReceiver, public IDestructibleReceiver {
public:
    int32_t HP() const override { return 1; }
    int32_t HPMax() const override { return 1; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _changed; }
    bool IsAlive() const override { return true; }
    int TeamId() const override { return MatchTeamIds::ENVIRONMENT_TEAM_ID; }
    bool IsProjectileObstacle() const override { return obstacle; }
    void TakeDamage(const DamageData&) override {}
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    bool IsProjectileBouncer() const override { return bouncer; }
    bool IsDestructibleProjectileObstacle() const override { return obstacle; }
    bool TakesRegularDamage() const override { return true; }
    bool bouncer = false, obstacle = true;

private:
    HpChangedEvent _changed;
};

TEST_F(DamageRulesTest, CollisionLegitimacy) {
    AddCharacter({});
    Player& shooter = Spawn(0, 1, {0, 0.1f, 0});
    Player& mate = Spawn(0, 1, {5, 0.1f, 0});
    Player& enemy = Spawn(0, 2, {10, 0.1f, 0});
    Engine::GameObject* wall = Wall({20, 1, 0}, {1, 2, 1});
    Engine::GameObject* crateObject = Engine::GameObject::Create("Bouncer");
    auto* crate = crateObject->AddComponent<Crate>();
    // The flag is false by default; without this line the last two cases would both test a plain
    // obstacle.
    crate->bouncer = true;
    auto* crateCollider = crateObject->AddComponent<Engine::Physics::BoxCollider>();
    // Stands for the receivers that this projectile has hit before; the cases with a null list
    // have no such history.
    std::vector<IDamageReceiver*> hitBefore{&mate};
    struct Case {
        const char* name;
        Engine::Physics::Collider* collider;
        bool canBounce, healsMates;
        const std::vector<IDamageReceiver*>* already;
        // The two answers are independent. A wall reports the border in both cases, but is a
        // legitimate hit only for a projectile that cannot bounce; a bouncer follows the same rule
        // without being a border.
        bool legit, border;
    } cases[] = {
        {"wall, bouncing", wall->GetComponent<Engine::Physics::Collider>(), true, false, nullptr, false, true},
        {"wall, not bouncing", wall->GetComponent<Engine::Physics::Collider>(), false, false, nullptr, true, true},
        {"own collider", shooter.Collider(), false, false, nullptr, false, false},
        {"enemy", enemy.Collider(), false, false, nullptr, true, false},
        {"teammate", mate.Collider(), false, false, nullptr, false, false},
        {"teammate, healing", mate.Collider(), false, true, nullptr, true, false},
        {"teammate already hit", mate.Collider(), false, true, &hitBefore, false, false},
        {"bouncer, bouncing", crateCollider, true, false, nullptr, false, false},
        {"bouncer, not bouncing", crateCollider, false, false, nullptr, true, false},
    };
    // A teammate is accepted only if the attack may hit teammates and the list does not hold that
    // teammate yet. The shooter's own collider is refused, and an enemy needs no extra permission.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsCollisionLegitCheckData data;
        data.CollisionCollider = c.collider;
        data.DamageDealer = &shooter;
        data.ShooterCollider = shooter.Collider();
        data.CanBounce = c.canBounce;
        data.CanHitTeammates = c.healsMates;
        data.AlreadyHitByMe = c.already;
        const auto result = DamageUtils::IsCollisionLegit(data);
        EXPECT_EQ(result.IsLegit, c.legit);
        EXPECT_EQ(result.DidHitArenaBorder, c.border);
    }
}

}  // namespace
}  // namespace Ruvo::Match::Testing
