// The dedicated server's start-up chain in this process against the dev backend (its game
// tables), over the real server link and the real network host.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/game/ProcessRole.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/core/config/BotSettingsManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/config/AbstractMatchConfig.h"
#include "match/core/data/GameData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "startup/ServerComposition.h"
#include "startup/StartupServerFlow.h"
#include "tests/startup/DedicatedServerProcessFixture.h"

using Harlo::Quindle::Quindle;
using Ruvo::Match::MatchService;

namespace {

// A single player in a match type that the game data knows. The player's secret is a marker text
// that tests later look for in the log.
const char* kConfig = R"({"match_type":"battle_royale","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"TOPSECRET-1","name":"Ann","metadata":{"ruvan":"blaze"}}]})";

// Runs the real chain in the test's process. A test builds a flow with MakeFlow, starts it with
// Execute and pumps frames with RunChain until the promise settles. It then compares three
// records: the log, the exit codes asked for, and the events the backend received over the link.
// Whatever should go wrong has to be arranged before Execute.
class StartupServerFlowTest : public Ruvo::Testing::DedicatedServerProcessFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a helper returns only from that helper. The wrapper stops SetUp
        // as well, so it does not go on without a backend.
        ASSERT_NO_FATAL_FAILURE(StartServerProcess());
        Ruvo::Startup::ServerComposition::RegisterServerScenes();
        // Replaces a process-wide hook; ResetServerProcess sets it back to answering false.
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return true; };
        AddScenesManager();
        // Lets the scenes manager start before a chain loads scenes through it.
        rt.Step();
    }
    void TearDown() override { ResetServerProcess(); }

    // A chain on the dev backend's link; `exitCodes` records what it asks the process to do.
    std::shared_ptr<StartupServerFlow> MakeFlow(CommandLineArguments args = {}, bool withLink = true) {
        args.isServer = true;
        // Without the link the given arguments stay as they are, so a test can pass an address of
        // its own or none.
        if (withLink) {
            args.serverlinkUrl = backend->LinkUrl();
            args.serverlinkId = "startup-test";
        }
        StartupServerSettings settings;
        auto flow = std::make_shared<StartupServerFlow>(args, MatchServiceHooks::LayerMaskSettingsAsset(),
                                                        settings);
        // Replaces the step that would end the process, so a failing chain leaves a code here and
        // the test goes on. The list belongs to the fixture, so the flow must not fail after the
        // fixture is gone.
        flow->ExitProcess = [this](int code) { exitCodes.push_back(code); };
        return flow;
    }
    // Steps frames until the chain settles, waiting on the link's socket once there is one.
    bool RunChain(Engine::Promise<void>& chain) {
        // Returns true for a rejected chain as well as a resolved one; the caller has to assert
        // which of them it expects. False means that the time ran out.
        return Run([&] { return !chain.IsPending(); });
    }
    bool Run(const std::function<bool()>& done, double limitSeconds = 20.0) {
        return PumpUntil(
            [&] {
                // The link comes into being in the middle of the chain, so it is looked for on
                // each poll until its connection exists, and then no more.
                if (!waitOn)
                    if (auto* link = Quindle::ServerLink(); link && link->Connection()) waitOn = link->Connection()->Io();
                return done();
            },
            limitSeconds);
    }
    // Turns what the backend received into plain strings in order of arrival. Queries carry their
    // text and status lines their message, as in "gql from npcs_data"; other events, such as
    // "auth" or "available", are the bare name. Each call asks the backend again, so polling it
    // sees new events.
    std::vector<std::string> LinkEvents() {
        std::vector<std::string> events;
        for (const auto& entry : backend->Get("/__test/received", {{"server", "link"}, {"kind", "event"}})) {
            std::string name = entry["event"];
            if (name == "gql") name += " " + DecodePayload(entry["args"][0])["q"].get<std::string>();
            if (name == "server_status") name += " " + DecodePayload(entry["args"][0])["text"].get<std::string>();
            events.push_back(name);
        }
        return events;
    }
    // The configuration travels through the backend and over the link, so it has not arrived when
    // this returns. Tests pump until a log line shows its effect.
    void SendConfiguration(const std::string& config) {
        backend->Post("/__test/link/initialize_game", {{"config", config}});
    }
    bool LogHas(const std::string& text) { return log.Contains(text); }

    std::vector<int> exitCodes;
};

}  // namespace

