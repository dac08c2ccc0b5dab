// The authority half of the pickups: bursts, the doors, the range query, collection by cell
// with its delayed effects and re-creation, the snapshot and the end-of-match collection.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/arena/pickups/PickupScatter.h"
#include "match/arena/pickups/PickupsManagerAuthorityLogic.h"
#include "tests/match/arena/support/FakePickupsHost.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match {
namespace {

using Data::PickupType;
using namespace Testing;

// Drives the authority logic through a fake host, which supplies players, walls, doors and
// currency rules, and a recording link, which keeps what would be sent to clients. Tests fill the
// host first, then load the arena or request a burst, step time with Run and read the link, the
// host or the player. A collection has two stages: it is announced when a check finds a player in
// reach, and its effect is applied 0.4 s later.
class PickupsAuthority : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids come from a shared counter. Restarting it lets the tests find pickups by the order
        // of creation, from 0.
        AuthorityPickup::ResetIdsForTesting();
        PickupsManagerAuthorityLogic::Settings s;
        s.DropRuvoCoinsPickupsData = {PickupAsset(PickupType::RuvoCoin1, 1), PickupAsset(PickupType::RuvoCoin10, 10)};
        // In each behaviour the first number is the delay in seconds before a pickup can be
        // collected, and the next two are the least scatter distance and the span added to it.
        // Underground has no scatter, so its pickups land on the burst point.
        s.BehavioursData = {{PickupSource::Player, {1.0f, 1.0f, 2.0f, 0.0f, 0.5f, 1.5f}},
                            {PickupSource::Crate, {1.0f, 1.0f, 2.0f, 0.0f, 0.5f, 1.5f}},
                            {PickupSource::Underground, {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}}};
        for (auto t : {PickupType::RuvoCoin1, PickupType::RuvoCoin10, PickupType::Hp1})
            s.PickupsData[t] = PickupAsset(t, t == PickupType::RuvoCoin1 ? 1 : t == PickupType::RuvoCoin10 ? 10 : 0);
        // The logic is rebuilt here but the host and link are not. A test that calls SetUp again
        // has to clear their old records itself.
        logic = std::make_unique<PickupsManagerAuthorityLogic>(host, link, s, 1234);
    }
    // Steps game time (and the server clock with it) in 1/60 s frames.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.3 s is 18 updates.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += 1.0 / 60.0;
            host.serverTime += 1.0 / 60.0;
            logic->Update(now);
        }
    }
    // The same type fills both slots of the spawn point, so the pickup's type does not depend on
    // which one the logic chooses. Call this before ArenaLoadedCallback, which creates the static
    // pickups.
    void StaticAt(glm::vec3 p, PickupType t = PickupType::RuvoCoin1) { host.spawnPoints.push_back({p, t, t}); }

    Engine::Testing::TestRuntime runtime;
    Engine::ScopedLogCapture log;
    FakePickupsHost host;
    RecordingPickupsLink link;
    std::unique_ptr<PickupsManagerAuthorityLogic> logic;
    double now = 0.0;
};

TEST_F(PickupsAuthority, BurstIsAnnouncedFromItsRoundedPointAndScatteredFromIt) {
    // The wall blocks part of the scatter area, so the replay has to ask the same host whether a
    // point is free, or its draws would drift from the logic's.
    host.walls.push_back({11.0f, -3.25f, 1.0f, 0.0f});
    logic->ArenaLoadedCallback(now);
    logic->CreateMultiplePickups(PickupBurstRequest{PickupType::RuvoCoin1, PickupSource::Crate, 3, {10.1f, 2.0f, -3.26f}, -1, nullptr});
    ASSERT_EQ(link.bursts.size(), 1u);
    const CreatePickupsData& sent = link.bursts[0];
    EXPECT_EQ(sent.Position, glm::vec3(10.25f, 0.0f, -3.25f));
    EXPECT_EQ(sent.Amount, 3);
    EXPECT_FALSE(sent.AreAutoCollected);
    EXPECT_FLOAT_EQ(sent.InteractibleTime, static_cast<float>(host.serverTime) + 1.0f);
    // One generator serves the whole burst, so the pickups must be replayed in id order, from the
    // announced, rounded position rather than the requested one.
    SeededRandom replay(sent.RandomSeed);
    for (int id = 0; id < 3; ++id) {
        const glm::vec3 expected = PickupScatter::Destination(replay, 1.0f, 2.0f, sent.Position,
                                                              [&](const glm::vec3& p) { return host.IsPositionFreeForPickup(p); });
        const AuthorityPickup* pickup = logic->FindPickup(id);
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->GetGameObject().GetTransform().Position(), expected);
        EXPECT_EQ(pickup->Cell(), PickupsManagerAuthorityLogic::GetXZPosition(expected));
    }
}

