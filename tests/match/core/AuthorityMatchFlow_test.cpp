// The dedicated server's match from the configuration to the end, on a manual clock: slots,
// waiting for players, the secret checks, the countdown, deaths, the end flows and the quit.
#include "match/core/AuthorityMatchFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/TimeHold.h"
#include "match/core/MatchClock.h"
#include "match/core/PlayerFlows.h"
#include "match/core/processors/RoyaleProcessors.h"
#include "match/core/processors/TeamObjectiveProcessors.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "tests/match/core/AuthorityMatchFixture.h"

using namespace Ruvo::Match;
using Ruvo::Testing::AuthorityMatchFixture;
using Ruvo::Testing::FakePlayer;

namespace {

// Counts what the match manager sends a ready client of the arena's state.
class CountingPickups : public Engine::Component, public IPickupsManager {
public:
    static inline std::map<uint32_t, int> layoutsSent;
    static inline int generated = 0;
    void AuthoritySendLayoutToPlayer(Engine::Net::Connection& c) override { ++layoutsSent[c.Id()]; }
    void AuthorityGeneratePickups() override { ++generated; }
    void CollectAllCurrencyPickupsByPlayer(IPlayer*) override {}
    static inline std::vector<glm::vec3> created;
    void AuthorityCreateMultiplePickups(int, int, const glm::vec3& at, int) override { created.push_back(at); }
};

class AuthorityMatchFlowTest : public AuthorityMatchFixture {
protected:
    void SetUp() override {
        AuthorityMatchFixture::SetUp();
        CountingPickups::layoutsSent.clear();
        CountingPickups::generated = 0;
        CountingPickups::created.clear();
        if (!Engine::SceneManager::HasTemplate("PickupsManager"))
            Engine::SceneManager::RegisterTemplate(
                "PickupsManager", [](Engine::GameObject& o) { o.AddComponent<CountingPickups>(); });
    }
    // Steps whole seconds until fighting is on (at most `seconds`).
    bool StepUntilFighting(int seconds) {
        return rt.StepUntil([] { return Manager()->MatchFightingEnabled; }, seconds * 10, 0.1);
    }
    void Kill(const std::string& accountId, IPlayer* killer = nullptr) {
        FakePlayer* p = PlayerOf(accountId);
        p->alive = false;
        Manager()->PlayerEntitiesManager()->AuthorityPlayerDied(*p, killer);
    }
    std::string BotAccount(int index) { return Register().GetItemAt(index).AccountId; }
};

TEST_F(AuthorityMatchFlowTest, TwoHumansOfSixGetTheFirstSlotsThenFourBotsUnderBotBrains) {
    StartMatch(Config("battle_royale", 2, 6));
    const auto all = Register().GetAll();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].AccountId, "account0");
    EXPECT_EQ(all[1].AccountId, "account1");
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].IsHumanPlayer, i < 2) << i;
        EXPECT_EQ(all[i].PlayerInstance->Id(), static_cast<int>(i) + 1);
        EXPECT_TRUE(all[i].PlayerInstance->IsBot()) << "every slot starts under a bot brain";
        // Solo match: each regular player its own team from 1.
        EXPECT_EQ(all[i].TeamId, static_cast<int>(i) + 1);
        if (i >= 2) {
            EXPECT_EQ(all[i].AccountId.rfind("BOT:", 0), 0u);
            EXPECT_EQ(all[i].ConnectionStatus, ConnectionStatus::READY);
            EXPECT_TRUE(all[i].MatchSecret.empty()) << "a bot's secret never reaches the register";
        }
    }
    EXPECT_NE(all[2].AccountId, all[3].AccountId);
    // Every configured secret stays out of the log.
    EXPECT_FALSE(log.Contains("secret0"));
    EXPECT_FALSE(log.Contains("secret1"));
}