TEST_F(StartupServerFlowTest, TheChainLoadsInOrderReportsAvailableAndStartsTheMatch0_1sAfterTheConfiguration) {
    CommandLineArguments args;
    // Port 0 lets the system choose a free port, so the test does not depend on a certain one
    // being unused.
    args.port = 0;
    args.fpsLimit = 60;
    auto flow = MakeFlow(args);
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
    EXPECT_TRUE(flow->ReportedAvailable());
    EXPECT_TRUE(exitCodes.empty());
    // The match scene comes with the network host: its manager gets the arena skins (their
    // query is the arena world's, not composed here) and then waits for the configuration,
    // beside the chain's last loads.
    const std::vector<std::string> ahead = {"server_status Getting arena skin day-of-week seeds...",
                                            "server_status Initializing match, waiting for configuration..."};
    auto isAhead = [&](const std::string& e) { return std::find(ahead.begin(), ahead.end(), e) != ahead.end(); };
    // 14 is the full count: 7 queries and authentication in sequence, 3 parallel loads, the
    // available event with its status line, and the 2 lines of the match scene. The chain may
    // settle before the backend has received the last of them, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return LinkEvents().size() >= 14; }));
    std::vector<std::string> events, aheadSeen;
    // The match scene's lines may fall anywhere between the chain's own, so the two streams are
    // separated. Each keeps its inner order and can be compared exactly.
    for (const std::string& e : LinkEvents()) (isAhead(e) ? aheadSeen : events).push_back(e);
    EXPECT_EQ(aheadSeen, ahead);
    const std::vector<std::string> sequential = {"auth",
                                                 "gql one from server_bot_difficulty_settings",
                                                 "gql from ruvans_data",
                                                 "gql from npcs_data",
                                                 "gql from attacks_data",
                                                 "gql from ruvan_level_economy",
                                                 "gql pairing_skill_settings"};
    // Stops here if events are missing, because the iterator ranges below reach past the
    // sequential part.
    ASSERT_GE(events.size(), sequential.size() + 5);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + sequential.size()), sequential);
    // The parallel loads of the start of the server, in any order (the models table is built in
    // on the dedicated server and sends nothing).
    std::vector<std::string> parallel(events.begin() + sequential.size(), events.begin() + sequential.size() + 3);
    std::sort(parallel.begin(), parallel.end());
    EXPECT_EQ(parallel, (std::vector<std::string>{"gql from authority_ruvan_skins_data", "gql from ruvan_skins",
                                                  "gql from solo_match_player_currency_drops_when_killed"}));
    EXPECT_EQ(events[sequential.size() + 3], "available");
    EXPECT_EQ(events[sequential.size() + 4], "server_status Process startup complete");
    // Together with the checks above this leaves no room for an extra event, such as a query sent
    // twice.
    EXPECT_EQ(events.size(), sequential.size() + 5);

    // What the loads kept.
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(Engine::Application::VSyncCount(), 0);
    ASSERT_TRUE(Ruvo::Match::Bots::BotSettingsManager::DifficultySettings.has_value());
    EXPECT_EQ(Ruvo::Match::Bots::BotSettingsManager::DifficultySettings->stars_cap, 2000);
    EXPECT_EQ(Ruvo::Match::Bots::AuthorityPairingSkillSettings::MaxSkillPoints, 1000);
    EXPECT_EQ(Ruvo::Account::RuvanLevelEconomyStore::MaxRuvanLevel(), 10);
    EXPECT_EQ(Ruvo::Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(3).power_required, 50);
    EXPECT_EQ(Ruvo::Account::GQLModelsHelper::RoyaleKillRewards.size(), 4u);
    EXPECT_EQ(Ruvo::Match::MatchUtils::AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled("battle_royale", 2, true), 20);
    EXPECT_EQ(Ruvo::Account::RuvanSkinsManager::AuthoritySkinIdsByRuvanId["blaze"],
              (std::vector<std::string>{"blaze_ember", "blaze_solar"}));
    EXPECT_FLOAT_EQ(Ruvo::Account::RuvanSkinsManager::AuthoritySettings.bot_skin_chance, 0.35f);
    auto* gameData = Ruvo::Data::GameData::Instance();
    ASSERT_NE(gameData, nullptr);
    EXPECT_NE(gameData->GetRuvanById("volt"), nullptr);
    EXPECT_NE(gameData->FindMatchType("battle_royale"), nullptr);
    // The host has to be running already, before any configuration has come.
    auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->Layer(), nullptr);
    EXPECT_TRUE(service->Layer()->IsRunning());
    EXPECT_EQ(service->PackageState(), Ruvo::Match::Networking::NetworkStateType::Started);

    // The configuration goes to the match service at once and the waiting manager takes it;
    // the server launch routine starts 0.1 s later and loads no second match scene.
    SendConfiguration(kConfig);
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Setting match configuration: "); }));
    // Read when the log line is first seen and used as the zero point for both checks: the manager
    // takes the configuration less than 0.1 s after it, and the launch routine starts no sooner
    // than that.
    const double arrived = Engine::Time::GameTime();
    ASSERT_TRUE(PumpUntil([&] { return LogHas("MatchManager: Received match configuration"); }));
    EXPECT_FALSE(LogHas("Waiting for match config..."));
    EXPECT_LT(Engine::Time::GameTime() - arrived, 0.1);
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Waiting for match config..."); }));
    const double started = Engine::Time::GameTime();
    // The small allowance absorbs floating-point error in the summed frame times. The upper bound
    // of 0.2 s leaves room for the frame in which the delay runs out.
    EXPECT_GE(started - arrived, 0.1 - 1e-6);
    EXPECT_LT(started - arrived, 0.2);
    rt.StepFrames(3, 0.05);
    // Counted over the whole log, so the one load is the one that came with the network host.
    EXPECT_EQ(log.Sink().CountContaining("Loading the match scene Match"), 1u);
    EXPECT_FALSE(LogHas("The authority match flow is not built"));
    // No secret reached the log.
    EXPECT_FALSE(LogHas("TOPSECRET-1"));
    EXPECT_FALSE(LogHas("startup-test"));
}

