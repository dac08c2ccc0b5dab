/*
 * Checks how stick releases and fire requests turn into attacks, and which of them are dropped on
 * the way. Start builds a match with one player whose regular and super attacks come from two
 * given rows, and a listener stores the aim of each attack the authority creates in aims. The
 * tests then call the fire controller directly or through fake sticks and read aims: its size
 * tells how many attacks went through, its entries where they went. Start must come first in a
 * FireTest, because SetUp is empty and the pointers are null until then.
 */
#include "match/players/PlayerFireController.h"

#include <cmath>
#include <limits>

#include "contracts/matchclient/IJoystickAimingHelper.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// Pull and direction are set separately, so a test can combine a weak pull of 0.3 with a full
// sideways direction of 1.
class FakeJoystick : public IRuvoJoystick {
public:
    float pull = 0.0f, h = 0.0f, v = 0.0f;
    float PullMagnitude() const override { return pull; }
    float Horizontal() const override { return h; }
    float Vertical() const override { return v; }
    glm::vec2 Direction() const override { return {h, v}; }
    void Activate(bool, float) override {}
};

// Keeps the callback that it receives in Initialize, so a test can play the stick's release itself
// by calling fire, even after the controller behind it is gone.
class FakeAiming : public IJoystickAimingHelper {
public:
    glm::vec3 target{0.0f};
    std::function<void()> fire;  // what the stick's release calls
    void Initialize(float, std::function<void()> f, bool, float) override { fire = std::move(f); }
    bool AimingActive() const override { return false; }
    glm::vec3 ArtilleryTargetPosition() const override { return target; }
    float ArtilleryDistance() const override { return glm::length(target); }
};

// A Connection needs an owner to be constructed; this one ignores disconnects.
class NoOwner : public Engine::Net::IConnectionOwner {
public:
    void DisconnectConnection(Engine::Net::Connection&, Engine::Net::DisconnectReason) override {}
};

::Ruvo::Data::BackendAttacksData Row(float distance, bool artillery) {
    ::Ruvo::Data::BackendAttacksData row;
    row.attack_id = artillery ? "lob" : "shot";
    row.speed = 20.0f;
    row.distance = distance;
    // In seconds. Tests that fire again step past it first, for example 12 frames of 1/30 s, which
    // is 0.4 s, so that the delay is not what stops the next shot.
    row.min_delay_between_attacks = 0.3f;
    row.volume = 0.3f;
    row.rounds = 1;
    row.count_per_round = 1;
    row.damage = 100;
    row.is_artillery = artillery;
    row.artillery_attack_min_time = 0.5f;
    return row;
}

class FireTest : public PlayersFixture {
protected:
    // Takes the place of SetUp, because the environment must be known before the base SetUp runs
    // and differs by test. The attack rows are written into the weapon data before the player is
    // spawned, and the listener is added before anything can fire.
    void Start(MatchEnvironment env, const ::Ruvo::Data::BackendAttacksData& regular, const ::Ruvo::Data::BackendAttacksData& super) {
        environment = env;
        PlayersFixture::SetUp();
        events = match->GetGameObject().AddComponent<AttackEventsManager>();
        playerEvents = match->GetGameObject().AddComponent<PlayerEventsManager>();
        events->OnAuthorityAttackCreated.Add([this](const AttackEventData& d) { aims.push_back(d.AimPosition); });
        CharacterRow row;
        auto ruvan = AddCharacter(row);
        auto weapon = std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon());
        weapon->GetRegularProjectileData().SetBackendData(regular);
        weapon->GetSuperShotProjectileData().SetBackendData(super);
        player = &Spawn(0, 1);
        fire = player->GetGameObject().GetComponent<PlayerFireController>();
        weaponController = player->GetGameObject().GetComponent<PlayerWeaponController>();
        // Gives the player a clip of 3 shots. Tests that need another clip call Initialize again.
        weaponController->Initialize(weapon.get(), 3, 1.0f);
        player->GetPlayerController()->SetControlsEnabled(true);
        // With the authority alone there is no local player, so the pointer is set only when the
        // environment has a client.
        if (MatchService::EnvironmentHasClient()) match->localPlayer = player;
    }
    // Keeps gtest from running the base SetUp before Start has chosen the environment, which would
    // also set the fixture up twice.
    void SetUp() override {}
    void TearDown() override {
        // Called on the class and not through events, so it also works if a test ended before
        // Start had filled the pointer.
        AttackEventsManager::ResetForTesting();
        PlayersFixture::TearDown();
    }
    AttackEventsManager* events = nullptr;
    PlayerEventsManager* playerEvents = nullptr;
    Player* player = nullptr;
    PlayerFireController* fire = nullptr;
    PlayerWeaponController* weaponController = nullptr;
    std::vector<glm::vec3> aims;
};

