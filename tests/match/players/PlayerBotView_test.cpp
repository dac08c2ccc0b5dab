// A player entity as the bots see and drive it: the bots' parts it gets when it is built, a
// brain that takes it over and gives control back, the answers the bots read of it, and the
// players' searches installed for the bots over real entities.
#include <gtest/gtest.h>

#include <optional>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Time.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/bots/AIBehaviourTree.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotHooksInstall.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/aiming/PlayerAutoAimCandidates.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/aiming/PlayerSearchHooksInstall.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/bots/BotTestWorld.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// Used both as the fixed step and as the length of a stepped frame, so that one Step advances the
// simulation by one tick and 60 of them make two seconds.
constexpr double kStep = 1.0 / 30.0;

::Ruvo::Data::BackendAttacksData Shot(float distance) {
    ::Ruvo::Data::BackendAttacksData row;
    // Only the distance varies between callers. One round with one projectile of damage 100 is
    // what later makes DamagePerShot read 100.
    row.attack_id = "shot";
    row.speed = 20.0f;
    row.distance = distance;
    row.min_delay_between_attacks = 0.3f;
    row.volume = 0.3f;
    row.rounds = 1;
    row.count_per_round = 1;
    row.damage = 100;
    return row;
}

// The process-wide hooks this test installs, put back as they were found.
struct SavedHooks {
    // These initialisers run when the fixture is constructed, which is before Start installs
    // anything, so they hold the hooks as they stood before the test. A hook added here also needs
    // its line in Restore, or the test's version would stay in place for the tests that follow.
    decltype(BotHooks::AddBotBrainActivator) activator = BotHooks::AddBotBrainActivator;
    decltype(BotHooks::AddPlayerNavigator) navigator = BotHooks::AddPlayerNavigator;
    decltype(BotHooks::AddPlayerTargetsManager) targets = BotHooks::AddPlayerTargetsManager;
    decltype(BotHooks::CreatePlayerAIWeightResolver) resolver = BotHooks::CreatePlayerAIWeightResolver;
    decltype(PlayerSearchHooks::GetEnemiesInRange) enemies = PlayerSearchHooks::GetEnemiesInRange;
    decltype(PlayerSearchHooks::CheckIfHasLineOfSightFromPosition) sight = PlayerSearchHooks::CheckIfHasLineOfSightFromPosition;
    decltype(PlayerSearchHooks::GetPlayersInSurfaceArea) surface = PlayerSearchHooks::GetPlayersInSurfaceArea;
    decltype(PlayerSearchHooks::CanPlayerFireAtPosition) canFire = PlayerSearchHooks::CanPlayerFireAtPosition;
    decltype(PlayerSearchHooks::GetAttackOptions) options = PlayerSearchHooks::GetAttackOptions;
    decltype(PlayerSearchHooks::IsLOSToTargetBlocked) blocked = PlayerSearchHooks::IsLOSToTargetBlocked;
    decltype(PlayerSearchHooks::WillAttackHitMovingTarget) willHit = PlayerSearchHooks::WillAttackHitMovingTarget;
    decltype(PlayerSearchHooks::ActiveAreaAttacks) areas = PlayerSearchHooks::ActiveAreaAttacks;

    void Restore() const {
        BotHooks::AddBotBrainActivator = activator;
        BotHooks::AddPlayerNavigator = navigator;
        BotHooks::AddPlayerTargetsManager = targets;
        BotHooks::CreatePlayerAIWeightResolver = resolver;
        PlayerSearchHooks::GetEnemiesInRange = enemies;
        PlayerSearchHooks::CheckIfHasLineOfSightFromPosition = sight;
        PlayerSearchHooks::GetPlayersInSurfaceArea = surface;
        PlayerSearchHooks::CanPlayerFireAtPosition = canFire;
        PlayerSearchHooks::GetAttackOptions = options;
        PlayerSearchHooks::IsLOSToTargetBlocked = blocked;
        PlayerSearchHooks::WillAttackHitMovingTarget = willHit;
        PlayerSearchHooks::ActiveAreaAttacks = areas;
    }
};