TEST_F(StartupServerFlowTest, AConfigurationBeforeAvailableIsHandedOverOnceAvailable) {
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    // Waits for the connection only, not for the chain, so the configuration can be sent while the
    // loads are still to come.
    ASSERT_TRUE(Run([] { return Quindle::ServerLink() && Quindle::ServerLink()->IsConnected(); }));
    // Sent before any table query is answered: the replies that follow all come after it.
    SendConfiguration(kConfig);
    // From here on the flow has the configuration but has not reported itself available. It must
    // keep it back: a string placed in the match service now would be picked up by the manager
    // that is already waiting.
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Serverlink requested initializing the game"); }));
    EXPECT_FALSE(flow->ReportedAvailable());
    // The match scene's manager, already waiting, must not find it before the tables are in.
    EXPECT_FALSE(MatchService::HasMatchConfigurationString());
    EXPECT_FALSE(LogHas("Setting match configuration: "));
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Waiting for match config..."); }));
    ASSERT_TRUE(PumpUntil([&] { return LogHas("MatchManager: Received match configuration"); }));
    const auto& lines = log.Sink().Lines();
    // Gives the index of the first log line holding the text, or -1 if there is none. As -1 is
    // lower than any index, a missing text on the left of a comparison would pass unnoticed.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    // The left text was awaited above and is certainly there, so this comparison also proves that
    // "Server available" was logged. The three that follow rely on that.
    EXPECT_LT(at("Serverlink requested initializing the game"), at("Server available"));
    EXPECT_LT(at("Server available"), at("Setting match configuration: "));
    EXPECT_LT(at("Server available"), at("MatchManager: Received match configuration"));
    EXPECT_LT(at("Server available"), at("Waiting for match config..."));
}

TEST_F(StartupServerFlowTest, ASecondOrAnEmptyConfigurationStartsNoSecondMatch) {
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
    // An empty configuration is turned down without using up the server's one match: the real one
    // sent next is still accepted.
    SendConfiguration("");
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Got empty or null match configuration!"); }));
    SendConfiguration(kConfig);
    ASSERT_TRUE(PumpUntil([&] { return LogHas("Waiting for match config..."); }));
    // While the match starts and once its manager has taken the configuration: each later one
    // is refused on the log and the status line.
    const std::string refusal = "server_status Match configuration refused: this server has its match already";
    // Asks the backend anew on each poll, because the status line arrives over the link some time
    // after the refusal.
    auto refusals = [&] {
        const auto events = LinkEvents();
        return std::count(events.begin(), events.end(), refusal);
    };
    // The two repeats hit different moments: this one while the launch routine waits, the next
    // after the manager has taken the configuration and the service no longer holds it.
    SendConfiguration(kConfig);
    ASSERT_TRUE(PumpUntil([&] { return refusals() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return LogHas("MatchManager: Received match configuration"); }));
    SendConfiguration(kConfig);
    ASSERT_TRUE(PumpUntil([&] { return refusals() == 2; }));
    // One line for each repeat; the empty configuration was turned down by a different check and
    // is not among them.
    EXPECT_EQ(log.Sink().CountContaining("there is already a configuration registerd"), 2u);
    // Half a second, five times the launch delay of 0.1 s, so a second launch would have shown
    // itself by now.
    rt.StepFrames(10, 0.05);
    EXPECT_EQ(log.Sink().CountContaining("Waiting for match config..."), 1u);
    EXPECT_EQ(log.Sink().CountContaining("Loading the match scene Match"), 1u);
    // The manager has taken the accepted string and the refused ones were not stored in its place.
    EXPECT_FALSE(MatchService::HasMatchConfigurationString());
    EXPECT_FALSE(LogHas("TOPSECRET-1"));
}