// A request counts only if the entity and the sender both exist and the sender is the entity's
// controller. The check needs no running match, so bare entities and connections are enough here.
TEST(FireRequestSender, OnlyTheConnectionThatControlsTheEntity) {
    NoOwner owner;
    Engine::Net::Connection mine(1, owner, {"127.0.0.1", 1}), other(2, owner, {"127.0.0.1", 2});
    Engine::Net::StateSchema schema;
    LocalEntityHost host;
    Engine::Net::NetEntity entity(1, 0, schema, host, true, nullptr);
    entity.Server().controller = &mine;
    struct Case {
        const char* name;
        const Engine::Net::NetEntity* entity;
        const Engine::Net::Connection* sender;
        bool honoured;
    };
    const Case cases[] = {
        {"own entity", &entity, &mine, true},
        {"someone else's entity", &entity, &other, false},
        {"no sender", &entity, nullptr, false},
        {"no entity", nullptr, &mine, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerEventsManager::IsSendersOwnEntity(c.entity, c.sender), c.honoured) << c.name;
    entity.Server().controller = nullptr;  // a bot's entity: nobody may fire it
    EXPECT_FALSE(PlayerEventsManager::IsSendersOwnEntity(&entity, &mine));
}

// The cap scales the whole offset from the player, height included. For {0, 8, 6} the length is 10
// and the super's range 5, so the offset is halved to {0, 4, 3}; measured on the ground alone it
// would be 6 long and shrink by 5/6 instead. An aim that is not a number falls back to the
// player's own position.
TEST_F(FireTest, AuthorityCapsTheAimAtTheRangeInThreeDimensions) {
    Start(MatchEnvironment::AuthorityOnly, Row(6.0f, false), Row(5.0f, false));
    struct Case {
        const char* name;
        glm::vec3 aim;
        bool super;
        glm::vec3 expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"within range", {3, 0, 0}, false, {3, 0, 0}},
        {"10 along the pull, range 6", {10, 0, 0}, false, {6, 0, 0}},
        {"measured in 3D", {0, 8, 6}, true, {0, 4, 3}},
        {"not a number", {nan, 0, 0}, false, {0, 0, 0}},
    };
    const glm::vec3 at = player->Position();  // offsets are from the player
    for (const auto& c : cases) {
        const glm::vec3 got = fire->ApplyMaxDistanceToAimPosition(at + c.aim, c.super);
        // The length of the difference also catches a NaN that got through, since a NaN is never
        // within the tolerance.
        EXPECT_NEAR(glm::length(got - (at + c.expected)), 0.0f, 1e-4f) << c.name;
    }
    // The full request path applies the same cap: 30 units along x end up 6 from the player.
    fire->AuthorityTryToAttackAndNotify(at + glm::vec3(30, 0, 0), false, 0.0f);
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_NEAR(glm::length(aims[0] - at), 6.0f, 1e-4f);
}

TEST_F(FireTest, RequestsTheWeaponCannotHonourAreDropped) {
    Start(MatchEnvironment::AuthorityOnly, Row(6.0f, false), Row(5.0f, false));
    weaponController->Initialize(player->Weapon(), 3, 60.0f);
    fire->AuthorityTryToAttackAndNotify({3, 0, 0}, true, 0.0f);  // super bar not full
    EXPECT_TRUE(aims.empty());
    // The bar is full at 100, and the super shot that goes through empties it to 0.
    player->State().SetSuperShotChargeBar(100);
    fire->AuthorityTryToAttackAndNotify({3, 0, 0}, true, 0.0f);
    EXPECT_EQ(aims.size(), 1u);
    EXPECT_EQ(player->State().GetSuperShotChargeBar(), 0);
    for (int i = 0; i < 3; ++i) {
        rt.StepFrames(12, 1.0 / 30.0);  // past the cooldown
        fire->AuthorityTryToAttackAndNotify({3, 0, 0}, false, 0.0f);
    }
    EXPECT_EQ(weaponController->ShotsLeft(), 0);
    // The count is taken once the clip is empty. The cooldown is stepped over again before the
    // last request, so only the empty clip can be the reason for the drop.
    const size_t fired = aims.size();
    rt.StepFrames(12, 1.0 / 30.0);
    fire->AuthorityTryToAttackAndNotify({3, 0, 0}, false, 0.0f);  // empty clip
    EXPECT_EQ(aims.size(), fired);
}