TEST_F(AuthorityMatchFlowTest, WaitsTheWholeBudgetForAMissingHumanThenOneSecondAndAFiveSecondCountdown) {
    StartMatch(Config("battle_royale", 2, 6));
    auto c = MakeConnection(11, "secret0");
    Connect(*c);
    Ready(*c);
    // The second human never comes: 20 one-second ticks, one warning.
    int frames = 0;
    while (Manager()->AuthorityWaitingForPlayersToJoin && frames < 300) {
        rt.Step(0.1);
        ++frames;
    }
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 215);
    EXPECT_EQ(log.Sink().CountContaining("Timed out waiting for all players - starting game anyway..."), 1u);
    // 1 s pause, then the announced start lies 5 s ahead.
    EXPECT_FALSE(Manager()->AuthorityMatchInitStartTime.has_value());
    int pause = 0;
    while (!Manager()->AuthorityMatchInitStartTime && pause < 30) {
        rt.Step(0.1);
        ++pause;
    }
    EXPECT_GE(pause, 10);
    EXPECT_LE(pause, 12);
    ASSERT_TRUE(Manager()->AuthorityMatchInitStartTime.has_value());
    EXPECT_NEAR(Manager()->AuthorityMatchFightingStartTime - *Manager()->AuthorityMatchInitStartTime, 5.0f, 1e-3f);
    int countdown = 0;
    while (!Manager()->MatchFightingEnabled && countdown < 80) {
        rt.Step(0.1);
        ++countdown;
    }
    EXPECT_GE(countdown, 50);
    EXPECT_LE(countdown, 52);
    EXPECT_TRUE(Manager()->MatchFightingEnabled);
    EXPECT_EQ(CountingPickups::generated, 1);
}

TEST_F(AuthorityMatchFlowTest, EveryHumanReadyEndsTheWaitAtTheNextTick) {
    StartMatch(Config("battle_royale", 2, 6));
    auto a = MakeConnection(11, "secret0"), b = MakeConnection(12, "secret1");
    Connect(*a);
    Connect(*b);
    Ready(*a);
    Ready(*b);
    rt.StepFrames(12, 0.1);
    EXPECT_FALSE(Manager()->AuthorityWaitingForPlayersToJoin);
    EXPECT_EQ(log.Sink().CountContaining("Timed out waiting for all players"), 0u);
}

TEST_F(AuthorityMatchFlowTest, AWrongSecretIsRefusedWithNoChangeAndTheRightOneTakesItsSlot) {
    StartMatch(Config("battle_royale", 2, 6));
    const auto before = Register().GetAll();
    auto wrong = MakeConnection(21, "not-a-secret");
    Connect(*wrong);
    EXPECT_EQ(owner.closed, (std::vector<uint32_t>{21}));
    const auto after = Register().GetAll();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].ConnectionId, before[i].ConnectionId);
        EXPECT_EQ(after[i].ConnectionStatus, before[i].ConnectionStatus);
    }
    EXPECT_FALSE(log.Contains("not-a-secret"));

    auto right = MakeConnection(22, "secret0");
    Connect(*right);
    const MatchPlayerData slot = Register().GetDataOfAccountId("account0");
    EXPECT_EQ(slot.ConnectionId, 22u);
    EXPECT_EQ(slot.ConnectionAssignments, 1);
    EXPECT_EQ(slot.ConnectionStatus, ConnectionStatus::CONNECTING);
    EXPECT_FALSE(slot.PlayerInstance->IsBot());
    EXPECT_EQ(slot.PlayerInstance->Entity()->Controller(), right.get());
}

TEST_F(AuthorityMatchFlowTest, ASecondConnectionWithTheSameSecretClosesTheOlderAndOnlyTheCurrentDropCounts) {
    StartMatch(Config("battle_royale", 2, 6));
    auto first = MakeConnection(31, "secret0"), second = MakeConnection(32, "secret0");
    Connect(*first);
    Connect(*second);
    EXPECT_EQ(owner.closed, (std::vector<uint32_t>{31}));
    EXPECT_EQ(Register().GetDataOfAccountId("account0").ConnectionId, 32u);
    FakePlayer* player = PlayerOf("account0");
    // The older connection's drop leaves the slot to the newer one.
    Drop(*first);
    EXPECT_FALSE(player->IsBot());
    // The current connection's drop hands the entity back to the bot brain.
    Drop(*second);
    EXPECT_TRUE(player->IsBot());
    EXPECT_FALSE(player->controls);
}

