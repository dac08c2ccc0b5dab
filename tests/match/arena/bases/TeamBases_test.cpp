// Drop areas and base structures as damage receivers.
#include <gtest/gtest.h>

#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

struct Dealer : IDamageDealer {
    int team = 1;
    const WeaponData* Weapon() const override { return nullptr; }
    Engine::Physics::Collider* Collider() override { return nullptr; }
    glm::vec3 Position() const override { return glm::vec3(0.0f); }
    int TeamId() const override { return team; }
    glm::vec3 BulletSpawnPosition(const glm::quat&) const override { return glm::vec3(0.0f); }
    glm::vec3 ArtillerySpawnPosition(const glm::quat&) const override { return glm::vec3(0.0f); }
};

DamageData Hit(IDamageDealer* dealer, int damage, int duration = 0) {
    DamageData d;
    d.Damage = damage;
    d.Duration = duration;
    d.DamageDealer = dealer;
    return d;
}

class TeamBases : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime runtime;
    Dealer enemy, friendly = MakeFriendly();
    static Dealer MakeFriendly() {
        Dealer d;
        d.team = 0;
        return d;
    }
};

TEST_F(TeamBases, DropAreaKnocksOutOnlyUnprotectedCoins) {
    auto* area = Engine::GameObject::Create("Base")->AddComponent<TeamBaseDropArea>();
    area->_teamId = 0;
    int currency = 10;
    int coins = 0, hits = 0;
    area->TeamCurrency = [&] { return currency; };
    area->AuthorityHpDepleted = [&](IDamageDealer*) {
        ++coins;
        --currency;
    };
    area->AuthorityDamageTaken = [&] { ++hits; };
    area->AuthorityInitialize(5, {10, 20, 30});
    EXPECT_EQ(area->SafeProtectedCurrency(), 10);
    area->TakeDamage(Hit(&enemy, 100));
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(hits, 0);  // equal to the protected amount: no hit at all
    currency = 13;
    area->AuthorityCurrencyChanged(currency);
    area->TakeDamage(Hit(&friendly, 100));
    area->TakeDamage(Hit(nullptr, 100));
    EXPECT_EQ(hits, 0);
    area->TakeDamage(Hit(&enemy, 100));
    EXPECT_EQ(coins, 3);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(area->GetUnsafeCurrencyStatusRatio(10, 10), 0.0f);
}

TEST_F(TeamBases, StructureDropsByStepAndSpillsTheRestOnTheDestroyingHit) {
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    structure->_teamId = 0;
    std::vector<std::pair<int, bool>> drops;
    int statuses = 0, destroyed = -1;
    structure->DropCurrency = [&](int c, bool all, IDamageDealer*) { drops.emplace_back(c, all); };
    structure->SendStatus = [&](const Engine::Net::Connection*) { ++statuses; };
    structure->BaseDestroyed = [&](int team) { destroyed = team; };
    structure->InitAuthority(1000, 10, 0.5f);
    for (int i = 0; i < 5; ++i) structure->TakeDamage(Hit(&enemy, 200));
    const std::vector<std::pair<int, bool>> expected = {{1, false}, {1, false}, {1, false}, {1, false}, {6, true}};
    EXPECT_EQ(drops, expected);
    EXPECT_EQ(statuses, 5);
    EXPECT_EQ(destroyed, 0);
    structure->TakeDamage(Hit(&enemy, 200));
    EXPECT_EQ(statuses, 5);

    auto* big = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    drops.clear();
    big->DropCurrency = [&](int c, bool all, IDamageDealer*) { drops.emplace_back(c, all); };
    big->InitAuthority(1000, 10, 0.5f);
    big->TakeDamage(Hit(&enemy, 5000));
    EXPECT_EQ(drops, (std::vector<std::pair<int, bool>>{{10, true}}));  // only by destruction
}

TEST_F(TeamBases, StatusBeforeTheClientIsReadyAppliesWithoutAShake) {
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    EXPECT_FALSE(structure->ClientUpdateStatus(700));
    EXPECT_FALSE(structure->ClientUpdateStatus(600));
    structure->ClientReady(1000);
    EXPECT_EQ(structure->HP(), 600);
    EXPECT_TRUE(structure->ClientUpdateStatus(500));
}

}  // namespace
}  // namespace Ruvo::Match
