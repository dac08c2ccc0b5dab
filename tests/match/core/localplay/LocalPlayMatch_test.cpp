// A local match against bots in this process, with the real players, arena and bots: the phone
// hosts on loopback, the local player takes control at the start, and the end takes it to
// the next screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "contracts/account/AccountHooks.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"
#include "match/composition/MatchComposition.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/ShellHooks.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/Player.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::LocalPlayManager;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchService;

class LocalPlayMatchTest : public Ruvo::Testing::LocalMatchFixture {
};

}  // namespace

TEST_F(LocalPlayMatchTest, ABattleRoyaleAgainstNineBotsPutsPlayerOneInControlAndEndsIntoTheScoreScreen) {
    ShortMatch("battle_royale", 12);
    MatchManager* m = RunUntilFightStart("battle_royale", 10);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MatchService::EnvironmentIsAuthorityAndClient());
    EXPECT_EQ(network->Layer()->LocalPort(), ::Bootstrap::LocalPlayServerPort);
    rt.StepFrames(10, 1.0 / 30.0);
    const auto* local = m->LocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Id(), 1);
    const auto& entities = m->PlayerEntitiesManager()->Players();
    EXPECT_EQ(std::count_if(entities.begin(), entities.end(), [](const auto* p) { return p && !p->IsNPC(); }), 10)
        << "the local player and nine bots (the arena's guards come on top)";
    EXPECT_FALSE(log.Contains(LocalPlayManager::LocalPlaySecret));

    // The match's time runs out: the end flow hands the local result over and the phone
    // leaves for the score screen.
    ASSERT_TRUE(rt.StepUntil([&] { return m->MatchEnded(); }, 30 * 30, 1.0 / 30.0));
    const double endedAt = Engine::Time::GameTime();
    ASSERT_TRUE(rt.StepUntil([] { return !LocalPlayManager::IsMatchStartingOrActive; }, 10 * 30, 1.0 / 30.0));
    EXPECT_NEAR(Engine::Time::GameTime() - endedAt, 3.6, 0.1);
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 4"));  // EndedRewardedLocalPlayMatch
    EXPECT_TRUE(log.Contains("Loading scene MatchScoreScreen"));  // the score screen's bundle
}

TEST_F(LocalPlayMatchTest, InATeamMatchTheBotsFillBothTeamsAroundTheLocalPlayer) {
    ShortMatch("base_busters", 12);
    Ruvo::Data::GameData::Instance()->GetMatchTypeByID("base_busters")->SetMaxTeamSizeAndCount(3, 2);
    MatchManager* m = RunUntilFightStart("base_busters", 6);
    ASSERT_NE(m, nullptr);
    rt.StepFrames(10, 1.0 / 30.0);
    const auto* local = m->LocalPlayer();
    ASSERT_NE(local, nullptr);
    std::map<int, int> perTeam;
    for (const auto* p : m->PlayerEntitiesManager()->Players())
        if (p && !p->IsNPC()) ++perTeam[p->TeamId()];
    EXPECT_EQ(perTeam, (std::map<int, int>{{0, 3}, {1, 3}}));
    EXPECT_EQ(m->TeamsManager()->AuthorityGetHumanPlayerIdsByTeamId(local->TeamId()), std::vector<int>{1});
}

namespace {

// What a local match looks like ten frames after its fight start.
struct MatchStart {
    int localId = 0;
    std::map<int, int> hpById;  // the local player and the bots
    int armed = 0;
    size_t participantsSaved = 0;
    size_t botWeightCells = 0;  // the cells the bots weigh pickups and crates in
};

MatchStart StartOf(MatchManager& m) {
    MatchStart s;
    s.localId = m.LocalPlayer() ? m.LocalPlayer()->Id() : 0;
    for (const auto* p : m.PlayerEntitiesManager()->Players()) {
        if (!p || p->IsNPC()) continue;
        s.hpById[p->Id()] = p->HP();
        if (const auto* player = dynamic_cast<const Ruvo::Match::Player*>(p); player && player->Weapon()) ++s.armed;
    }
    if (MatchService::LastMatchParticipantDatas) s.participantsSaved = MatchService::LastMatchParticipantDatas->size();
    s.botWeightCells = Ruvo::Match::Bots::AIAdjacentEntitiesWeightMapper::CellCount();
    return s;
}

}  // namespace

