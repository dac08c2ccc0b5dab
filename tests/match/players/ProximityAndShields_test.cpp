/*
 * Checks player state that depends on time and distance: which teams a detector reports near an
 * object, how long invincibility lasts, and which enemies notice a player entering grass. Each
 * test places players by hand, advances the clock by a number of frames and compares the outcome.
 * The detector's two events feed one list of signed team ids, so their order and number are
 * checked together.
 */
#include "match/players/PlayerPositionManager.h"
#include "match/players/ProximityDetector.h"
#include "match/players/aiming/PlayerSearchingUtils.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// The alive flag alone decides HP and IsAlive, and damage is ignored, so this object dies only
// when a test says so. Its team, 49, is none of the teams used by the players here.
class Watched : public Engine::Component, public IDamageReceiver {
public:
    int32_t HP() const override { return alive ? 1 : 0; }
    int32_t HPMax() const override { return 1; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _changed; }
    bool IsAlive() const override { return alive; }
    int TeamId() const override { return 49; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData&) override {}
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    bool alive = true;

private:
    HpChangedEvent _changed;
};

class ProximityTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        AddCharacter({});
        Engine::GameObject* object = Engine::GameObject::Create("Crate");
        object->GetTransform().SetPosition({0, 1, 0});
        watched = object->AddComponent<Watched>();
        detector = object->AddComponent<ProximityDetector>();
        detector->OnTeamIdAdded.Add([this](int t) { events.push_back(t); });
        // A removal is stored as the negative id, so {3, -3} reads as team 3 arriving and then
        // leaving. This works because team ids in these tests are above zero.
        detector->OnTeamIdRemoved.Add([this](int t) { events.push_back(-t); });
    }
    Watched* watched = nullptr;
    ProximityDetector* detector = nullptr;
    std::vector<int> events;
};

TEST_F(ProximityTest, ATeamArrivesOnceAndLeavesWhenItsLastPlayerHas) {
    Player& a = Spawn(0, 3, {1, 0.1f, 0});
    Player& b = Spawn(0, 3, {-1, 0.1f, 0});
    detector->Activate(*watched, 4.0f, 0.5f, 0.5f);
    rt.StepFrames(70);
    EXPECT_EQ(events, (std::vector<int>{3}));
    EXPECT_TRUE(detector->WasTeamIdEverDetected(3));
    // Just one of team 3's two players leaves here. The team has to stay in proximity and raise
    // nothing until the second has gone too.
    a.PlaceAt({30, 0.1f, 0});
    rt.StepFrames(35);
    EXPECT_TRUE(detector->IsTeamIdInProximity(3));
    b.PlaceAt({-30, 0.1f, 0});
    rt.StepFrames(35);
    EXPECT_EQ(events, (std::vector<int>{3, -3}));
    detector->Activate(*watched, 4.0f, 0.5f, 0.5f);
    EXPECT_TRUE(detector->IsRunning()) << "a second activation is refused";
}

TEST_F(ProximityTest, HandAddedTeamsAreRemovedAfterTheSuspensionAndNeverCountAsDetected) {
    detector->Activate(*watched, 4.0f, 0.5f, 0.0f);
    // Team 1 is listed twice but is raised once.
    detector->ManuallyAddTeamIdsAsDetected({1, 2, 1});
    detector->SuspendDetection(1.0f);
    // At 60 frames a second this is 0.83 s, still inside the suspension of 1 s, so no team has
    // been removed yet. The 40 frames that follow bring the total to 1.5 s, and both teams go.
    rt.StepFrames(50);
    EXPECT_EQ(events, (std::vector<int>{1, 2}));
    rt.StepFrames(40);
    EXPECT_EQ(events, (std::vector<int>{1, 2, -1, -2}));
    EXPECT_FALSE(detector->WasTeamIdEverDetected(1));
    events.clear();
    rt.StepFrames(60);
    EXPECT_TRUE(events.empty()) << "nobody before and now: nothing is raised";
    watched->alive = false;
    rt.StepFrames(35);  // the check already waiting runs once more, with nobody around
    // This player stands about 1.3 units from the crate, nearer than b stood after moving away, so
    // silence afterwards comes from the dead object and not from distance.
    Spawn(0, 4, {0, 0.1f, 1});
    rt.StepFrames(90);
    EXPECT_TRUE(events.empty()) << "a dead object's detector stops checking";
}

TEST_F(PlayersFixture, ALaterShorterInvincibilityReplacesALongerOne) {
    AddCharacter({});
    Player& p = Spawn(0, 1);
    invincibility->SetPlayerInvincibility(p, 999.0f);
    invincibility->SetPlayerInvincibility(p, 3.0f);
    // At 60 frames a second 175 frames are 2.92 s, just short of the 3 s set last, and ten more
    // make 3.08 s. Keeping the longer of the two times would leave the player invulnerable.
    rt.StepFrames(175);
    EXPECT_TRUE(p.IsInvulnerable());
    rt.StepFrames(10);
    EXPECT_FALSE(p.IsInvulnerable());
    // The second call updates the player's entry and does not add another.
    EXPECT_EQ(invincibility->Entries().size(), 1u);
}

TEST_F(PlayersFixture, EnemiesCloseEnoughSeeAPlayerWalkIntoGrass) {
    AddCharacter({});
    Player& hider = Spawn(0, 1, {0, 0.1f, 0});
    Player& near = Spawn(0, 2, {20, 0.1f, 0});
    Player& far = Spawn(0, 2, {0, 0.1f, 30});
    rt.StepFrames(2);
    // Both searchers belong to team 2, at 20 and 30 units. The answer is given for each searcher:
    // the nearer one saw the hider vanish and the farther one did not.
    hider.State().SetIsInsideGrass(true);
    EXPECT_FALSE(hider.PositionManager()->AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(near));
    EXPECT_TRUE(hider.PositionManager()->AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(far));
    // The last seen position is kept for the team, so the nearer player's sighting serves the
    // farther one as well.
    EXPECT_EQ(hider.PositionManager()->AuthorityGetLastSeenPosition(2), hider.Position());
    hider.PlaceAt({2, 0.1f, 0});
    EXPECT_EQ(hider.PositionManager()->AuthorityGetEstimatedPosition(2), glm::vec3(2, 0.1f, 0))
        << "without grass groups the team's record is where it first asks";
}

}  // namespace
}  // namespace Ruvo::Match::Testing