TEST_F(StartupServerFlowTest, AResourceSceneThatDoesNotLoadEndsTheChainAndExits) {
    // No scene is registered: the first scene the chain loads, a resource scene, fails.
    Engine::SceneManager::ClearRegistrations();
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    // The message is built up in layers: the chain's step, the scene it was loading, and the
    // reason the scene manager gave.
    EXPECT_TRUE(LogHas("Server start-up failed: asset scenes: Loading resources scene AuthorityResourcesMatchTypes "
                       "failed: Scene 'AuthorityResourcesMatchTypes' couldn't be loaded because it is not registered"));
    // Exactly one request to exit, with the failure code from the settings.
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    EXPECT_FALSE(flow->ReportedAvailable());
    // The failure is also reported over the link, which takes further frames after the chain has
    // settled. The comparison with position 0 tests for a prefix, as the rest of the line carries
    // the cause.
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& e : LinkEvents())
            if (e.rfind("server_status Process startup failed: asset scenes: ", 0) == 0) return true;
        return false;
    }));
    for (const auto& e : LinkEvents()) EXPECT_NE(e, "available");
}

TEST_F(StartupServerFlowTest, WithoutALinkAddressTheChainStopsAtTheBotDifficultyAndExits) {
    CommandLineArguments args;
    args.port = 0;
    // Neither the arguments nor MakeFlow supply an address here. The missing address is logged but
    // does not end the chain; the first table query does, because it needs the link.
    auto flow = MakeFlow(args, /*withLink=*/false);
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    EXPECT_TRUE(LogHas("No --serverlinkUrl given"));
    EXPECT_TRUE(LogHas("Server start-up failed: bot difficulty (query \"one from server_bot_difficulty_settings\"): "
                       "Quindle ServerLink not initialized"));
    // With no fpsLimit given the rate is 30.
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);  // capped before it stopped
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    EXPECT_FALSE(flow->ReportedAvailable());
    // The chain stopped before the step that creates the network host.
    EXPECT_EQ(Ruvo::Match::Networking::MatchNetworkService::Instance(), nullptr);
}

TEST_F(StartupServerFlowTest, ABackendThatNeverAcknowledgesAuthEndsTheChainAtTheDeadline) {
    // Arranged before Execute, so that the link connects but its authentication is never answered.
    backend->Post("/__test/link/auth", {{"withhold", true}});
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    const double begun = Engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    // Measured in real time against the default timeout of 10 s. RunChain waits up to 20 s, so the
    // chain's own deadline comes first.
    EXPECT_GE(Engine::Time::RealtimeSinceStartup() - begun, 10.0 - 1e-6);
    EXPECT_TRUE(LogHas("Server start-up failed: server link: the server link did not authenticate within 10 s"));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    // No query may go out on a link that has not authenticated.
    EXPECT_EQ(backend->Received("gql", "link").size(), 0u);
}

TEST_F(StartupServerFlowTest, ARefusedLinkFailsTheConnectStepAtOnce) {
    CommandLineArguments args;
    args.serverlinkUrl = "http://127.0.0.1:1";  // nothing listens on port 1
    args.serverlinkId = "startup-test";
    // Switched off so that MakeFlow does not overwrite the address above with the backend's.
    auto flow = MakeFlow(args, /*withLink=*/false);
    auto chain = flow->Execute();
    const double begun = Engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    EXPECT_LT(Engine::Time::RealtimeSinceStartup() - begun, 5.0);  // not the 10 s deadline
    EXPECT_TRUE(LogHas("Server start-up failed: server link: the server link was refused: "));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

// A server that lost its link before it took a configuration has nothing to host; after it
// took one, the match goes on (the results wait for the link).
class LinkClosedTest : public StartupServerFlowTest {
protected:
    // Brings a server to the available state, gives it a match if asked, and then has the backend
    // close the link. It contains fatal assertions, so call it under ASSERT_NO_FATAL_FAILURE.
    void RunAndCloseTheLink(bool configured) {
        flow = MakeFlow();
        auto chain = flow->Execute();
        ASSERT_TRUE(RunChain(chain));
        ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
        if (configured) {
            SendConfiguration(kConfig);
            // The link must not close before the configuration has been accepted and the launch
            // has begun, or the test would exercise the other case.
            ASSERT_TRUE(PumpUntil([&] { return LogHas("Waiting for match config..."); }));
        }
        backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}, {"mode", "close"}});
        ASSERT_TRUE(PumpUntil([&] { return LogHas("QuindleServerLink disconnected"); }));
        // A quarter of a second for the flow to react. The test in which nothing should happen
        // depends on it, since it has no log line to wait for.
        rt.StepFrames(5, 0.05);
    }
    // Kept in the fixture so that the flow is still alive to react to the closed link, after the
    // chain has resolved and the helper has returned.
    std::shared_ptr<StartupServerFlow> flow;
    // Ends at the bracket because the reason inside it comes from the connection; the text after
    // the bracket is checked separately.
    const std::string closed = "Server start-up failed: the server link closed (";
};

