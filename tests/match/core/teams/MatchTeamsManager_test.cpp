// The client's view of the teams: team entities from a real server reach the teams manager
// over loopback, bind to the arena's bases once the client's basic assets are loaded, and the
// view drives the HUD's bars, the bases and the structure statuses; the team colours.
#include "match/core/teams/MatchTeamsManager.h"

#include <gtest/gtest.h>

#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/core/ClientViewFixture.h"

namespace {

using namespace Ruvo;
using Match::MatchTeamsManager;

class TeamsViewTest : public Testing::ClientViewFixture {
protected:
    ~TeamsViewTest() override { Match::MatchSettingsStore::ResetForTesting(); }
    MatchTeamsManager& Teams() { return *manager->TeamsManager(); }

    // With the login reply's team counts (the client start-up copies them into the match types)
    // unless `reported` is false.
    void Start(const std::string& matchType, int localTeam, int requiredForVictory = 100, bool reported = true) {
        const int teamCount = matchType == "territory_control" ? 4 : 2;
        if (reported) Data::GameData::Instance()->FindMatchType(matchType)->SetMaxTeamSizeAndCount(3, teamCount);
        Match::MatchSettings row;
        row.match_type = matchType;
        row.currency_required_for_victory = requiredForVictory;
        Match::MatchSettingsStore::SetData({row});
        StartView(matchType);
        local->teamId = localTeam;
        Teams().Initialize();
    }
    // The server's team entity `id` with its currency.
    Engine::Net::NetEntity& ServerTeam(int id, int currency = 0) {
        auto token = std::make_shared<Data::MatchTeamDataConnectionToken>(Data::MatchTeamDataConnectionToken::ForTeam(id));
        Engine::Net::NetEntity& entity = Server().Instantiate(Match::Net::NetworkTemplates::MatchTeamData, token);
        Match::Net::IMatchTeamData state(entity.State());
        state.SetId(id);
        state.SetName(token->Name);
        state.SetCurrency(currency);
        serverTeams[id] = &entity;
        return entity;
    }
    Match::Net::IMatchTeamData ServerState(int id) { return Match::Net::IMatchTeamData(serverTeams[id]->State()); }
    void SendStructureStatus(int team, int structure, int hp) {
        auto event = Match::Net::TeamBaseStructureStatusEvent::Create(Server(), ToClient());
        event->SetTeamId(team);
        event->SetTeamStructureId(structure);
        event->SetHp(hp);
        event.Send(Server());
    }
    bool Initialized() { return FramesUntil([&] { return Teams().ClientInitialized(); }); }