TEST_F(AuthorityMatchFlowTest, RepeatedReadyOrConnectedEventsSendNothingAgainAndKeepReady) {
    StartMatch(Config("battle_royale", 2, 6));
    auto c = MakeConnection(41, "secret0");
    Connect(*c);
    Ready(*c);
    Ready(*c);
    Manager()->AuthorityPlayerConnected(*c);
    EXPECT_EQ(CountingPickups::layoutsSent[41], 1);
    EXPECT_EQ(Register().GetDataOfAccountId("account0").ConnectionStatus, ConnectionStatus::READY);
}

TEST_F(AuthorityMatchFlowTest, ASoloMatchOfFourRanksDeathsFourThreeTwoAndTheSurvivorFirst) {
    StartMatch(Config("battle_royale", 1, 4));
    ASSERT_TRUE(StepUntilFighting(40));
    const std::string a = "account0", b = BotAccount(1), c = BotAccount(2), d = BotAccount(3);
    Kill(c, PlayerOf(a));
    Kill(b, PlayerOf(a));
    EXPECT_EQ(Register().GetDataOfAccountId(c).Rank, 4);
    EXPECT_EQ(Register().GetDataOfAccountId(b).Rank, 3);
    Kill(a);
    EXPECT_EQ(Register().GetDataOfAccountId(a).Rank, 2);
    EXPECT_EQ(Register().GetDataOfAccountId(a).Kills, 2);
    // The human was submitted alone at its death (no server link here: reported, not sent).
    EXPECT_TRUE(log.Contains("Not connected to serverlink. Is this a debug server? will not submit results"));
    // One left: the battle royale's winner collects for 2 s, then the end flow ranks it first.
    rt.StepFrames(25, 0.1);
    EXPECT_TRUE(Manager()->MatchEnded());
    EXPECT_EQ(Register().GetDataOfAccountId(d).Rank, 1);
    EXPECT_TRUE(log.Contains("Running end match flow, reason: Ending match because only one player was left."));
    // The process ends 20 s after the end, not sooner.
    rt.StepFrames(195, 0.1);
    EXPECT_EQ(quits, 0);
    rt.StepFrames(10, 0.1);
    EXPECT_EQ(quits, 1);
}

TEST_F(AuthorityMatchFlowTest, TheRoyaleEndRanksSurvivorsByKillsThenHitPointsAndASecondEndIsRefused) {
    StartMatch(Config("battle_royale", 2, 2));
    ASSERT_TRUE(StepUntilFighting(40));
    FakePlayer *a = PlayerOf("account0"), *b = PlayerOf("account1");
    Register().RegisterKill(a);
    Register().RegisterKill(a);
    Register().RegisterKill(b);
    a->hp = 50;
    b->hp = 3000;
    Manager()->Processor()->FailsafeTimeout();
    EXPECT_EQ(Register().GetDataOfAccountId("account0").Rank, 1);  // 20050
    EXPECT_EQ(Register().GetDataOfAccountId("account1").Rank, 2);  // 13000
    Manager()->Processor()->FailsafeTimeout();
    EXPECT_TRUE(log.Contains("AuthorityEndMatch was already called"));
    EXPECT_FALSE(a->IsBot());
}

TEST_F(AuthorityMatchFlowTest, EachEliminatedTeamGetsItsOwnRank) {
    // The teams still alive after a death, and the rank of the team that just lost its last member.
    const std::pair<int, int> cases[] = {{3, 4}, {2, 3}, {1, 2}, {0, 1}};
    for (const auto& [alive, rank] : cases) EXPECT_EQ(AuthorityPlayerDiedFlow::EliminatedTeamRank(alive), rank);

    StartMatch(Config("grab_time", 2, 4));
    ASSERT_TRUE(StepUntilFighting(40));
    // Team ids come from the configuration for humans (0 and 1), the smaller team for bots.
    std::map<int, std::vector<std::string>> byTeam;
    for (const auto& r : Register().GetAll()) byTeam[r.TeamId].push_back(r.AccountId);
    ASSERT_EQ(byTeam.size(), 2u);
    for (const std::string& id : byTeam[1]) {
        if (id != byTeam[1].back()) {
            Kill(id);
            EXPECT_EQ(Register().GetDataOfAccountId(id).Rank, -1) << "a teammate still lives";
        }
    }
    Kill(byTeam[1].back());
    for (const std::string& id : byTeam[1]) EXPECT_EQ(Register().GetDataOfAccountId(id).Rank, 2);
}