class PlayerBotViewTest : public PlayersFixture {
protected:
    // Deliberately empty: gtest calls SetUp before the test body, when the environment is not yet
    // chosen. Each test calls Start instead, which sets it and then runs the base set-up.
    void SetUp() override {}
    void Start(MatchEnvironment env) {
        environment = env;
        Engine::Time::SetFixedDeltaTime(static_cast<float>(kStep));
        PlayersFixture::SetUp();
        Bots::InstallBotHooks();
        // The bots' match double (flags, curves, seed, nav mesh); its own search doubles give
        // way to the players' real searches.
        world.emplace();
        MatchService::SetEnvironment(env);  // the bots' world assumes an authority
        PlayerSearchHooksInstall::Install();
        Bots::BotSettingsManager::BotDifficultySettings s;
        // With the addon at 0 and the two chances equal, these settings leave no spread in how
        // often a bot attacks or looks for enemies, which keeps the brain test repeatable.
        s.attack_frequency_ticks_base = 4;
        s.attack_frequency_ticks_addon = 0;
        s.miss_aim_base_distance_to_target = 8;
        s.navigator_check_enemies_chance_min = 1;
        s.navigator_check_enemies_chance_max = 1;
        Bots::BotSettingsManager::DifficultySettings = s;
        // The one floor box is the ground the entities stand on, and it is why the tests below
        // expect surface area 1 for them and find nobody in area 2.
        world->BuildArena({{{0, -0.5f, 0}, {30, 0.5f, 30}}}, {});
        events = match->GetGameObject().AddComponent<AttackEventsManager>();
        // One entry per attack the authority creates, so the length of aims counts the shots and
        // its entries tell where they went.
        events->OnAuthorityAttackCreated.Add([this](const AttackEventData& d) { aims.push_back(d.AimPosition); });
        auto ruvan = AddCharacter(CharacterRow{});
        ruvan->SetClipSize(3);
        weapon = std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon());
        // The regular range of 6 and the super range of 5 differ on purpose: an answer taken from
        // the wrong projectile shows up in the tests.
        weapon->GetRegularProjectileData().SetBackendData(Shot(6.0f));
        weapon->GetSuperShotProjectileData().SetBackendData(Shot(5.0f));
    }
    void TearDown() override {
        // World exists only once Start has run, so a test that never called it skips this part.
        // The entities go first and the bots' world after them, since its player list points at
        // them. The hooks are put back last, when nothing that uses them is left.
        if (world) {
            PlayersFixture::TearDown();
            AttackEventsManager::ResetForTesting();
            world.reset();
        }
        saved.Restore();
        PlayerAutoAimResolver::SetCandidateSource(nullptr);
    }
    Player& Add(int team, glm::vec3 at) {
        Player& p = Spawn(0, team, at);
        // The controller gets a raw pointer. The fixture's shared weapon keeps the data alive, and
        // the 3 matches the clip size set in Start.
        if (auto* w = p.GetGameObject().GetComponent<PlayerWeaponController>()) w->Initialize(weapon.get(), 3, 1.0f);
        // As the match's spawn placement does: the surface under the entity (the bots' paths
        // keep to it).
        if (environment != MatchEnvironment::ClientOnly) p.AuthoritySetSurfaceArea(false);
        // The bots' match double keeps its own player list, so an entity has to be entered here as
        // well for the bots to know of it.
        world->match.players.push_back(&p);
        return p;
    }

    SavedHooks saved;
    std::optional<Bots::Testing::ScopedBotWorld> world;
    std::shared_ptr<WeaponData> weapon;
    AttackEventsManager* events = nullptr;
    std::vector<glm::vec3> aims;
};

// The navigator and the weight resolver live on the authority only; the owning client adds
// its navigator (for the wall slide) when it gains control.
class PlayerBotPartsTest : public PlayerBotViewTest, public ::testing::WithParamInterface<MatchEnvironment> {};