// A burst with a collector is a show for the clients: no pickup exists on the authority and the
// money is paid later. The Player delay of 1.0 s plus 0.4 s gives 1.4 s, so nothing has arrived at
// 1.3 s and two tens have by 1.5 s.
TEST_F(PickupsAuthority, BurstWithCollectorCreatesNothingAndPaysAfterDelayPlusCollection) {
    auto* p = FakeArenaPlayer::Make(1, {0, 0, 0});
    host.players = {p};
    logic->CreateMultiplePickups(PickupBurstRequest{PickupType::RuvoCoin10, PickupSource::Player, 2, {0, 0, 0}, -1, p});
    EXPECT_EQ(logic->LivePickups(), 0u);
    ASSERT_EQ(link.bursts.size(), 1u);
    EXPECT_TRUE(link.bursts[0].AreAutoCollected);
    EXPECT_EQ(link.bursts[0].AutoCollector, 101u);
    Run(1.3);
    EXPECT_EQ(p->currency, 0);
    Run(0.2);
    EXPECT_EQ(p->currency, 20);
}

// The total is compared with the limit of 25 before each door's burst, not once per round. Three
// doors reach 30 in one round, as 0, 10 and 20 are all below 25. Two doors reach 20, and in the
// next round the first door makes 30 and the second stays shut. The limit can thus be passed by
// part of one burst.
TEST_F(PickupsAuthority, DoorsStopOnceTheTotalIsReached) {
    struct Case {
        int doors;
        int bursts;
        int spawned;
    };
    for (const Case c : {Case{3, 3, 30}, Case{2, 3, 30}}) {
        SetUp();
        link.bursts.clear();
        now = 0.0;
        host.currency.MaxToSpawn = 25;
        host.currency.SpawnedValue = 10;
        host.currency.SpawnCooldown = 5.0f;
        host.doors.assign(static_cast<size_t>(c.doors), glm::vec3(3, 0, 3));
        logic->GeneratePickups(now);
        // The first round also waits for the 5 s cooldown.
        Run(4.9);
        EXPECT_TRUE(link.bursts.empty()) << c.doors;
        // Thirty more seconds leave time for several further rounds, so a missed stop would show
        // as extra bursts.
        Run(30.0);
        EXPECT_EQ(link.bursts.size(), static_cast<size_t>(c.bursts)) << c.doors;
        EXPECT_EQ(logic->MaxCoinsSpawned(), c.spawned) << c.doors;
        EXPECT_EQ(link.bursts[0].TypeId, PickupType::RuvoCoin10);
    }
}

// The search covers cells from centre - range up to, but not including, centre + range. Range 1
// around 0 visits -1 and 0 on each axis, which is 4 of the 25 pickups.
TEST_F(PickupsAuthority, RangeQuerySearchesOneCellShortOnTheHighSide) {
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) StaticAt({static_cast<float>(x), 0, static_cast<float>(z)});
    logic->ArenaLoadedCallback(now);
    std::vector<IAuthorityPickup*> results(256);
    const int n = logic->GetPickupsInRange(results, {0, 0, 0}, 1, 1u);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        const auto* p = static_cast<AuthorityPickup*>(results[static_cast<size_t>(i)]);
        EXPECT_TRUE(p->Cell().X == -1 || p->Cell().X == 0);
        EXPECT_TRUE(p->Cell().Z == -1 || p->Cell().Z == 0);
    }
    EXPECT_EQ(logic->GetPickupsInRange(results, {0, 0, 0}, 1, 2u), 0);  // another surface
    std::vector<IAuthorityPickup*> two(2);
    // Range 2 covers 16 pickups, far more than the array holds. The query logs this and returns a
    // count of 1, so callers must go by the returned count and not by the array's size.
    EXPECT_EQ(logic->GetPickupsInRange(two, {0, 0, 0}, 2, 1u), 1);
    EXPECT_TRUE(log.Contains("larger than nonAllocResultsArray size"));
}