TEST_F(AuthorityMatchFlowTest, BackendWaitsHaveDeadlinesAndTheMatchGoesOn) {
    // Arena skin seeds and golden crates that never answer, rewards without a link.
    ArenaMatchHooks::GetSeedDataAndCacheIfNeeded = [] { return Engine::Promise<void>(); };
    ArenaMatchHooks::LoadGoldenCrateSettings = [](const std::string&, bool) { return Engine::Promise<void>(); };
    MatchService::SetMatchConfigurationString(Config("battle_royale", 1, 2));
    Engine::SceneManager::LoadSceneAsync(MatchScene::SceneName, Engine::LoadSceneMode::Single);
    EXPECT_TRUE(rt.StepUntil([] { return Manager() && Manager()->DidAuthorityFlowStart; }, 200, 0.1));
    EXPECT_TRUE(log.Contains("arena skin seeds did not arrive in time; using seed 0"));
    EXPECT_TRUE(log.Contains("the rewards configuration of battle_royale failed: no server link (request 1)"));
    EXPECT_TRUE(StepUntilFighting(60));
    EXPECT_TRUE(log.Contains("Golden crate settings did not arrive in time"));
}

// The arena and the players are made while the golden-crate settings are out, and the match's
// time stands until they come: the frames of a backend wait follow real I/O, and a match
// ticking through them would play one seed differently from run to run. The arena is handed
// over (its crates made, the server ready for connections) only with the settings in. The
// rewards configuration, asked for beside them, is not waited for at all and is taken when it
// comes.
TEST_F(AuthorityMatchFlowTest, TheMatchIsMadeWhileTheGoldenCrateSettingsAreOutAndItsTimeStandsUntilTheyCome) {
    Engine::Promise<void> crates;
    ArenaMatchHooks::LoadGoldenCrateSettings = [crates](const std::string&, bool) { return crates; };
    Engine::Promise<MatchRewardsConfigurationResponse> rewards;
    int rewardRequests = 0;
    MatchUtils::RewardsRequestRouteForTesting = [&](const std::string&, const MatchRewardsConfigurationRequest&) {
        ++rewardRequests;
        return rewards;
    };
    MatchService::SetMatchConfigurationString(Config("battle_royale", 0, 4));
    Engine::SceneManager::LoadSceneAsync(MatchScene::SceneName, Engine::LoadSceneMode::Single);
    ASSERT_TRUE(rt.StepUntil([] { return Manager() && Manager()->DidAuthorityFlowStart; }, 200, 0.1));
    EXPECT_EQ(Register().GetAll().size(), 4u);
    EXPECT_NE(arena, nullptr);
    rt.StepFrames(20, 0.1);
    EXPECT_EQ(rewardRequests, 1);
    EXPECT_TRUE(Engine::TimeHold::AnyHeld());
    EXPECT_EQ(MatchClock::Now(), 0.0);
    EXPECT_FALSE(MatchService::AreProcessorAndArenaReady());
    crates.Resolve();
    rt.Step(0.1);
    EXPECT_TRUE(MatchService::AreProcessorAndArenaReady());
    EXPECT_FALSE(Engine::TimeHold::AnyHeld());
    rt.Step(0.1);
    EXPECT_EQ(MatchClock::Now(), 0.1);
    EXPECT_TRUE(StepUntilFighting(40));
    EXPECT_FALSE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", false));
    MatchRewardsConfigurationResponse reply;
    reply.solo_xp_for_participation = 7;
    rewards.Resolve(reply);
    EXPECT_TRUE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", false));
}

TEST_F(AuthorityMatchFlowTest, ElapsedMatchTimeStartsWithTheAnnouncementNotWithTheHost) {
    rt.StepFrames(100, 1.0);  // the host ran long before the configuration came
    StartMatch(Config("battle_royale", 1, 2));
    EXPECT_EQ(Manager()->ElapsedTimeInMatch(), 0.0f);
    ASSERT_TRUE(StepUntilFighting(40));
    EXPECT_NEAR(Manager()->ElapsedTimeInMatch(), 5.0f, 0.2f);
}

}  // namespace

