// A dedicated server brings each client that becomes ready up to date with the base-structure
// states of a base-busters match, over a real connection; an aborted connection gets none.
#include <gtest/gtest.h>

#include "contracts/arena/ITeamBaseViews.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "tests/match/core/AuthorityMatchFixture.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace {

using namespace Ruvo;

// A structure whose hp changes only when the test writes it or ClientApplyHp is called.
// AuthorityInitialize records the start hp without applying it, so hp is still 0 after the arena's
// set-up, the state in which the test expects no status to be sent.
class ServerStructure : public Match::ITeamBaseStructureView {
public:
    explicit ServerStructure(int team) : team(team) {}
    int TeamId() const override { return team; }
    int CurrentHp() const override { return hp; }
    // Differs by team so that the two can be told apart: team 0 stands at 0, team 1 at 2.
    float PositionX() const override { return 2.0f * static_cast<float>(team); }
    // The test sets the hp (the arena's structures get theirs as it sets up).
    void AuthorityInitialize(int startHp) override { initializedWith.push_back(startHp); }
    void ClientInitialize() override {}
    void ClientApplyHp(int value) override { hp = value; }
    // Registers nothing, so a change of hp is noticed only by reading CurrentHp again.
    uint64_t AddClientHpChangedListener(std::function<void()>) override { return 0; }
    void RemoveClientHpChangedListener(uint64_t) override {}
    int team;
    int hp = 0;
    std::vector<int> initializedWith;
};

// Owns two structures for each of teams 0 and 1 and hands out raw pointers, valid only while this
// arena lives. It has no drop areas: null for a team, and an empty list.
class BasesArena : public Testing::FakeArena, public Match::IArenaTeamBases {
public:
    BasesArena() {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 2; ++s) structures[t].push_back(std::make_unique<ServerStructure>(t));
    }
    Match::ITeamBaseDropAreaView* DropAreaOfTeam(int) override { return nullptr; }
    std::vector<Match::ITeamBaseDropAreaView*> DropAreas() override { return {}; }
    // Keeps the order of creation. For an unknown team operator[] adds an empty list, so the
    // result is empty too.
    std::vector<Match::ITeamBaseStructureView*> StructuresOfTeam(int team) override {
        std::vector<Match::ITeamBaseStructureView*> out;
        for (auto& s : structures[team]) out.push_back(s.get());
        return out;
    }
    std::map<int, std::vector<std::unique_ptr<ServerStructure>>> structures;
};

class StructureStatusTest : public Testing::AuthorityMatchFixture {
protected:
    void SetUp() override {
        AuthorityMatchFixture::SetUp();
        // Set after the base SetUp and before StartMatch, so that the match loads this arena and
        // the team entities find structures in it.
        ArenaMatchHooks::AddArena = [this](int, bool) {
            auto* object = Engine::GameObject::Create("Arena");
            bases = object->AddComponent<BasesArena>();
            arena = bases;
            bases->MakePoints(spawnPoints);
            return Engine::Promise<Engine::GameObject*>::Resolved(object);
        };
        StartMatch(Config("base_busters", 1, 2));
        ASSERT_TRUE(rt.StepUntil([] { return Manager()->TeamsAuthorityInitialized(); }, 300));
    }
    void TearDown() override {
        // A test that never called ConnectClient has no client here.
        if (client) client->ShutdownImmediate();
        driver.reset();
        AuthorityMatchFixture::TearDown();
    }
    Engine::Net::NetworkLayer& ServerLayer() { return *Match::Networking::MatchNetworkService::Instance()->Layer(); }
    // A real client with the configured secret; returns the server's connection of it.
    Engine::Net::Connection* ConnectClient() {
        client = std::make_unique<Engine::Net::NetworkLayer>(Match::Net::NetworkSchema::Shared());
        client->AddListener(&clientTokens);
        client->AddListener(&clientEvents);
        driver = std::make_unique<Engine::Net::FrameLoopDriver>(*client);
        EXPECT_TRUE(client->StartClient());
        client->Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(ServerLayer().LocalPort())},
                        std::make_shared<::PlayerConnectionToken>(0, "client", "secret0"));
        // Waits for both ends, since the client's connected state and the server's list need not
        // change in the same frame. Null means that 300 steps were not enough, so callers check
        // the result.
        if (!rt.StepUntil([&] { return client->IsConnected() && !ServerLayer().Connections().empty(); }, 300)) return nullptr;
        return ServerLayer().Connections().front();
    }
    // Counts what reached the client, not what the server sent.
    size_t Statuses() const { return clientEvents.Count(Match::Net::TeamBaseStructureStatusEvent::Type); }

    BasesArena* bases = nullptr;
    std::unique_ptr<Engine::Net::NetworkLayer> client;
    // Declared after the client it drives, so it is destroyed first.
    std::unique_ptr<Engine::Net::FrameLoopDriver> driver;
    Match::Net::NetworkTokenRegistrer clientTokens;
    Match::Net::Testing::EventRecorder clientEvents;
};

