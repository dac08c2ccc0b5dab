// The authority's register of match slots: counts, lookups, connection states and the report
// of an unknown connection.
#include "match/core/AuthorityMatchPlayerManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/netcode/Connection.h"
#include "tests/match/core/AuthorityMatchFixture.h"

using namespace Ruvo::Match;
using Ruvo::Testing::FakeConnectionOwner;
using Ruvo::Testing::FakePlayer;

namespace {

// The connections are declared after the owner they are built with, and members are destroyed in
// reverse order, so every connection goes before its owner does. The runtime comes first and
// therefore outlives them all.
class RegisterTest : public ::testing::Test {
protected:
    // Returns a plain pointer to a component on its own new object. The fixture keeps no record of
    // it, so a test holds on to the pointer if it needs that player again.
    FakePlayer* NewPlayer() {
        auto* object = Engine::GameObject::Create("P");
        return object->AddComponent<FakePlayer>();
    }
    // Each connection sits behind a unique_ptr, so the returned reference stays valid when a later
    // call makes the vector grow.
    Engine::Net::Connection& NewConnection(uint32_t id) {
        connections.push_back(std::make_unique<Engine::Net::Connection>(id, owner, Engine::Net::Endpoint{}));
        return *connections.back();
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    FakeConnectionOwner owner;
    std::vector<std::unique_ptr<Engine::Net::Connection>> connections;
    AuthorityMatchPlayerManager players{6};
};

TEST_F(RegisterTest, CountsAliveSlotsAndHumansAndAveragesHumanStars) {
    auto *a = NewPlayer(), *b = NewPlayer();
    players.RegisterHumanPlayer("a", "sa", a, 10, "A");
    players.RegisterHumanPlayer("b", "sb", b, -5, "B");
    for (int i = 0; i < 3; ++i) players.RegisterBotPlayer("BOT:" + std::to_string(i), NewPlayer(), "bot");
    EXPECT_EQ(players.AlivePlayerCount(), 5);
    EXPECT_EQ(players.AliveHumanPlayerCount(), 2);
    // The sum is 10 + 0 over two humans, so 5. With the raw -5 it would be 2.5, and dividing by
    // all five slots would give 2, so bots must stay out of the divisor.
    EXPECT_EQ(players.AverageHumanStars(), 5);  // negative stars count as 0
    players.MarkAsKilled(a);
    players.MarkAsKilled(a);  // counted once
    EXPECT_EQ(players.AlivePlayerCount(), 4);
    EXPECT_EQ(players.AliveHumanPlayerCount(), 1);

    // A second register keeps the stars of the first out of this average.
    AuthorityMatchPlayerManager rounding(2);
    rounding.RegisterHumanPlayer("x", "s1", NewPlayer(), 3, "X");
    rounding.RegisterHumanPlayer("y", "s2", NewPlayer(), 4, "Y");
    // 3 and 4 average 3.5, which must round up to 4; integer division would give 3.
    EXPECT_EQ(rounding.AverageHumanStars(), 4);
}

TEST_F(RegisterTest, SecretsIdentifyHumansOnlyAndADuplicateSecretIsRefused) {
    auto* human = NewPlayer();
    players.RegisterHumanPlayer("a", "sa", human, 0, "A");
    players.RegisterBotPlayer("BOT:x", NewPlayer(), "bot");
    players.RegisterHumanPlayer("c", "sa", NewPlayer(), 0, "C");
    EXPECT_TRUE(log.Contains("Cannot assign human player. a player with match secret already exists"));
    // The refused registration of "c" takes no slot: only "a" and the bot count, and the secret
    // still leads to the first player.
    EXPECT_EQ(players.RegisteredPlayerCount(), 2);
    EXPECT_EQ(players.GetDataOfMatchSecret("sa").PlayerInstance, human);
    // An empty secret never matches, so nobody claims a bot's slot; an unknown one raises.
    EXPECT_THROW(players.GetDataOfMatchSecret(""), NoSuchPlayerException);
    // The getter raises for a secret it cannot find, while HasPlayerSecret answers false.
    EXPECT_THROW(players.GetDataOfMatchSecret("other"), NoSuchPlayerException);
    EXPECT_FALSE(players.HasPlayerSecret(""));
}

TEST_F(RegisterTest, ConnectionStatesMoveForwardAndARepeatedConnectedKeepsReady) {
    players.RegisterHumanPlayer("a", "sa", NewPlayer(), 0, "A");
    players.RegisterHumanPlayer("b", "sb", NewPlayer(), 0, "B");
    auto& c2 = NewConnection(2);
    // The second human connects while the first has not.
    players.AssignConnectionToPlayer("b", c2);
    // Slot "a" was registered first and has no connection yet, so the lookup has to pass over it
    // to reach "b".
    EXPECT_EQ(players.GetDataOfPlayer(c2).AccountId, "b");
    EXPECT_EQ(players.GetDataOfAccountId("b").ConnectionAssignments, 1);
    players.SetPlayerConnected(c2);
    EXPECT_TRUE(players.IsConnected("sb"));
    players.SetPlayerReadyForMatch(c2);
    // This connected event arrives after ready and must not move the slot back to an earlier
    // state.
    players.SetPlayerConnected(c2);
    EXPECT_TRUE(players.IsReady(c2));
    // A closed connection keeps its id on the record, not the pointer.
    players.ConnectionClosed(c2);
    EXPECT_EQ(players.GetDataOfAccountId("b").Connection, nullptr);
    // The lookup by number still works after the close because it does not need the cleared
    // pointer.
    EXPECT_EQ(players.GetDataOfConnectionId(2).AccountId, "b");
}

TEST_F(RegisterTest, AnUnknownConnectionIsReportedWithEveryRecordAndIsNotReady) {
    players.RegisterHumanPlayer("a", "sa", NewPlayer(), 0, "A");
    players.RegisterBotPlayer("BOT:x", NewPlayer(), "bot");
    // Connection 9 was never assigned to a slot. The query answers false instead of letting an
    // exception out, and the log lists both slots; their team is -1 because no team was assigned.
    EXPECT_FALSE(players.IsReady(NewConnection(9)));
    EXPECT_TRUE(log.Contains("No such player exception! Couldn't get player for connection 9"));
    EXPECT_TRUE(log.Contains("Have player a from team -1, isHuman=True: NO_ASSIGNED_CONNECTION"));
    EXPECT_TRUE(log.Contains("Have player BOT:x from team -1, isHuman=False: NO_ASSIGNED_CONNECTION"));
}

TEST_F(RegisterTest, TeamIdsInOrderOfFirstAppearance) {
    const int teams[] = {2, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        auto* p = NewPlayer();
        players.RegisterBotPlayer("BOT:" + std::to_string(i), p, "bot");
        players.AssignTeamIdToPlayer(p, teams[i]);
    }
    // Teams are assigned as 2, 1, 2, 3. The second 2 is dropped and the rest keep their order, so
    // the list is neither sorted nor one entry per slot.
    EXPECT_EQ(players.GetAllTeamIds(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(players.GetAliveTeamCount(), 3);
}

}  // namespace