// The activator and the targets manager exist in every environment, the navigator and the weight
// resolver only where there is an authority. On a pure client the navigator must therefore be
// missing at first and appear with ClientInitOwner.
TEST_P(PlayerBotPartsTest, EachProcessBuildsTheBotsPartsItRuns) {
    Start(GetParam());
    const bool authority = GetParam() != MatchEnvironment::ClientOnly;
    Player& p = Add(1, {0, 0, 0});
    EXPECT_NE(p.BotBrainActivator(), nullptr);
    EXPECT_NE(p.TargetsManager(), nullptr);
    EXPECT_EQ(p.Navigator() != nullptr, authority);
    EXPECT_EQ(p.AIWeightResolver() != nullptr, authority);
    EXPECT_FALSE(p.IsBot());
    p.ClientInitOwner();
    EXPECT_NE(p.Navigator(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlayerBotPartsTest,
                         ::testing::Values(MatchEnvironment::AuthorityOnly, MatchEnvironment::AuthorityAndClient,
                                           MatchEnvironment::ClientOnly));

TEST_F(PlayerBotViewTest, ABrainDrivesTheEntityAndGivesControlBack) {
    Start(MatchEnvironment::AuthorityOnly);
    Player& bot = Add(1, {0, 0, 0});
    Player& enemy = Add(2, {4, 0, 0});
    bot.SetBotBrain(true);
    ASSERT_TRUE(bot.IsBot());
    ASSERT_NE(bot.BotBrainActivator()->BotBrain(), nullptr);
    const glm::vec3 start = bot.Position();
    // Gathered over all ticks, because the bot may have reached its goal and stopped navigating by
    // the time the loop ends.
    bool navigated = false;
    for (int tick = 0; tick < 60; ++tick) {
        rt.Step(kStep);
        navigated = navigated || bot.Navigator()->IsNavigating();
    }
    EXPECT_TRUE(bot.Navigator()->IsEnabled());
    EXPECT_TRUE(navigated);
    EXPECT_NE(bot.Position(), start) << "the navigator never walked the entity";
    // The cast makes both sides pointers to the same base, so the comparison is about the entity
    // and not about which of its base classes was stored.
    EXPECT_EQ(bot.TargetsManager()->BestEnemyTarget(), static_cast<IBotPlayer*>(&enemy));
    ASSERT_FALSE(aims.empty()) << "the brain never fired the entity's weapon";
    // The clip starts at 3, so anything lower shows that the brain spent the entity's own
    // ammunition and did not just announce an attack.
    EXPECT_LT(bot.ShotsLeft(), 3);
    EXPECT_LE(glm::length(aims[0] - bot.Position()), 6.0f + 1e-3f);

    bot.SetBotBrain(false);
    // Switching the brain off is given one tick before its navigator and behaviour tree are
    // checked to be gone.
    rt.Step(kStep);
    EXPECT_FALSE(bot.IsBot());
    EXPECT_FALSE(bot.Navigator()->IsEnabled());
    EXPECT_TRUE(bot.GetGameObject().GetComponents<Bots::AIBehaviourTree>().empty());
    // Count and position are taken after that tick and compared two seconds later. The position
    // must match exactly: even a small drift would mean something still moves the entity.
    const size_t fired = aims.size();
    const glm::vec3 at = bot.Position();
    for (int tick = 0; tick < 60; ++tick) rt.Step(kStep);
    EXPECT_EQ(aims.size(), fired);
    EXPECT_EQ(bot.Position(), at);
}

TEST_F(PlayerBotViewTest, TheBotsReadTheEntitysRealState) {
    Start(MatchEnvironment::AuthorityOnly);
    Player& p = Add(1, {2, 0, 3});
    // The same object through the interface the bots hold, so the checks below cover the overrides
    // and not the Player methods of similar name.
    IBotPlayer& view = p;
    p.PickupsManager()->AddCurrency(4);
    p.AuthoritySetSurfaceArea(false);

    EXPECT_TRUE(view.IsAlive());
    EXPECT_EQ(view.HP(), 3300);
    EXPECT_EQ(view.HPMax(), 3300);
    EXPECT_EQ(view.Currency(), 4);
    EXPECT_EQ(view.EditorCurrency(), 4);
    EXPECT_EQ(view.AuthorityCurrentSurfaceArea(), 1u);
    EXPECT_EQ(view.ShotsLeft(), 3);
    EXPECT_TRUE(view.CanFireRegularShot());
    EXPECT_TRUE(view.CanCollectPickups());
    EXPECT_FLOAT_EQ(view.RegularProjectile().Distance, 6.0f);
    EXPECT_FLOAT_EQ(view.SuperProjectile().Distance, 5.0f);
    EXPECT_EQ(view.RegularProjectile().DamagePerShot, 100);
    EXPECT_TRUE(view.RegularProjectile().RequiresLOS);
    EXPECT_EQ(&view.WeightComponent(), static_cast<Engine::Component*>(&p));

    // A still target: aimed at, and held to the range (measured in 3D from the shooter).
    const glm::vec3 from = p.Position();
    struct Aim {
        const char* name;
        glm::vec3 target;
        float distance;
    };
    // Seen from (2, 0, 3), the first target is 3 away and is aimed at directly. The second is 18
    // away, so the aim is pulled back along the same line to the regular range of 6, at (8, 0, 3).
    const Aim aimsTable[] = {
        {"within range", {5, 0, 3}, glm::length(glm::vec3(5, 0, 3) - from)},
        {"beyond range", {20, 0, 3}, 6.0f},
    };
    for (const auto& a : aimsTable) {
        const glm::vec3 got = view.GetShootingAimPosition(false, 0, a.target, glm::vec3(0.0f), 0.0f);
        EXPECT_NEAR(glm::length(got - from), a.distance, 1e-4f) << a.name;
        // Compares unit vectors, so that shortening the aim to the range may change its length but
        // not its direction.
        EXPECT_NEAR(glm::length(glm::normalize(got - from) - glm::normalize(a.target - from)), 0.0f, 1e-4f) << a.name;
    }

    // Moved by the navigator: the entity and its mover's collider follow.
    view.SetPosition({7, 0, 7});
    EXPECT_EQ(p.Position(), glm::vec3(7, 0, 7));
    EXPECT_EQ(view.WeightPosition(), glm::vec3(7, 0, 7));

    p.AuthorityKill(true);
    EXPECT_FALSE(view.IsAlive());
    EXPECT_EQ(view.HP(), 0);
    // The 4 collected at the start of the test are gone after the kill.
    EXPECT_EQ(view.Currency(true), 0);
    rt.Step(0.2);  // parked in limbo
    EXPECT_EQ(view.AuthorityCurrentSurfaceArea(), 0u);
}

TEST_F(PlayerBotViewTest, TheWeightIsCachedPerSearcherAndNoneWhileOutOfTheFight) {
    Start(MatchEnvironment::AuthorityOnly);
    Player& target = Add(1, {0, 0, 0});
    Player& searcher = Add(2, {3, 0, 0});
    Player& other = Add(3, {0, 0, 3});
    // Searcher and other stand as far from the target: they weigh it alike.
    const float first = target.GetAIWeight(searcher, false, false);
    EXPECT_GE(first, Bots::PlayerAIWeightResolver::MIN_WEIGHT);
    // Hurt in between: within 1.5 s the searcher still reads its cached weight (whatever the
    // flags), another searcher weighs the hurt target afresh.
    target.TakeDamage(Hit(2000));
    rt.Step(1.0);
    // One second later the old value comes back although the target has lost 2000 hp and the flags
    // have changed. The other searcher has no entry yet, so its call below reflects the hurt
    // target.
    EXPECT_EQ(target.GetAIWeight(searcher, true, true), first);
    const float hurt = target.GetAIWeight(other, false, false);
    EXPECT_NE(hurt, first);
    rt.Step(1.6);  // 2.6 s: past the searcher's next-calculation time
    // Now the searcher's entry has run out and is worked out again. It equals the other searcher's
    // result because distance and hp are the same for both.
    EXPECT_EQ(target.GetAIWeight(searcher, false, false), hurt);

    invincibility->SetPlayerInvincibility(target, 5.0f);
    // The searcher's weight was cached just before, with no time passed since. A 0 here means that
    // invincibility is checked ahead of the cache, which would otherwise hand out the old weight
    // for up to 1.5 s.
    EXPECT_EQ(target.GetAIWeight(searcher, false, false), 0.0f);
    target.AuthorityKill(true);
    EXPECT_EQ(target.GetAIWeight(searcher, false, false), 0.0f);
}

TEST_F(PlayerBotViewTest, TheSearchesTheBotsCallSeeTheEntities) {
    Start(MatchEnvironment::AuthorityOnly);
    // The searches read this process-wide mask to know what blocks sight. Without it the wall
    // would hide nobody.
    Utils::TargetSearchingUtils::VisionBlockersMask = masks._blockVisionMask;
    Player& me = Add(1, {0, 0, 0});
    Player& mate = Add(1, {1, 0, 0});
    Player& near = Add(2, {3, 0, 0});
    Player& far = Add(3, {0, 0, -5});
    Player& hidden = Add(3, {0, 0, 8});
    // Stands at z 6, between the origin and the hidden enemy at z 8. The other two enemies lie
    // along +x and -z, so their lines of sight stay clear.
    Wall({0, 1, 6}, {4, 2, 0.5f});
    // A step of no duration: the queries below run after the world has been stepped once, while no
    // time passes and nobody moves.
    rt.Step(0.0);

    BotRangeSearchProperties s;
    s.SearchingPlayer = &me;
    s.SearchPosition = me.Position();
    s.MaxSearchDistance = 10.0f;
    s.TeamId = 1;
    std::vector<IBotPlayer*> found{&mate};  // cleared first
    PlayerSearchHooks::GetEnemiesInRange(s, found);
    // Order counts in this comparison. The mate is left out for its team, and the hidden enemy is
    // still included because line of sight is not asked for yet.
    EXPECT_EQ(found, (std::vector<IBotPlayer*>{&near, &far, &hidden}));
    s.CheckLineOfSight = true;
    s.LineOfSightSphereRadius = 0.1f;
    PlayerSearchHooks::GetEnemiesInRange(s, found);
    EXPECT_EQ(found, (std::vector<IBotPlayer*>{&near, &far}));

    EXPECT_TRUE(PlayerSearchHooks::CheckIfHasLineOfSightFromPosition(me.Position(), far, 0.1f));
    EXPECT_FALSE(PlayerSearchHooks::CheckIfHasLineOfSightFromPosition(me.Position(), hidden, 0.1f));

    // The flag limits the result to enemies. Without it the asking player itself is in the list
    // too, so callers must expect to find themselves there.
    PlayerSearchHooks::GetPlayersInSurfaceArea(me, 1u, true, found);
    EXPECT_EQ(found, (std::vector<IBotPlayer*>{&near, &far, &hidden}));
    PlayerSearchHooks::GetPlayersInSurfaceArea(me, 1u, false, found);
    EXPECT_EQ(found, (std::vector<IBotPlayer*>{&me, &mate, &near, &far, &hidden}));
    // The list still holds five players from the call before, so an empty result also shows that
    // the search clears it when it finds nobody.
    PlayerSearchHooks::GetPlayersInSurfaceArea(me, 2u, false, found);
    EXPECT_TRUE(found.empty());

    struct Fire {
        const char* name;
        const IBotPlayer* target;
        float distance;
        bool canFire;
    };
    // Each refusal has a single cause. The far enemy is in plain sight at 5 with a range of 4,
    // while the hidden one is within range, 8 against 10, but behind the wall.
    const Fire fires[] = {
        {"in range, in sight", &near, 6.0f, true},
        {"out of range", &far, 4.0f, false},
        {"behind the wall", &hidden, 10.0f, false},
    };
    for (const auto& f : fires) {
        // A copy, so changing its range for one row leaves the entity's weapon as it was.
        BotProjectileInfo shot = me.RegularProjectile();
        shot.Distance = f.distance;
        EXPECT_EQ(PlayerSearchHooks::CanPlayerFireAtPosition(me, f.target->Position(), glm::vec3(0.0f), shot, f.target),
                  f.canFire)
            << f.name;
    }
    EXPECT_TRUE(PlayerSearchHooks::IsLOSToTargetBlocked(me.Position(), hidden.Position(), 0.3f, nullptr));
    EXPECT_FALSE(PlayerSearchHooks::IsLOSToTargetBlocked(me.Position(), far.Position(), 0.3f, &far));

    // The target has no velocity, and the predicted collision lies at its own position, x 1, well
    // within the range of 6.
    const HitPrediction hit = PlayerSearchHooks::WillAttackHitMovingTarget({{0, 0, 0}, {10, 0, 0}, 0.3f, 6.0f},
                                                                           {{1, 0, 0}, {0, 0, 0}, 0.5f, 0.0f}, false);
    EXPECT_TRUE(hit.WillCollide);
    EXPECT_EQ(hit.CollisionPosition, glm::vec3(1, 0, 0));

    // Starts with one entry, so that the empty result shows the hook clears the list even when no
    // area attack is active.
    std::vector<AreaAttackInfo> areas{AreaAttackInfo{}};
    PlayerSearchHooks::ActiveAreaAttacks(areas);
    EXPECT_TRUE(areas.empty());
    // SavedHooks does not cover this mask, so it is reset by hand. The checks above are EXPECTs,
    // which do not leave the test early. An ASSERT among them could skip this line and leave the
    // mask set for later tests.
    Utils::TargetSearchingUtils::VisionBlockersMask = Engine::Physics::NoLayers;
}

TEST_F(PlayerBotViewTest, TheAutoAimFindsItsCandidatesThroughTheTargetsStore) {
    Start(MatchEnvironment::AuthorityOnly);
    // Gives the resolver its process-wide source of candidates. TearDown clears it again, apart
    // from the saved hooks.
    PlayerAutoAimCandidates::Install();
    Player& shooter = Add(1, {0, 0, 0});
    Player& enemy = Add(2, {4, 0, 0});
    // Facing +z fixes what ahead means: with no enemy found, the aim falls at (0, 0, 10).
    shooter.GetTransform().SetRotation(Engine::Transform::LookRotation(glm::vec3(0, 0, 1)));
    auto* autoAim = shooter.GetGameObject().GetComponent<PlayerAutoAimResolver>();
    ASSERT_NE(autoAim, nullptr);
    // Regular range 6: the attack range is 9, the fall-back search 15, else 10 ahead.
    struct Case {
        const char* name;
        glm::vec3 enemyAt;
        glm::vec3 aimed;
    };
    // The enemy at 4 is inside the attack range of 9. At 12 it is beyond that but inside the
    // search of 15, so it is still aimed at. At 20 both fail and the point 10 ahead is used.
    const Case cases[] = {
        {"in attack range", {4, 0, 0}, {4, 0, 0}},
        {"beyond the attack range, within the fall-back", {12, 0, 0}, {12, 0, 0}},
        {"beyond both", {20, 0, 0}, {0, 0, 10}},
    };
    for (const auto& c : cases) {
        enemy.PlaceAt(c.enemyAt);
        // One tick after the move, so that the candidates are looked up with the enemy at its new
        // place.
        rt.Step(kStep);
        const glm::vec3 aimed = autoAim->GetUserAttackAutoAimTarget(true, false, shooter.TeamId()).Position;
        // Only x and z are compared, so the height of the aim point is left open.
        EXPECT_NEAR(aimed.x, c.aimed.x, 1e-3f) << c.name;
        EXPECT_NEAR(aimed.z, c.aimed.z, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace Ruvo::Match::Testing
