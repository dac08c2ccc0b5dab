/*
 * Checks how players are searched for within a range, and how an aim point is predicted for a
 * moving target. The search tests spawn players, step a few frames and pass the properties built
 * by `Around` to the search, changing one flag at a time to see who is let through. The prediction
 * tests need no match: they call static functions with plain vectors and compare the results with
 * worked values or bounds.
 */
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/aiming/PlayerSearchingUtils.h"
#include "match/players/aiming/PlayerTargetSearching.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

class SearchingTest : public PlayersFixture {
protected:
    PlayerRangeSearchProperties Around(Player& searcher, float distance, bool los) {
        PlayerRangeSearchProperties p;
        p.SearchingPlayer = &searcher;
        // The search starts one unit above the searcher's position, so sight is not tested from
        // the ground itself.
        p.SearchPosition = searcher.Position() + glm::vec3(0, 1, 0);
        p.MaxSearchDistance = distance;
        p.CheckLineOfSight = los;
        p.LineOfSightSphereRadius = 0.2f;
        p.TeamId = searcher.TeamId();
        return p;
    }
};

// The teammate is 1.4 away, the walled-off enemy 4 and the open one 7. Choosing the farthest of
// them shows that team and sight are tested before distance decides.
TEST_F(SearchingTest, AnEnemyBehindAWallIsPassedOverForOneInTheOpen) {
    AddCharacter({});
    Player& searcher = Spawn(0, 1, {0, 0.1f, 0});
    Spawn(0, 2, {4, 0.1f, 0});  // behind the wall
    Player& open = Spawn(0, 2, {0, 0.1f, 7});
    Spawn(0, 1, {1, 0.1f, 1});  // a teammate, closer than both
    Wall({2, 1, 0}, {0.5f, 2, 4});
    rt.StepFrames(2);
    EXPECT_EQ(PlayerSearchingUtils::GetClosestEnemyInRange(Around(searcher, 10, true)), &open);
    auto all = PlayerSearchingUtils::GetEnemiesInRange(Around(searcher, 10, false));
    ASSERT_EQ(all.size(), 2u) << "the searcher and its teammate are never returned";
    EXPECT_EQ(all[0]->Position().x, 4.0f) << "nearest first without sight tests";
}

// The dead player, at 1, is nearer than the shielded one at 2. Getting the shielded one once
// IncludeInvulnerable is set shows that this flag does not let the dead in.
TEST_F(SearchingTest, DeadAndInvulnerablePlayersAreSkippedUnlessAsked) {
    AddCharacter({});
    Player& searcher = Spawn(0, 1);
    Player& dead = Spawn(0, 2, {1, 0.1f, 0});
    Player& shielded = Spawn(0, 2, {2, 0.1f, 0});
    dead.AuthorityKill(false);
    shielded.State().SetIsInvincible(true);
    rt.StepFrames(2);
    EXPECT_EQ(PlayerSearchingUtils::GetClosestEnemyInRange(Around(searcher, 5, false)), nullptr);
    auto props = Around(searcher, 5, false);
    props.IncludeInvulnerable = true;
    EXPECT_EQ(PlayerSearchingUtils::GetClosestEnemyInRange(props), &shielded);
}

TEST_F(SearchingTest, HiddenPlayersAreSkippedBySearchersWhoDidNotSeeThemGoIn) {
    AddCharacter({});
    Player& searcher = Spawn(0, 1);
    Player& hidden = Spawn(0, 2, {0, 0.1f, 40});
    rt.StepFrames(2);
    hidden.State().SetIsInsideGrass(true);
    // Moved after the other player went into the grass, to 4 units from it. That is well inside
    // the range of 10, so distance cannot be why nobody is found.
    searcher.PlaceAt({0, 0.1f, 36});
    rt.StepFrames(2);
    EXPECT_EQ(PlayerSearchingUtils::GetClosestEnemyInRange(Around(searcher, 10, false)), nullptr);
    auto props = Around(searcher, 10, false);
    // This flag means that invisibility is disregarded, not that invisible players are left out:
    // with it the hidden player is found.
    props.IgnoreInvisible = true;
    EXPECT_EQ(PlayerSearchingUtils::GetClosestEnemyInRange(props), &hidden);
}

// In the third case the shot covers 10t while the target moves 5t sideways from 10 away: 100 +
// 25t² = 100t² gives t = 1.1547 and z = 5.7735. A speed of 0 gives no flight time to lead by, so
// the target's present position is expected.
TEST(AimingPredictionTest, LeadsAMovingTargetAndAimsAtAStillOne) {
    struct Case {
        glm::vec3 velocity;
        float speed;
        glm::vec3 expected;
    } cases[] = {
        {{0, 0, 0}, 10.0f, {10, 0, 0}},
        {{0, 0, 5}, 0.0f, {10, 0, 0}},
        {{0, 0, 5}, 10.0f, {10, 0, 5.7735f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = AimingPredictionUtils::GetPredictedHitPositionOnTarget(
            MissAimDeviationType::None, 6, glm::vec3(0.0f), {10, 0, 0}, c.velocity, c.speed, 3.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.z, c.expected.z, 2e-2);
    }
}

TEST(AimingPredictionTest, DeviationsStayWithinTheirBounds) {
    // A fixed seed gives the same 50 samples on each run.
    AimingPredictionUtils::SetRandomSeed(7);
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 r = AimingPredictionUtils::ApplyRandomRadiusDeviation({3, 1, 3}, 2.0f);
        EXPECT_LE(glm::distance(glm::vec2(r.x, r.z), glm::vec2(3, 3)), 2.0f + 1e-4f);
        const glm::vec3 a = AimingPredictionUtils::ApplyRandomAngleDeviation({0, 1, 0}, {0, 5, 10}, 30.0f);
        // Turning the aim keeps its horizontal distance of 10, and the height comes from the start
        // point (1), not from the target (5).
        EXPECT_NEAR(glm::length(glm::vec2(a.x, a.z)), 10.0f, 1e-3);
        EXPECT_EQ(a.y, 1.0f);
        // With x first, atan2 measures the angle from the z axis, which is the undisturbed aim, so
        // the bound holds to either side.
        EXPECT_LE(std::abs(std::atan2(a.x, a.z)), glm::radians(30.0f) + 1e-4f);
    }
}

// The last value of each set is the range: 20 reaches the target at 10, while 3 ends far short of
// it. The collision point expected is the target's own centre, not the edge where the two would
// first touch.
TEST(AimingPredictionTest, MovingCollisionPrediction) {
    using Data = AimingPredictionUtils::CollisionCheckTargetData;
    const Data still{{10, 0, 0}, {0, 0, 0}, 0.5f, 100};
    const auto hit = AimingPredictionUtils::WillAttackHitMovingTarget({{0, 0, 0}, {10, 0, 0}, 0.2f, 20}, still, false);
    EXPECT_TRUE(hit.WillCollide);
    EXPECT_EQ(hit.CollisionPosition, glm::vec3(10, 0, 0));
    EXPECT_FALSE(AimingPredictionUtils::WillAttackHitMovingTarget({{0, 0, 0}, {-10, 0, 0}, 0.2f, 20}, still, false).WillCollide);
    EXPECT_FALSE(AimingPredictionUtils::WillAttackHitMovingTarget({{0, 0, 0}, {10, 0, 0}, 0.2f, 3}, still, false).WillCollide)
        << "out of range";
}

}  // namespace
}  // namespace Ruvo::Match::Testing
