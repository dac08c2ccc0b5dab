// A dedicated server's whole match against the dev backend: the real start-up chain, server
// link and network host, real client connections on loopback; the player entities and the
// arena are doubles (their own modules are built apart).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "engine/core/FrameLoop.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "startup/ServerComposition.h"
#include "startup/StartupServerFlow.h"
#include "tests/match/core/MatchDoubles.h"
#include "tests/startup/DedicatedServerProcessFixture.h"

using Harlo::Quindle::Quindle;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchService;
using Ruvo::Testing::FakeArena;
using Ruvo::Testing::FakePlayer;

namespace {

// battle_royale, 2 humans of 6.
const char* kConfig = R"({"seed":11,"match_type":"battle_royale","player_count":2,"max_players":6,
  "players":[{"id":"acc-1","secret":"SLOT1-SECRET-XYZ","name":"Ann","team_id":0,"stars":120,"metadata":{"ruvan":"blaze"}},
             {"id":"acc-2","secret":"SLOT2-SECRET-XYZ","name":"Bob","team_id":1,"stars":80,"metadata":{"ruvan":"volt"}}]})";

// Runs a dedicated server inside the test process and replaces its neighbours through static
// hooks. TearDown must undo these, since the quit hook captures the fixture. Each client takes the
// same index in clients, clientTokens and clientDrivers.
class MatchServerTest : public Ruvo::Testing::DedicatedServerProcessFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartServerProcess());
        Ruvo::Startup::ServerComposition::RegisterServerScenes();
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return true; };
        AddScenesManager();
        InstallNeighbourDoubles();
        Ruvo::Match::BaseEndMatchFlow::QuitApplication = [this](int) {
            quitAt = Engine::Time::GameTime();
            ++quits;
        };
        rt.Step();
    }
    void TearDown() override {
        // The clients shut down while their drivers and token listeners still exist. The drivers
        // go next, as each was built on a reference to a layer; the layers stay until the fixture
        // is destroyed.
        for (auto& c : clients) c->ShutdownImmediate();
        clientDrivers.clear();
        Ruvo::Match::BaseEndMatchFlow::QuitApplication = {};
        ArenaMatchHooks::AddArena = [](int, bool) { return Engine::Promise<Engine::GameObject*>::Rejected("none"); };
        Ruvo::Match::PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity&) -> Ruvo::Match::IPlayer* {
            return nullptr;
        };
        ResetServerProcess();
    }
    // The player entities and the arena of the match, as doubles.
    void InstallNeighbourDoubles() {
        // The pointer form of any_cast gives null when UserData is empty or holds another type, so
        // an entity that is not a player's maps to null. SetUpPlayerEntities must store exactly a
        // Handle of FakePlayer for this to find it.
        Ruvo::Match::PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity& e) -> Ruvo::Match::IPlayer* {
            auto* p = std::any_cast<Engine::Handle<FakePlayer>>(&e.UserData);
            return p ? p->Get() : nullptr;
        };
        ArenaMatchHooks::GetSeedDataAndCacheIfNeeded = [] { return Engine::Promise<void>::Resolved(); };
        ArenaMatchHooks::LoadGoldenCrateSettings = [](const std::string&, bool) {
            return Engine::Promise<void>::Resolved();
        };
        ArenaMatchHooks::AddArena = [](int, bool) {
            auto* object = Engine::GameObject::Create("Arena");
            object->AddComponent<FakeArena>()->MakePoints(6);
            return Engine::Promise<Engine::GameObject*>::Resolved(object);
        };
    }
    // Needs the network layer, so the test calls it once the start-up chain has resolved, but
    // before it posts the configuration, so that the match's players pass through this callback.
    // The player points at its entity, and UserData leads PlayerOfEntity back to the player.
    void SetUpPlayerEntities() {
        auto* layer = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer();
        layer->SetEntitySetup(Ruvo::Match::Net::NetworkTemplates::Player, [this](Engine::Net::NetEntity& e) {
            auto* player = Engine::GameObject::Create("Player")->AddComponent<FakePlayer>();
            player->entity = &e;
            e.UserData = Engine::Handle<FakePlayer>(player);
            if (auto* m = MatchManager::Current())
                Ruvo::Match::Net::IPlayer(e.State()).SetId(m->PlayerEntities()->AuthorityGetNewPlayerId(*player));
            players.push_back(player);
        });
    }
    // Only starts the connection: the caller pumps frames and checks IsConnected. The returned
    // reference survives later calls, because a growing vector moves the unique_ptrs and not the
    // layers they own.
    Engine::Net::NetworkLayer& ConnectClient(const std::string& secret) {
        clients.push_back(std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared()));
        clientTokens.push_back(std::make_unique<Ruvo::Match::Net::NetworkTokenRegistrer>());
        auto& client = *clients.back();
        client.AddListener(clientTokens.back().get());
        clientDrivers.push_back(std::make_unique<Engine::Net::FrameLoopDriver>(client));
        EXPECT_TRUE(client.StartClient());
        // The test starts the server with port 0 instead of a fixed number, so the port to reach
        // is read from the server's layer.
        const int port = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->LocalPort();
        client.Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(port)},
                       std::make_shared<PlayerConnectionToken>(0, "client", secret));
        return client;
    }
    // Asks the backend anew at each call. Without a server under this id the result is a null
    // json, on which a lookup such as ["ready"] gives null, so a polling predicate simply reads
    // false.
    nlohmann::json LinkServer() {
        for (const auto& s : backend->Get("/__test/link/servers"))
            if (s["linkId"] == "match-test") return s;
        return {};
    }
    int Calls(const std::string& ep) {
        int n = 0;
        // The copy needs a name: in a loop directly over LinkServer()["calls"] the temporary could
        // be gone before the first element is read. Being const, it must already contain "calls".
        const nlohmann::json server = LinkServer();
        for (const auto& c : server["calls"])
            if (c["ep"] == ep) ++n;
        return n;
    }
    std::vector<FakePlayer*> players;
    std::vector<std::unique_ptr<Engine::Net::NetworkLayer>> clients;
    std::vector<std::unique_ptr<Ruvo::Match::Net::NetworkTokenRegistrer>> clientTokens;
    std::vector<std::unique_ptr<Engine::Net::FrameLoopDriver>> clientDrivers;
    int quits = 0;
    double quitAt = -1.0;
};