// The player's position rounds to cell (0, 0). Cells two away along one axis are in reach, also
// with an offset of one on the other, but (2, 2) is not.
TEST_F(PickupsAuthority, CollectionReachesTheSquareWithoutCorners) {
    StaticAt({2, 0, 1});
    StaticAt({2, 0, 2});
    StaticAt({-2, 0, 0});
    auto* p = FakeArenaPlayer::Make(1, {0.2f, 0, -0.3f});
    host.players = {p};
    logic->ArenaLoadedCallback(now);
    Run(0.6);
    EXPECT_TRUE(logic->PickupIdsAt({2, 1}).empty());
    EXPECT_EQ(logic->PickupIdsAt({2, 2}).size(), 1u);
    EXPECT_TRUE(logic->PickupIdsAt({-2, 0}).empty());
    // Announcements are made per cell, so two emptied cells give two.
    EXPECT_EQ(link.collected.size(), 2u);
}

// Both coins round to cell (5, 5) and go out as one announcement with amount 2. The underground
// coin shares the cell but cannot be taken for 0.5 s, so it stays behind and is announced alone at
// a later check.
TEST_F(PickupsAuthority, TwoCoinsInOneCellAreOneCollectionAndAFutureCoinStays) {
    StaticAt({5, 0, 5});
    StaticAt({5.2f, 0, 4.9f});
    logic->ArenaLoadedCallback(now);
    logic->CreateMultiplePickups(PickupBurstRequest{PickupType::RuvoCoin1, PickupSource::Underground, 1, {5, 0, 5}, -1, nullptr});
    ASSERT_EQ(logic->PickupIdsAt({5, 5}).size(), 3u);
    auto* p = FakeArenaPlayer::Make(1, {5, 0, 5});
    host.players = {p};
    Run(0.3);
    ASSERT_EQ(link.collected.size(), 1u);
    EXPECT_EQ(link.collected[0].amount, 2);
    EXPECT_EQ(link.collected[0].x, 5);
    EXPECT_EQ(link.collected[0].collector, 101u);
    EXPECT_EQ(logic->PickupIdsAt({5, 5}).size(), 1u);
    Run(0.5);
    EXPECT_EQ(link.collected.size(), 2u);
    EXPECT_EQ(link.collected[1].amount, 1);
    // The second collection still has its 0.4 s to wait, so the full 3 is read only after this
    // run.
    Run(0.5);
    EXPECT_EQ(p->currency, 3);
}

// The collector dies between the announcement and its effect. Currency returns to the arena as a
// new Player burst at the collector's last known position, rounded to a cell: (7.4, -2.6) becomes
// (7, -3). A heal has no such return.
TEST_F(PickupsAuthority, DeadCollectorsCoinComesBackButHealIsLost) {
    StaticAt({1, 0, 1});
    StaticAt({1, 0, 1}, PickupType::Hp1);
    auto* p = FakeArenaPlayer::Make(1, {1, 0, 1});
    auto* npc = FakeArenaPlayer::Make(2, {1, 0, 1});
    npc->canCollect = false;
    // The NPC comes first in the list, so the check must pass over it and go on to the next player
    // in the cell.
    host.players = {npc, p};
    host.lastPositions[p] = {7.4f, 0, -2.6f};
    logic->ArenaLoadedCallback(now);
    Run(0.3);
    ASSERT_EQ(link.collected.size(), 1u);
    EXPECT_EQ(link.collected[0].collector, 101u);  // the NPC standing there collects nothing
    p->alive = false;
    Run(0.5);  // the 0.4 s application, then the next check re-creates
    EXPECT_TRUE(host.effects.empty());
    ASSERT_EQ(link.bursts.size(), 1u);
    EXPECT_EQ(link.bursts[0].Position, glm::vec3(7.0f, 0.0f, -3.0f));
    EXPECT_EQ(link.bursts[0].SourceId, PickupSource::Player);
    EXPECT_EQ(link.bursts[0].TypeId, PickupType::RuvoCoin1);
    EXPECT_EQ(link.bursts[0].Amount, 1);
}

// With team currency the money belongs to the team, so the collector's death neither cancels the
// payment nor puts the coin back.
TEST_F(PickupsAuthority, TeamCurrencyMatchPaysTheTeamOfADeadCollector) {
    host.teamCurrency = true;
    StaticAt({1, 0, 1});
    auto* p = FakeArenaPlayer::Make(1, {1, 0, 1});
    host.players = {p};
    logic->ArenaLoadedCallback(now);
    Run(0.3);
    p->alive = false;
    Run(0.5);
    EXPECT_EQ(host.effects, std::vector<std::string>{"1:team:1"});
    EXPECT_TRUE(link.bursts.empty());
}