TEST_F(LinkClosedTest, BeforeAConfigurationItEndsTheProcessWithTheFailureStatus) {
    ASSERT_NO_FATAL_FAILURE(RunAndCloseTheLink(false));
    EXPECT_TRUE(LogHas(closed));
    EXPECT_TRUE(LogHas(") before a match configuration arrived: nothing to host"));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

TEST_F(LinkClosedTest, AfterAConfigurationTheMatchGoesOn) {
    ASSERT_NO_FATAL_FAILURE(RunAndCloseTheLink(true));
    EXPECT_FALSE(LogHas(closed));
    // Losing the link is not a failure once there is a match to host, so no exit is asked for.
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(StartupServerFlowTest, AFailingTableQueryEndsTheChainNamingTheQueryAndReportsIt) {
    struct Case {
        std::string query;
        std::string expected;
    };
    // One failing query per process (the stores load once): the first one fails here.
    const Case c{"from ruvan_level_economy",
                 "Server start-up failed: ruvan level economy (query \"from ruvan_level_economy\"): "
                 "Query \"from ruvan_level_economy\" failed: table unavailable"};
    // Set up before the chain starts, so that the query already fails the first time it is sent.
    backend->Post("/__test/link/fail_query", {{"query", c.query}, {"error", "table unavailable"}});
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    // Names the step, the query and the backend's own error, which is what tells one failing table
    // from another.
    EXPECT_TRUE(LogHas(c.expected));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    // The report travels over the link after the chain has rejected, so it is awaited before the
    // events are searched for "available".
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& e : LinkEvents())
            if (e.rfind("server_status Process startup failed: ", 0) == 0) return true;
        return false;
    }));
    for (const auto& e : LinkEvents()) EXPECT_NE(e, "available");
}

TEST_F(StartupServerFlowTest, AStoreThatLeavesAFailedLoadPendingFailsTheChainAtItsDeadline) {
    // The store of this table does not pass the error on to its promise, unlike the one in the
    // test before, so it is the chain's deadline that has to end the wait.
    backend->Post("/__test/link/fail_query", {{"query", "from attacks_data"}, {"error", "table unavailable"}});
    auto flow = MakeFlow();
    auto chain = flow->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    // The backend's error stands on a log line of its own; the chain's message names only the step
    // and the query it was waiting for.
    EXPECT_TRUE(LogHas("query \"from attacks_data\" answered the error: table unavailable"));
    EXPECT_TRUE(LogHas("Server start-up failed: attack data (query \"from attacks_data\")"));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

TEST_F(StartupServerFlowTest, TheDefaultFailureEndsTheProcessWithTheFailureStatus) {
    StartupServerSettings settings;
    // Built directly and not through MakeFlow, so that ExitProcess keeps its default. The empty
    // link address makes the chain fail at its first query.
    auto real = std::make_shared<StartupServerFlow>(CommandLineArguments{true, "", "", 0, "", 30},
                                                    MatchServiceHooks::LayerMaskSettingsAsset(),
                                                    settings);
    auto chain = real->Execute();
    ASSERT_TRUE(RunChain(chain));
    ASSERT_TRUE(chain.IsRejected());
    // The default asks the frame loop to quit rather than ending the process on the spot, which is
    // why the test can go on and read the exit code.
    ASSERT_TRUE(PumpUntil([] { return Engine::FrameLoop::QuitRequested(); }, 5.0));
    EXPECT_EQ(Engine::FrameLoop::ExitCode(), 1);
}