    std::map<int, Engine::Net::NetEntity*> serverTeams;
};

TEST_F(TeamsViewTest, BaseBustersBarsCountFromTheCurrencyRequiredAndEarlyStructureStatusesWait) {
    Start("base_busters", 0);
    ServerTeam(0, 40);
    ServerTeam(1, 30);
    Frame();
    // Statuses sent before the view is complete wait, in order; one for a structure the team
    // does not have is dropped.
    SendStructureStatus(1, 2, 700);
    SendStructureStatus(1, 2, 650);
    SendStructureStatus(0, 0, 900);
    SendStructureStatus(0, 7, 1);
    FramesUntil([&] { return false; }, 10);
    EXPECT_FALSE(Teams().ClientInitialized());
    EXPECT_TRUE(arena == nullptr);

    ArenaReady();
    ASSERT_TRUE(Initialized());
    EXPECT_EQ(arena->Structure(1, 2).applied, (std::vector<int>{700, 650}));
    EXPECT_EQ(arena->Structure(0, 0).applied, (std::vector<int>{900}));
    EXPECT_EQ(arena->Structure(0, 1).clientInitialized, 1);
    EXPECT_EQ(Teams().ClientStructuresPerTeam(), 3);
    ASSERT_EQ(Teams().ClientTeams().size(), 2u);
    EXPECT_EQ(Teams().ClientTeams()[0]->ClientUIOrder(), 1);
    EXPECT_EQ(Teams().ClientTeams()[1]->ClientUIOrder(), 2);
    // 100 required: my score 100 - 30, the enemy's 100 - 40.
    ASSERT_FALSE(hud->bars.empty());
    EXPECT_EQ(hud->bars.back(), std::make_pair(70, 60));

    // Later changes: a currency replicated from the server and a structure's hp refresh the bars.
    ServerState(1).SetCurrency(55);
    ASSERT_TRUE(FramesUntil([&] { return hud->bars.back() == std::make_pair(45, 60); }));
    const size_t before = hud->bars.size();
    SendStructureStatus(0, 1, 300);
    ASSERT_TRUE(FramesUntil([&] { return arena->Structure(0, 1).hp == 300; }));
    EXPECT_GT(hud->bars.size(), before);
}

TEST_F(TeamsViewTest, CaptureCoinColoursTheBasesTurnsTheLocalOneAndShakesAHitBase) {
    Start("practice", 1);
    ServerTeam(0, 3);
    ServerTeam(1, 8);
    ArenaReady();
    ASSERT_TRUE(Initialized());
    EXPECT_EQ(hud->bars.back(), std::make_pair(8, 3));
    EXPECT_EQ(arena->drops[1]->colouredLocal, 1);
    EXPECT_EQ(arena->drops[0]->colouredLocal, 0);
    EXPECT_EQ(arena->drops[1]->halfTurns, 1);
    EXPECT_EQ(arena->drops[0]->halfTurns, 0);

    ServerState(0).BaseHit();
    ASSERT_TRUE(FramesUntil([&] { return arena->drops[0]->shakes == 1; }));
    EXPECT_EQ(arena->drops[1]->shakes, 0);
}

// Also when the login reply never reported the type's team count.
TEST_F(TeamsViewTest, TerritoryControlWaitsForFourTeamsAndReportsEachScoreChange) {
    Start("territory_control", 2, 100, false);
    for (int t = 0; t < 3; ++t) ServerTeam(t);
    ArenaReady();
    FramesUntil([&] { return false; }, 20);
    EXPECT_FALSE(Teams().ClientInitialized());
    ServerTeam(3);
    ASSERT_TRUE(Initialized());
    EXPECT_EQ(Teams().ClientTeams().size(), 4u);
    EXPECT_EQ(Teams().LocalPlayerTeamData()->ClientUIOrder(), 1);

    ServerState(3).SetScore(12);
    ASSERT_TRUE(FramesUntil([&] { return !hud->territories.empty(); }));
    EXPECT_EQ(hud->territories, (std::vector<int>{3}));
}

TEST_F(TeamsViewTest, ATeamIdOutsideTheMatchsTeamsFailsTheViewSetUp) {
    Start("base_busters", 0);
    ServerTeam(0);
    ServerTeam(5);
    ArenaReady();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("CLIENT FAILED INVOKE ASSET LOADED CALLBACKS"); }));
    EXPECT_FALSE(Teams().ClientInitialized());
}

TEST_F(TeamsViewTest, ScoresOutsideTeamMatchesAreRefused) {
    StartView("battle_royale");
    EXPECT_EQ(Teams().ClientMyTeamScore(), 0);
    EXPECT_EQ(Teams().ClientEnemyTeamScore(), 0);
    EXPECT_TRUE(log.Contains("Not supported in battle_royale match type"));
}

// The colour tables: index = team id, the local team's slot skipped.
TEST_F(TeamsViewTest, TeamColoursSkipTheLocalTeamsSlot) {
    StartView("territory_control");
    local->teamId = 1;
    MatchTeamsManager& teams = Teams();
    const Engine::Color s0{1, 0, 0, 1}, s1{0, 1, 0, 1}, t0{0, 0, 1, 1}, t1{1, 1, 0, 1};
    teams.TeamsSpriteColors = {s0, s1};
    teams.TeamsTextColors = {t0, t1};
    struct Case {
        int team;
        bool text;
        Engine::Color expected;
    };
    const Case cases[] = {
        {2, false, s1}, {2, true, t1}, {0, false, s0}, {0, true, t0},
        {1, true, teams.LocalTeammatesNameColor}, {1, false, teams.LocalTeammatesSpriteColor},
        {MatchTeamsManager::NPC_TEAM_ID, true, t1}, {MatchTeamsManager::NPC_TEAM_ID, false, t1},
        {3, false, Engine::Colors::Black},
    };
    for (const Case& c : cases) EXPECT_EQ(teams.GetTeamColor(c.team, c.text), c.expected) << c.team << " " << c.text;
    EXPECT_TRUE(log.Contains("There are only 2 team colors defined. Request for color number 2 cannot be performed"));

    // The dedicated server: index = team id, black past the text colours without a message.
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::AuthorityOnly);
    const size_t lines = log.Sink().CountContaining("team colors defined");
    EXPECT_EQ(teams.GetTeamColor(1, false), s1);
    EXPECT_EQ(teams.GetTeamColor(2, true), Engine::Colors::Black);
    EXPECT_EQ(log.Sink().CountContaining("team colors defined"), lines);
    EXPECT_EQ(MatchTeamsManager::GetEnemyTeamIdForTwoTeamsMatch(0), 1);
    EXPECT_EQ(MatchTeamsManager::GetEnemyTeamIdForTwoTeamsMatch(1), 0);
    EXPECT_EQ(MatchTeamsManager::GetEnemyTeamIdForTwoTeamsMatch(3), 1);
}

}  // namespace