TEST_F(PickupsAuthority, SnapshotListsTheLivePickupsOnly) {
    logic->ArenaLoadedCallback(now);
    // A type without live pickups is still sent, with empty lists.
    logic->SendLayoutToPlayer(nullptr);
    ASSERT_EQ(link.layouts.size(), 1u);
    EXPECT_EQ(link.layouts[0].type, PickupType::RuvoCoin1);
    EXPECT_TRUE(link.layouts[0].xs.empty());

    // A new logic and restarted ids are needed here: the two static pickups become 0 and 1, and
    // the crate's coin is 2.
    SetUp();
    link.layouts.clear();
    StaticAt({1.25f, 0, -3.75f});
    StaticAt({20, 0, 20});
    logic->ArenaLoadedCallback(now);
    auto* p = FakeArenaPlayer::Make(1, {20, 0, 20});
    host.players = {p};
    // The player takes the coin at (20, 20), which must then be absent from the snapshot.
    Run(0.3);
    logic->CreateMultiplePickups(PickupBurstRequest{PickupType::RuvoCoin10, PickupSource::Crate, 1, {30, 0, 30}, -1, nullptr});
    logic->SendLayoutToPlayer(nullptr);
    ASSERT_EQ(link.layouts.size(), 2u);
    EXPECT_EQ(link.layouts[0].xs, std::vector<int16_t>{2});  // round(2.5) to even
    EXPECT_EQ(link.layouts[0].zs, std::vector<int16_t>{-8});  // round(-7.5) to even
    const AuthorityPickup* crateCoin = logic->FindPickup(2);
    ASSERT_NE(crateCoin, nullptr);
    // The snapshot's numbers are doubled coordinates: a pickup in cell 30 is sent as 60.
    EXPECT_EQ(link.layouts[1].xs, std::vector<int16_t>{static_cast<int16_t>(2 * crateCoin->Cell().X)});
}

// The final sum is the 5 already owned, 10 from the live coin, 1 from the collection still waiting
// and the bonus of 7, so 23. The roof coin lies on another surface than the player and is left
// out.
TEST_F(PickupsAuthority, EndOfMatchCollectionCountsOnceAndStopsEverything) {
    StaticAt({1, 0, 1});
    StaticAt({9, 0, 9}, PickupType::RuvoCoin10);
    StaticAt({15, 3, 15}, PickupType::RuvoCoin10);  // a roof: surface 2
    auto* p = FakeArenaPlayer::Make(1, {1, 0, 1});
    p->currency = 5;
    host.players = {p};
    host.currency.WinnerCurrencyBonus = 7;
    logic->ArenaLoadedCallback(now);
    Run(0.3);  // the coin at (1, 1) is pending
    logic->CollectAllCurrencyPickupsByPlayer(p);
    ASSERT_EQ(link.autoCollects.size(), 1u);
    EXPECT_EQ(link.autoCollects[0].CurrencyBefore, 5);
    EXPECT_EQ(link.autoCollects[0].CurrencyAfter, 5 + 10 + 1 + 7);
    EXPECT_EQ(link.autoCollects[0].CurrencyWinnerBonus, 7);
    // Standing on the ten's cell for a second would collect it again if the logic still ran
    // checks, and the waiting coin would be paid twice if its delayed effect still fired.
    p->position = {9, 0, 9};
    Run(1.0);
    EXPECT_EQ(p->currency, 23);
    EXPECT_EQ(link.collected.size(), 1u);
    logic->CollectAllCurrencyPickupsByPlayer(nullptr);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "Player to collect all pickups is null"));
}

TEST_F(PickupsAuthority, UnknownSourceAndCurrencyValueAreReported) {
    // Base has no entry in this fixture's behaviours, so the request is logged and dropped before
    // any pickup is made.
    logic->CreateMultiplePickups(PickupBurstRequest{PickupType::RuvoCoin1, PickupSource::Base, 2, {0, 0, 0}, -1, nullptr});
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "No behaviour found for source Base"));
    EXPECT_EQ(logic->LivePickups(), 0u);
    EXPECT_EQ(Data::PickupTypes::GetCurrencyPickupTypeByValue(4, true), PickupType::Diamond1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No pickup type for ruvo coin of value 4"));
    EXPECT_EQ(Data::PickupTypes::GetCurrencyPickupTypeByValue(2, false), PickupType::RuvoCoin2);
}

}  // namespace
}  // namespace Ruvo::Match