TEST_F(MatchServerTest, TwoHumansOfSixFromConfigurationToResultsAndExit) {
    CommandLineArguments args;
    args.isServer = true;
    args.port = 0;
    args.serverlinkUrl = backend->LinkUrl();
    args.serverlinkId = "match-test";
    auto flow = std::make_shared<StartupServerFlow>(args, MatchServiceHooks::LayerMaskSettingsAsset(),
                                                    StartupServerSettings{});
    std::vector<int> exitCodes;
    flow->ExitProcess = [&](int code) { exitCodes.push_back(code); };
    auto chain = flow->Execute();
    // The link connection appears while the chain runs, so the predicate hands its I/O object to
    // waitOn on the first poll that finds it.
    ASSERT_TRUE(PumpUntil([&] {
        if (!waitOn)
            if (auto* link = Quindle::ServerLink(); link && link->Connection()) waitOn = link->Connection()->Io();
        return !chain.IsPending();
    }));
    ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
    SetUpPlayerEntities();

    backend->Post("/__test/link/initialize_game", {{"config", kConfig}});
    ASSERT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
    auto* manager = MatchManager::Current();
    // 2 human slots, then 4 bots, once the backend's replies are in.
    ASSERT_TRUE(PumpUntil([&] { return manager->AuthorityMatchPlayerManager->GetAll().size() == 6u; }));
    // A snapshot: its connection counts do not follow later changes and are read again into
    // afterConnect. Its account ids and player pointers serve until the end.
    const auto slots = manager->AuthorityMatchPlayerManager->GetAll();
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0].AccountId, "acc-1");
    EXPECT_EQ(slots[1].AccountId, "acc-2");
    for (size_t i = 2; i < 6; ++i) EXPECT_FALSE(slots[i].IsHumanPlayer);
    // "game_ready" once the arena is set up.
    ASSERT_TRUE(PumpUntil([&] { return LinkServer()["ready"] == true; }));

    // Slot 1's secret is accepted, a wrong one refused with no change.
    auto& wrong = ConnectClient("NOT-A-SLOT-SECRET");
    // The wrong secret goes first, so the refused attempt has had a head start when slot 1 is
    // connected; 5 frames of 0.05 s then add 0.25 s.
    auto& slot1 = ConnectClient("SLOT1-SECRET-XYZ");
    ASSERT_TRUE(PumpUntil([&] { return slot1.IsConnected(); }, 10.0));
    rt.StepFrames(5, 0.05);
    EXPECT_FALSE(wrong.IsConnected());
    const auto afterConnect = manager->AuthorityMatchPlayerManager->GetAll();
    // A human's slot is played by a bot until its secret arrives: Ann's has turned human, while
    // Bob's is untouched and still a bot.
    EXPECT_EQ(afterConnect[0].ConnectionAssignments, 1);
    EXPECT_FALSE(afterConnect[0].PlayerInstance->IsBot());
    EXPECT_EQ(afterConnect[1].ConnectionAssignments, 0);
    EXPECT_TRUE(afterConnect[1].PlayerInstance->IsBot());

    // Bob never comes: the whole 20 s budget, 1 s more, then a 5 s countdown.
    const double waitBegan = Engine::Time::GameTime();
    ASSERT_TRUE(PumpUntil([&] { return !manager->AuthorityWaitingForPlayersToJoin; }, 30.0));
    // Accepts 18.5 to 21.5 s, because waitBegan is read here in the test, after the connection
    // steps, and not taken from the server's own start of the wait.
    EXPECT_NEAR(Engine::Time::GameTime() - waitBegan, 20.0, 1.5);
    ASSERT_TRUE(PumpUntil([&] { return manager->AuthorityMatchInitStartTime.has_value(); }));
    const double announced = Engine::Time::GameTime();
    ASSERT_TRUE(PumpUntil([&] { return manager->MatchFightingEnabled; }));
    EXPECT_NEAR(Engine::Time::GameTime() - announced, 5.0, 0.2);

    // Fight: everybody but the first bot dies; the battle royale ends by its rule.
    FakePlayer* survivor = dynamic_cast<FakePlayer*>(slots[2].PlayerInstance);
    // Deaths follow slot order, and each rank is the number of players alive just before the
    // death: slot 0 gets 6, slot 1 gets 5, and the survivor is left with 1.
    for (const auto& slot : slots) {
        if (slot.PlayerInstance == survivor) continue;
        auto* p = dynamic_cast<FakePlayer*>(slot.PlayerInstance);
        // Cleared before the report, so that whatever the manager asks of the player during the
        // call finds it dead.
        p->alive = false;
        manager->PlayerEntitiesManager()->AuthorityPlayerDied(*p, survivor);
    }
    ASSERT_TRUE(PumpUntil([&] { return manager->MatchEnded(); }));
    const double ended = Engine::Time::GameTime();
    EXPECT_EQ(manager->AuthorityMatchPlayerManager->GetDataOfPlayer(survivor).Rank, 1);

    // Results: each human alone at its death, then the rest at the end; per human one result
    // application and one skill-point update.
    ASSERT_TRUE(PumpUntil([&] {
        return LinkServer()["results"].size() >= 3 && Calls("apply_player_match_results") >= 2 &&
               Calls("modify_skill_points") >= 2;
    })) << LinkServer().dump();
    // The wait above also accepts more than the expected counts, so these frames let a surplus
    // submission arrive before the exact checks.
    rt.StepFrames(5, 0.05);
    const auto server = LinkServer();
    EXPECT_EQ(server["results"].size(), 3u);
    EXPECT_EQ(Calls("apply_player_match_results"), 2);
    EXPECT_EQ(Calls("modify_skill_points"), 2);
    // Bots ranked at their death are not submitted; the humans and the survivor are.
    std::map<std::string, int> ranks;
    for (const auto& results : server["results"])
        for (const auto& r : results["PlayerResults"]) ranks[r["AccountId"]] = r["Rank"];
    // Comparing the whole map also proves that the three bots that died appear in no submission.
    EXPECT_EQ(ranks, (std::map<std::string, int>{{"acc-1", 6}, {"acc-2", 5}, {slots[2].AccountId, 1}}));

    // The process ends 20 s after the end.
    ASSERT_TRUE(PumpUntil([&] { return quits > 0; }, 40.0));
    EXPECT_NEAR(quitAt - ended, 20.0, 0.2);
    // The match's end goes through QuitApplication alone; the start-up flow's own exit is not
    // used.
    EXPECT_TRUE(exitCodes.empty());
    // Both secrets reached the server in the configuration, and Ann's also in her connection
    // token, so either path could have logged them.
    EXPECT_FALSE(log.Contains("SLOT1-SECRET-XYZ"));
    EXPECT_FALSE(log.Contains("SLOT2-SECRET-XYZ"));
    EXPECT_FALSE(log.Contains("The authority match flow is not built"));
}

}  // namespace