// A phone plays several matches in one process: the second starts like the first, whatever the
// first left behind (its bots fought for its whole length).
TEST_F(LocalPlayMatchTest, ASecondLocalMatchInTheSameProcessStartsLikeTheFirst) {
    ShortMatch("battle_royale", 12);
    std::vector<MatchStart> starts;
    for (int round = 0; round < 2; ++round) {
        MatchManager* m = RunUntilFightStart("battle_royale", 10);
        ASSERT_NE(m, nullptr) << "match " << round + 1;
        rt.StepFrames(10, 1.0 / 30.0);
        starts.push_back(StartOf(*m));
        ASSERT_TRUE(rt.StepUntil([&] { return m->MatchEnded(); }, 30 * 30, 1.0 / 30.0)) << "match " << round + 1;
        ASSERT_TRUE(rt.StepUntil([] { return !LocalPlayManager::IsMatchStartingOrActive; }, 10 * 30, 1.0 / 30.0));
        rt.StepFrames(5, 1.0 / 30.0);
    }
    EXPECT_EQ(starts[0].localId, 1);
    EXPECT_EQ(starts[0].hpById.size(), 10u);
    EXPECT_EQ(starts[0].armed, 10) << "every player has the weapon of its character";
    EXPECT_EQ(starts[0].participantsSaved, 10u) << "the score screen's list is saved once all ten came";
    EXPECT_GT(starts[0].botWeightCells, 0u);
    EXPECT_EQ(starts[1].hpById, starts[0].hpById);
    EXPECT_EQ(starts[1].armed, starts[0].armed);
    EXPECT_EQ(starts[1].participantsSaved, starts[0].participantsSaved);
    EXPECT_EQ(starts[1].botWeightCells, starts[0].botWeightCells) << "the first match's pickups and crates are gone";
}

// A start while a local match is on its way or running is refused, whenever it comes; the
// first match plays on to its end and the score screen's road.
TEST_F(LocalPlayMatchTest, AStartWhileALocalMatchStartsOrRunsIsRefusedAndTheFirstPlaysOn) {
    ShortMatch("battle_royale", 12);
    for (const int framesIn : {0, 20, 300}) {
        SCOPED_TRACE(framesIn);
        auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID("battle_royale");
        if (type->MaxParticipants() != 10) type->SetMaxTeamSizeAndCount(1, 10);
        auto first = LocalPlayManager::StartLocalPlay("battle_royale", false, "blaze", "", 0.0f, std::nullopt, false);
        rt.StepFrames(framesIn, 1.0 / 30.0);
        MatchManager* before = MatchManager::Current();
        auto again = LocalPlayManager::StartLocalPlay("battle_royale", false, "blaze", "", 0.0f, std::nullopt, false);
        EXPECT_TRUE(again.IsRejected());
        EXPECT_TRUE(first.IsPending());
        EXPECT_TRUE(LocalPlayManager::IsMatchStartingOrActive);
        rt.StepFrames(2, 1.0 / 30.0);
        if (before) {
            EXPECT_EQ(MatchManager::Current(), before) << "the running match was not replaced";
        }

        ASSERT_TRUE(rt.StepUntil([] { return MatchManager::Current() && MatchManager::Current()->MatchEnded(); },
                                 40 * 30, 1.0 / 30.0));
        ASSERT_TRUE(rt.StepUntil([] { return !LocalPlayManager::IsMatchStartingOrActive; }, 10 * 30, 1.0 / 30.0));
        rt.StepFrames(5, 1.0 / 30.0);
    }
    EXPECT_EQ(log.Sink().CountContaining("Running end match flow"), 3u) << "one end for each match";
    EXPECT_EQ(log.Sink().CountContaining("another start of battle_royale is refused"), 3u);
}