TEST_F(StructureStatusTest, AReadyClientGetsEveryStructuresStatusOnceTheirHpIsSet) {
    // The team entities took their structures from the arena when it loaded.
    auto& teams = *Manager()->TeamsManager();
    ASSERT_EQ(teams.AuthorityTeams().size(), 2u);
    EXPECT_EQ(teams.AuthorityTeams()[1]->BaseStructures().size(), 2u);
    EXPECT_FLOAT_EQ(teams.AuthorityTeams()[1]->AuthorityBaseStructuresXPos(), 2.0f);
    EXPECT_EQ(bases->structures[0][0]->initializedWith.size(), 1u);

    Engine::Net::Connection* connection = ConnectClient();
    ASSERT_NE(connection, nullptr);
    rt.StepFrames(60);  // not ready yet: polled every 0.5 s
    EXPECT_EQ(Statuses(), 0u);
    Ready(*connection);
    rt.StepFrames(60);
    EXPECT_EQ(Statuses(), 0u);  // the first structure's hp is still 0
    // Four different values show which structure a text came from. Statuses go team by team, then
    // structure by structure, so text 0 carries 900 and text 3, the second structure of team 1,
    // carries 600.
    const int hps[2][2] = {{900, 800}, {700, 600}};
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 2; ++s) bases->structures[t][static_cast<size_t>(s)]->hp = hps[t][s];
    ASSERT_TRUE(rt.StepUntil([&] { return Statuses() == 4u; }, 300));
    std::vector<std::string> texts;
    for (const auto& r : clientEvents.records)
        if (r.type == Match::Net::TeamBaseStructureStatusEvent::Type) texts.push_back(r.text);
    EXPECT_NE(texts[0].find("900"), std::string::npos);
    EXPECT_NE(texts[3].find("600"), std::string::npos);
    // More frames show that the client got its four statuses once and not again at each poll.
    rt.StepFrames(60);
    EXPECT_EQ(Statuses(), 4u);
}

TEST_F(StructureStatusTest, AConnectionAbortedBeforeItsPlayerIsReadyGetsNoStatuses) {
    // Hp is above 0 from the start, so missing hp cannot be the reason that no status arrives.
    for (auto& [team, list] : bases->structures)
        for (auto& s : list) s->hp = 500;
    Engine::Net::Connection* connection = ConnectClient();
    ASSERT_NE(connection, nullptr);
    // Copied before the disconnect, because the server then drops the connection from its list and
    // the pointer may no longer be usable.
    const uint32_t id = connection->Id();
    auto& teams = *Manager()->TeamsManager();
    connection->Disconnect("test");
    ASSERT_TRUE(rt.StepUntil([&] { return ServerLayer().Connections().empty(); }, 300));
    // Gives the routine that waits for readiness time to notice the abort.
    rt.StepFrames(60);
    EXPECT_FALSE(teams.IsConnectionAborted(id));  // the routine cleared the mark
    EXPECT_EQ(Statuses(), 0u);
}

// The bots' leader and defender of a team: a member that dies is neither any more.
TEST_F(StructureStatusTest, ADeadLeaderOrDefenderIsDropped) {
    auto& teams = *Manager()->TeamsManager();
    ASSERT_GE(players.size(), 2u);
    Testing::FakePlayer* member = players[0];
    Match::MatchTeamData* team = teams.AuthorityGetMatchTeamDataById(member->TeamId());
    ASSERT_NE(team, nullptr);
    Match::MatchTeamData* other = teams.AuthorityGetMatchTeamDataById(Match::MatchTeamsManager::GetEnemyTeamIdForTwoTeamsMatch(member->TeamId()));
    // One member takes both roles, so a single death has to clear both.
    team->AuthoritySetTeamLeader(member);
    team->AuthoritySetBaseStructuresDefender(member);
    other->AuthoritySetTeamLeader(member);  // refused: another team's player
    EXPECT_TRUE(log.Contains("Player is not from this team!"));
    ASSERT_EQ(team->AuthorityTeamLeader(), member);

    // The event is raised directly, without a death in the match, so the test covers just the
    // teams' reaction to it.
    Manager()->PlayerEntitiesManager()->AuthorityOnPlayerDied.Invoke(*member);
    EXPECT_EQ(team->AuthorityTeamLeader(), nullptr);
    EXPECT_EQ(team->AuthorityBaseStructuresDefender(), nullptr);
}

}  // namespace