namespace {

TEST_F(AuthorityMatchFlowTest, ASubmissionThatCannotBeSentIsReportedAsAFailure) {
    StartMatch(Config("battle_royale", 1, 2));
    const auto submission = MatchUtils::SubmitPlayerMatchResults("battle_royale", Register().GetAll());
    EXPECT_FALSE(submission.Sent);
    EXPECT_EQ(submission.Failure, "no server link");
    EXPECT_EQ(submission.Results.PlayerResults.size(), 2u);
    EXPECT_TRUE(log.Contains("Error during submitting results: Player has no rank set: account0"));
    EXPECT_FALSE(log.Contains("Going to submit match results") && !log.Contains("will not submit results"));
}

TEST_F(AuthorityMatchFlowTest, TheTwoTeamEndRanksTheWinnersFirstAndNoWinnerKeepsRegisterOrder) {
    // (winning team, rank of team 0, rank of team 1)
    const std::tuple<int, int, int> cases[] = {{1, 2, 1}, {0, 1, 2}, {-1, 1, 2}};
    for (const auto& [winner, rank0, rank1] : cases) {
        SCOPED_TRACE(winner);
        if (Manager()) Engine::SceneManager::UnloadSceneAsync(MatchScene::SceneName);
        rt.StepFrames(2);
        StartMatch(Config("grab_time", 2, 4));
        ASSERT_TRUE(StepUntilFighting(40));
        BaseEndRespawnTwoTeamMatchFlow flow("test", winner);
        flow.SetRanksByTeamForAllLivingPlayersAndSubmitResults();
        for (const auto& r : Register().GetAll()) EXPECT_EQ(r.Rank, r.TeamId == 0 ? rank0 : rank1) << r.AccountId;
        EXPECT_EQ(flow.WinningTeamId(), winner);
    }
}

TEST_F(AuthorityMatchFlowTest, TimeRunningOutWithOnePlayerLeftEndsByEachProcessorsOrderOfTests) {
    // battle royale tests the players first, coin rush the time first.
    const std::pair<const char*, const char*> cases[] = {
        {"battle_royale", "Ending match because only one player was left."},
        {"coin_rush", "Ending match because of match timeout."},
    };
    for (const auto& [matchType, reason] : cases) {
        SCOPED_TRACE(matchType);
        if (Manager()) Engine::SceneManager::UnloadSceneAsync(MatchScene::SceneName);
        rt.StepFrames(2);
        StartMatch(Config(matchType, 1, 2));
        auto* royale = dynamic_cast<BattleRoyaleMatchTypeProcessor*>(Manager()->Processor());
        ASSERT_NE(royale, nullptr);
        royale->SetMatchMaxTime(3);
        ASSERT_TRUE(StepUntilFighting(40));
        EXPECT_FLOAT_EQ(royale->RemainingMatchTime(), 3.0f);
        // One player dies in the frame the time runs out.
        rt.StepFrames(29, 0.1);
        EXPECT_FALSE(Manager()->MatchEnded());
        FakePlayer* bot = dynamic_cast<FakePlayer*>(Register().GetItemAt(1).PlayerInstance);
        bot->alive = false;
        Register().MarkAsKilled(bot);
        rt.StepFrames(3, 0.1);
        rt.StepFrames(25, 0.1);
        EXPECT_TRUE(Manager()->MatchEnded());
        EXPECT_TRUE(log.Contains(std::string("Running end match flow, reason: ") + reason));
    }
}

// A destroyed buff wall's super-shot chargers land next to it (their distance was once drawn
// over the whole float range and put them anywhere).
TEST_F(AuthorityMatchFlowTest, BuffWallChargersLandNextToTheWall) {
    StartMatch(Config("base_busters", 0, 4));
    auto* processor = dynamic_cast<BaseBustersMatchTypeProcessor*>(Manager()->Processor());
    ASSERT_NE(processor, nullptr);
    const glm::vec3 wall(10.0f, 0.0f, -5.0f);
    for (int wallsDestroyed = 0; wallsDestroyed < 20; ++wallsDestroyed) processor->CreateSupershotChargerPickup(wall);
    ASSERT_FALSE(CountingPickups::created.empty());
    for (const glm::vec3& at : CountingPickups::created) {
        const float distance = std::hypot(at.x - wall.x, at.z - wall.z);
        EXPECT_GE(distance, 0.1f - 1e-4f);
        EXPECT_LE(distance, 0.5f + 1e-4f);
        EXPECT_EQ(at.y, wall.y);
    }
}

}  // namespace
