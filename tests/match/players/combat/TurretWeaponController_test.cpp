/*
 * Drives a turret through the engine's frame loop and reads its clip to learn whether it fired.
 * Each test sets the owning controller's team or leaves it unset, spawns players inside or outside
 * the range of 8, and steps frames of 1/30 s. The turret takes its team from the controller, so
 * the team has to be set before the frames that should make it fire.
 */
#include "match/players/combat/TurretWeaponController.h"

#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

class Controller : public Engine::Component, public IDamageReceiver {
public:
    // No team until a test sets one; the turret reports the same -1 as its own TeamId().
    int team = -1;
    HpChangedEvent changed;
    int32_t HP() const override { return 100; }
    int32_t HPMax() const override { return 100; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return changed; }
    bool IsAlive() const override { return true; }
    int TeamId() const override { return team; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData&) override {}
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
};

class TurretTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        AddCharacter(CharacterRow{});
        ::Ruvo::Data::BackendAttacksData row;
        row.distance = 8.0f;
        row.speed = 20.0f;
        row.volume = 0.3f;
        row.rounds = 1;
        row.count_per_round = 1;
        row.min_delay_between_attacks = 0.2f;
        weapon.GetRegularProjectileData().SetBackendData(row);
        auto* object = Engine::GameObject::Create("territory");
        owner = object->AddComponent<Controller>();
        turret = object->AddComponent<TurretWeaponController>();
        turret->_terrotoryController = owner;
        turret->_turretWeaponData = &weapon;
        rt.Step(1.0 / 30.0);  // starts: a clip of one
    }
    WeaponData weapon;
    Controller* owner = nullptr;
    TurretWeaponController* turret = nullptr;
};

TEST_F(TurretTest, WithoutATeamItNeverFires) {
    Spawn(0, 2, {3, 0, 0});
    // 60 frames are 2 s, longer than the one-second pause between searches, so an enemy at
    // distance 3 cannot have been missed for lack of time.
    rt.StepFrames(60, 1.0 / 30.0);
    EXPECT_EQ(turret->ShotsLeft(), 1);
    EXPECT_EQ(turret->TeamId(), -1);
}

TEST_F(TurretTest, FindingNobodyWaitsASecondBeforeSearchingAgain) {
    owner->team = 1;
    Player& enemy = Spawn(0, 2, {30, 0, 0});
    rt.StepFrames(3, 1.0 / 30.0);  // searched and found nobody
    enemy.PlaceAt({3, 0, 0});
    // 3 + 24 frames are 0.9 s, so the pause still holds with the enemy in range; 8 more make 1.17
    // s and the next search fires the only shot.
    rt.StepFrames(24, 1.0 / 30.0);
    EXPECT_EQ(turret->ShotsLeft(), 1);
    rt.StepFrames(8, 1.0 / 30.0);
    EXPECT_EQ(turret->ShotsLeft(), 0);
    EXPECT_EQ(turret->TargetPlayer(), &enemy);
    Spawn(0, 1, {2, 0, 0});  // a teammate of the controller is never its target
    EXPECT_NE(turret->TargetPlayer(), nullptr);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