// The same pull of 0.3 is an aimed shot for one stick and a tap for the other, because the minimum
// is 0.25 for an artillery attack and 0.5 for a ground attack. It is looked up for the shot being
// fired, not once for the player.
TEST_F(FireTest, PullThresholdDependsOnTheShotsOwnAttack) {
    // An artillery regular attack and a ground super shot, in local play.
    Start(MatchEnvironment::AuthorityAndClient, Row(8.0f, true), Row(7.0f, false));
    FakeJoystick regular, super;
    FakeAiming regularAiming, superAiming;
    regular.pull = super.pull = 0.3f;
    regular.h = super.h = 1.0f;
    regularAiming.target = {3, 0, 2};
    fire->BindJoysticks(&regular, &regularAiming, &super, &superAiming);
    EXPECT_FLOAT_EQ(fire->GetJoystickMinPullMagnitude(false), 0.25f);
    EXPECT_FLOAT_EQ(fire->GetJoystickMinPullMagnitude(true), 0.5f);

    fire->ClientRequestFireRegularShot();  // 0.3 > 0.25: aimed at the marked point
    ASSERT_EQ(aims.size(), 1u);
    // The marked point is about 3.6 units away, well inside the range of 8, so the cap leaves it
    // alone.
    EXPECT_NEAR(glm::length(aims[0] - glm::vec3(3, 0, 2)), 0.0f, 1e-4f);

    player->State().SetSuperShotChargeBar(100);
    fire->ClientRequestFireSuperShot();  // 0.3 <= 0.5: a tap, auto-aimed straight ahead (nothing in sight)
    ASSERT_EQ(aims.size(), 2u);
    // A tap with no target goes along the player's forward direction for the super's full distance
    // of 7.
    const glm::vec3 ahead = player->GetTransform().Forward() * 7.0f;
    EXPECT_NEAR(glm::length(aims[1] - (player->Position() + ahead)), 0.0f, 1e-3f);
}

// The match UI's sticks outlive the player's fire controller they were bound to (a match left
// over a lost server destroys the player): a release then fires nothing.
TEST_F(FireTest, AStickReleasedAfterThePlayerIsGoneFiresNothing) {
    Start(MatchEnvironment::AuthorityAndClient, Row(8.0f, false), Row(7.0f, false));
    FakeJoystick regular, super;
    FakeAiming regularAiming, superAiming;
    regular.pull = 1.0f;
    regular.v = 1.0f;
    fire->BindJoysticks(&regular, &regularAiming, &super, &superAiming);
    ASSERT_TRUE(regularAiming.fire && superAiming.fire);
    // A first release while the controller lives proves that the callback really fires, so the
    // silence later on means something.
    regularAiming.fire();
    ASSERT_EQ(aims.size(), 1u);

    // The controller goes; another one (in its memory, as likely as not) fires for the player.
    Engine::DestroyImmediate(fire);
    fire = player->GetGameObject().AddComponent<PlayerFireController>();
    // The new controller gets its player and weapon but no sticks, so a further attack could only
    // come from the old callbacks reaching it.
    fire->Bind(*player, *weaponController);
    rt.Step(0.5);  // past the attack's delay
    regularAiming.fire();
    superAiming.fire();
    EXPECT_EQ(aims.size(), 1u);
}

// The second release comes 0.05 s after the first and is dropped; the third comes at 0.11 s and
// goes through.
TEST_F(FireTest, SuperReleasesWithinATenthOfASecondSendOneRequest) {
    Start(MatchEnvironment::AuthorityAndClient, Row(8.0f, false), Row(7.0f, false));
    FakeJoystick regular, super;
    super.pull = 1.0f;
    super.v = 1.0f;
    fire->BindJoysticks(&regular, nullptr, &super, nullptr);
    player->State().SetSuperShotChargeBar(100);
    fire->ClientRequestFireSuperShot();
    // The first super emptied the bar. Filling it again leaves the timing as the only ground for
    // refusing the second release, and as that one spends nothing, the bar is still full for the
    // third.
    player->State().SetSuperShotChargeBar(100);
    rt.Step(0.05);
    fire->ClientRequestFireSuperShot();
    EXPECT_EQ(aims.size(), 1u);
    rt.Step(0.06);
    fire->ClientRequestFireSuperShot();
    EXPECT_EQ(aims.size(), 2u);
}

TEST_F(FireTest, EmptyClipPlaysTheFeedbackAndSendsNothing) {
    Start(MatchEnvironment::AuthorityAndClient, Row(8.0f, false), Row(7.0f, false));
    FakeJoystick regular, super;
    regular.pull = 1.0f;
    regular.v = 1.0f;
    fire->BindJoysticks(&regular, nullptr, &super, nullptr);
    // Replaces the clip from Start with one of 0 shots. The full pull would otherwise fire.
    weaponController->Initialize(player->Weapon(), 0, 5.0f);
    fire->ClientRequestFireRegularShot();
    EXPECT_TRUE(aims.empty());
    EXPECT_EQ(weaponController->EmptyClipFeedbackCount(), 1);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
