// The teams' client view binds the bases of a real arena: the drop areas of a coin-capture
// match and the structures of a base-busters match, each team's own in structure-id order.
#include <gtest/gtest.h>

#include "match/arena/Arena.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/core/ClientViewFixture.h"

namespace {

using namespace Ruvo;
using namespace Ruvo::Match::Layout;

// Joins a server, a client view and a built arena. A test calls Start for the match and its team
// data, then RealArenaReady to build and announce the arena, and then waits on Initialized before
// it looks at any base.
class TeamsOverArenaTest : public Testing::ClientViewFixture {
protected:
    // The settings store is static and outlives the fixture, so its row is dropped here and does
    // not reach the next test.
    ~TeamsOverArenaTest() override { Match::MatchSettingsStore::ResetForTesting(); }
    Match::MatchTeamsManager& Teams() { return *manager->TeamsManager(); }

    // Sets the match type and its settings row before the view starts, so both are in place when
    // it does. The local player's team is set before the teams manager is initialized.
    void Start(const std::string& matchType, int localTeam) {
        Data::GameData::Instance()->FindMatchType(matchType)->SetMaxTeamSizeAndCount(3, 2);
        Match::MatchSettings row;
        row.match_type = matchType;
        row.currency_required_for_victory = 100;
        Match::MatchSettingsStore::SetData({row});
        StartView(matchType);
        local->teamId = localTeam;
        Teams().Initialize();
        // The server creates one replicated entity for each of the two teams and then fills in its
        // state. The client learns of them as frames run, which is why the tests wait afterwards.
        for (int id : {0, 1}) {
            auto token = std::make_shared<Data::MatchTeamDataConnectionToken>(Data::MatchTeamDataConnectionToken::ForTeam(id));
            Engine::Net::NetEntity& entity = Server().Instantiate(Match::Net::NetworkTemplates::MatchTeamData, token);
            Match::Net::IMatchTeamData state(entity.State());
            state.SetId(id);
            state.SetName(token->Name);
        }
    }
    // A real arena with a drop area per team and two structures per team, listed out of order.
    void RealArenaReady() {
        // Bases of team 0 lie at z -8 and those of team 1 at z 8, on one floor from -10 to 10.
        ArenaLayoutData layout;
        layout.Name = layout.ID = "bases";
        layout.Surfaces = {{0, -10, -10, 10, 10}};
        for (int i = 0; i < 4; ++i) layout.PlayerSpawnPoints.push_back({{{float(i), 0, 0}}});
        layout.TeamBaseDropAreas = {{{{0, 0, -8}}, 0, 0, 1.0f}, {{{0, 0, 8}}, 1, 0, 1.0f}};
        // After the position come the team and the structure id. Ids run backwards within each
        // team, so binding in list order would give x 4, 2 for team 1 where id order gives 2, 4.
        layout.TeamBaseStructures = {{{{4, 0, 8}}, 1, 1, 1.0f}, {{{-4, 0, -8}}, 0, 1, 1.0f},
                                     {{{2, 0, 8}}, 1, 0, 1.0f}, {{{-2, 0, -8}}, 0, 0, 1.0f}};
        // A static setting shared with other tests: off for this build, which needs no navigation
        // mesh, and on again right after.
        ArenaLayoutBuilder::Settings.BakeNavMesh = false;
        root = Engine::GameObject::Create("ArenaRoot");
        realArena = &ArenaLayoutBuilder::Build(layout, *root);
        ArenaLayoutBuilder::Settings.BakeNavMesh = true;
        realArena->Initialize("layout", "visuals");
        // In a helper a failed ASSERT leaves the helper alone, not the test. It still keeps the
        // next line from using a null processor, and the test then stops at its own wait.
        ASSERT_NE(manager->Processor(), nullptr);
        manager->Processor()->NotifyArenaCreated(realArena->GetGameObject());
    }
    bool Initialized() { return FramesUntil([&] { return Teams().ClientInitialized(); }); }

    Engine::GameObject* root = nullptr;
    ::Arena* realArena = nullptr;
};

// The local player is on team 1, so of the two areas only that team's may be coloured as the local
// base. The cast gives null if the view has bound something other than a real drop area.
TEST_F(TeamsOverArenaTest, CoinCaptureBindsEachTeamsDropArea) {
    Start("practice", 1);
    RealArenaReady();
    ASSERT_TRUE(Initialized());
    for (int team : {0, 1}) {
        auto* area = dynamic_cast<Match::TeamBaseDropArea*>(Teams().ClientGetMatchTeamDataById(team)->BaseDropArea());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->TeamId(), team);
        EXPECT_EQ(area->IsColoredAsLocalBase(), team == 1);
    }
}

TEST_F(TeamsOverArenaTest, BaseBustersBindsEachTeamsStructuresInIdOrderAndAppliesStatuses) {
    Start("base_busters", 0);
    RealArenaReady();
    ASSERT_TRUE(Initialized());
    // The x positions identify the structures: index i must hold structure id i, so team 0 reads
    // -2 then -4 although the layout lists -4 first.
    const std::vector<std::pair<int, std::vector<float>>> expected = {{0, {-2.0f, -4.0f}}, {1, {2.0f, 4.0f}}};
    for (const auto& [team, xs] : expected) {
        const auto& structures = Teams().ClientGetMatchTeamDataById(team)->BaseStructures();
        // Sizes must match before the loop indexes structures by the expected count.
        ASSERT_EQ(structures.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            auto* real = dynamic_cast<Match::TeamBaseStructure*>(structures[i]);
            ASSERT_NE(real, nullptr);
            EXPECT_EQ(real->TeamId(), team);
            EXPECT_EQ(real->TeamStructureId(), static_cast<int>(i));
            EXPECT_FLOAT_EQ(real->PositionX(), xs[i]);
        }
    }
    // Sent by the server to the clients. Team 1 with structure id 1 is the structure at x 4, found
    // at index 1 because the list is in id order.
    auto event = Match::Net::TeamBaseStructureStatusEvent::Create(Server(), ToClient());
    event->SetTeamId(1);
    event->SetTeamStructureId(1);
    event->SetHp(321);
    event.Send(Server());
    const auto& team1 = Teams().ClientGetMatchTeamDataById(1)->BaseStructures();
    // The event needs frames to reach the client, so the HP is polled and not read straight after
    // sending.
    ASSERT_TRUE(FramesUntil([&] { return team1[1]->CurrentHp() == 321; }));
}

}  // namespace
