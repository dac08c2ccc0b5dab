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
#include "tests/match/core/ClientMatchFixture.h"

namespace {

using Ruvo::Match::LocalPlayManager;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchService;

class LocalPlayMatchTest : public Ruvo::Testing::ClientMatchFixture {
protected:
    // The backend's tables from the dev backend's files ("from <table>", filters ignored).
    static void TablesFromFiles() {
        Ruvo::Data::BackendTables::SetRouteForTesting([](const std::string& query, Ruvo::Data::BackendFetch) {
            std::string table = query.substr(5);
            table = table.substr(0, table.find(' '));
            Ruvo::Data::BackendTableReply reply;
            for (const char* dir : {"/devbackend/fixtures/tables/", "/devbackend/tables/"}) {
                std::ifstream in(std::string(RUVO_SOURCE_DIR) + dir + table + ".json");
                if (!in) continue;
                const auto rows = nlohmann::json::parse(in);
                reply.items = rows.get<std::vector<nlohmann::json>>();
                reply.count = static_cast<int>(rows.size());
                break;
            }
            return Engine::Promise<Ruvo::Data::BackendTableReply>::Resolved(reply);
        });
    }
    void SetUp() override {
        TablesFromFiles();
        Ruvo::Data::BackendRuvanDataStore::LoadData().Done();
        Ruvo::Data::BackendAttacksDataStore::LoadData().Done();
        rt.Step();
        if (auto* data = Ruvo::Data::GameData::Instance()) data->AddAttacksDataToRuvans();
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchComposition::Install();
        AccountHooks::AccountName = [] { return std::string("Tester"); };
        ::Bootstrap::LocalPlayServerPort = 20000 + static_cast<int>(::getpid() % 20000);
        network = Ruvo::Match::Networking::MatchNetworkService::CreateNew();
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        rt.Step();
    }
    void TearDown() override {
        ::Bootstrap::LocalPlayServerPort = 0;
        Ruvo::Data::BackendTables::SetRouteForTesting(nullptr);
        Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
        Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
    }

    // The phone's rows with `matchType` lasting `seconds`.
    static void ShortMatch(const std::string& matchType, int seconds) {
        auto rows = Ruvo::Match::MatchSettings::BuiltInRows();
        for (auto& row : rows)
            if (row.match_type == matchType) row.max_match_time = seconds;
        Ruvo::Match::MatchSettingsStore::SetData(rows);
    }
    MatchManager* RunUntilFightStart(const std::string& matchType, int slots) {
        // The slots as the login reply gives them to the match type.
        auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID(matchType);
        if (type->MaxParticipants() != slots) type->SetMaxTeamSizeAndCount(1, slots);
        LocalPlayManager::StartLocalPlay(matchType, false, "blaze", "", 0.0f, std::nullopt, false);
        const bool started = rt.StepUntil(
            [] {
                auto* m = MatchManager::Current();
                return m && m->ClientGameStartData && m->ClientServerTime() >= m->ClientGameStartData->GameStartTime;
            },
            30 * 30, 1.0 / 30.0);
        EXPECT_TRUE(started) << "the local match never reached its start";
        return started ? MatchManager::Current() : nullptr;
    }

    Ruvo::Match::Networking::MatchNetworkService* network = nullptr;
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
