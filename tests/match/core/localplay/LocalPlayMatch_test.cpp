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
