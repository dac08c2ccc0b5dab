/*
 * Runs the start-up from the "Startup" scene: Bootstrap reads the command line, picks the client
 * or server role, and the matching loader runs its chain. The real chains are replaced by
 * TestFlow, whose promise the test holds, so it decides when a start-up ends and how. Counters in
 * the fixture show which factory was called and whether its flow was executed; the two can differ.
 * Arguments and hooks must be set before the scene is loaded, and frames must then be stepped,
 * because the role is chosen a frame after the bootstrap starts.
 */
#include "shell/bootstrap/Bootstrap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/utils/ListenerUtils.h"
#include "backend/utils/QuindleUtils.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/game/ProcessRole.h"
#include "shell/bootstrap/ShellScenes.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Stands in for a start-up chain: it counts its execution and returns the promise it was given.
// Copies of a promise share their state, so settling the fixture's chain settles this one. The
// counter is a raw pointer and must outlive the flow.
class TestFlow : public StartupCommonFlow {
public:
    TestFlow(Engine::Promise<void> chain, int* executed) : StartupCommonFlow(nullptr), _chain(chain), _executed(executed) {}

protected:
    Engine::Promise<void> InternalExecute() override {
        ++*_executed;
        return _chain;
    }

private:
    Engine::Promise<void> _chain;
    int* _executed;
};

// The debug port 7777 differs from the default 6666, so a test can see that it came from these
// settings; the local play port is left at its default of 9090.
std::shared_ptr<BootstrapSettings> TestSettings() {
    ReleaseSettings development;
    development.ReleaseType = ReleaseType::Development;
    development.AddressablesLoadPath = "http://127.0.0.1:8080/content";
    auto settings = BootstrapSettings::FromJson(nlohmann::json{{"debug_server_port", 7777}}, {development});
    return settings;
}

// The ShellFixture base has already reset the shell and made the runtime when SetUp runs, so what
// is installed there is not wiped again.
class BootstrapTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    void SetUp() override {
        // Accepts any layer mask, even null, so the chain can start without one. The missing-mask
        // test replaces this hook with one that raises.
        MatchServiceHooks::Initialize = [](std::shared_ptr<const RuvoLayerMaskSettings>) {};
        MatchServiceHooks::SetEnvironment = [this](MatchEnvironment e) { environments.push_back(e); };
        ClientLoader::SetFlowFactory([this](const ClientLoader& loader) {
            ++clientFlows;
            EXPECT_EQ(loader._bootstrapSettings, settings);
            // Each flow gets a new promise. After an application reset the previous one is already
            // resolved, and reusing it would end the second chain at once.
            chain = Engine::Promise<void>();
            return std::make_shared<TestFlow>(chain, &executed);
        });
        // Also keeps the parsed command line, so a test can check what reached the server chain.
        // It shares chain and executed with the client factory.
        AuthorityLoader::SetFlowFactory(
            [this](const CommandLineArguments& args, std::shared_ptr<const RuvoLayerMaskSettings>) {
                ++serverFlows;
                serverArgs = args;
                chain = Engine::Promise<void>();
                return std::make_shared<TestFlow>(chain, &executed);
            });
        Ruvo::Shell::ShellScenes::Register(settings);
    }

    // Sets the arguments before the scene is loaded, then steps five frames, enough for the role
    // to be chosen and the loader to execute its flow.
    void Start(std::vector<std::string> args) {
        Engine::Application::SetCommandLineArgs(std::move(args));
        Engine::SceneManager::LoadScene("Startup");
        Rt().StepFrames(5);
    }

    std::shared_ptr<BootstrapSettings> settings = TestSettings();
    Engine::Promise<void> chain;
    int clientFlows = 0;
    int serverFlows = 0;
    int executed = 0;
    CommandLineArguments serverArgs;
    std::vector<MatchEnvironment> environments;
    // Captures the log for the life of the fixture. Tests that look for the absence of a line
    // depend on what was logged before.
    Engine::ScopedLogCapture log;
};

TEST_F(BootstrapTest, NoArgumentsStartTheClientChainAndTheLoaderGoesWhenItEnds) {
    Start({});
    EXPECT_EQ(Bootstrap::Settings, settings);
    EXPECT_EQ(Bootstrap::DebugNetworkPort, 7777);
    EXPECT_EQ(Bootstrap::LocalPlayServerPort, 9090);
    EXPECT_TRUE(Harlo::Quindle::QuindleUtils::LogDebug);
    EXPECT_FALSE(Bootstrap::IsDedicatedServer());
    EXPECT_FALSE(Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer());
    ASSERT_EQ(clientFlows, 1);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(serverFlows, 0);
    ASSERT_NE(ClientLoader::Instance(), nullptr);
    EXPECT_FALSE(Bootstrap::StartupFlowComplete());
    // Resolving sets the completion flag within the call, but the loader object is gone only after
    // one more frame.
    chain.Resolve();
    EXPECT_TRUE(Bootstrap::StartupFlowComplete());
    Rt().Step();
    EXPECT_EQ(ClientLoader::Instance(), nullptr);
}

TEST_F(BootstrapTest, ServerOptionsStartTheServerChainWithTheCommandLine) {
    Start({"--host", "h", "--port", "7000"});
    EXPECT_TRUE(Bootstrap::IsDedicatedServer());
    EXPECT_TRUE(ProcessRole::IsDedicatedServer());
    EXPECT_TRUE(Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer()) << "the query carrier routes by the role";
    ASSERT_EQ(serverFlows, 1);
    EXPECT_EQ(clientFlows, 0);
    EXPECT_EQ(serverArgs.port, 7000);
    EXPECT_EQ(serverArgs.hostname, "h");
    // No --fps was passed, so 30 is the value a valid command line gets by default.
    EXPECT_EQ(serverArgs.fpsLimit, 30);
    // The environment is set exactly once, and to authority only.
    EXPECT_EQ(environments, std::vector<MatchEnvironment>{MatchEnvironment::AuthorityOnly});
    // A rejected server chain leaves the flag false and the loader in place.
    chain.Reject("link down");
    Rt().StepFrames(2);
    EXPECT_FALSE(AuthorityLoader::StartupFlowComplete);
    EXPECT_NE(AuthorityLoader::Instance(), nullptr);
}

// Each parameter is one broken command line: an option without its value, a port that is not a
// number, and a trailing --fps without a value after a valid option.
class BootstrapCommandLineError : public BootstrapTest,
                                  public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(BootstrapCommandLineError, StartsNoRoleAndEndsWithStatus2) {
    Start(GetParam());
    EXPECT_TRUE(Engine::FrameLoop::QuitRequested());
    EXPECT_EQ(Engine::FrameLoop::ExitCode(), 2);
    // Neither factory may have been called; the counters cannot be negative, so a sum of zero
    // proves both.
    EXPECT_EQ(clientFlows + serverFlows, 0);
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("ClientLoader"));
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("AuthorityLoader"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Bootstrap: "));
    // Later reads give the empty record.
    EXPECT_EQ(Bootstrap::CommandLineArgs().fpsLimit, 0);
    EXPECT_FALSE(Bootstrap::IsDedicatedServer());
}

INSTANTIATE_TEST_SUITE_P(Cases, BootstrapCommandLineError,
                         ::testing::Values(std::vector<std::string>{"--port"},
                                           std::vector<std::string>{"--port", "abc"},
                                           std::vector<std::string>{"--serverlinkUrl", "u", "--fps"}));

TEST_F(BootstrapTest, TheCommandLineIsParsedOnceAndSurvivesAReset) {
    // An unknown argument is only logged; the client chain still starts. Its message doubles as a
    // counter of how often the command line was parsed.
    Start({"--weird"});
    EXPECT_EQ(log.Sink().CountContaining("Don't know how to handle argument: --weird"), 1u);
    // The first chain has to end and its loader has to go, because a second loader destroys itself
    // while one exists.
    chain.Resolve();
    Rt().Step();
    ASSERT_EQ(ClientLoader::Instance(), nullptr);
    // The application reset reloads "Startup"; the loader of the previous run is gone, so a
    // fresh chain runs in a new loader.
    Ruvo::Helpers::RuvoScenesManager::HandleAppReset();
    Rt().StepFrames(6);
    EXPECT_EQ(clientFlows, 2);
    EXPECT_NE(ClientLoader::Instance(), nullptr);
    // Still one message after the second start, so the parsed record was reused.
    EXPECT_EQ(log.Sink().CountContaining("Don't know how to handle argument: --weird"), 1u);
}

TEST_F(BootstrapTest, AMissingLayerMaskRejectsBeforeTheChainAndTheLoaderStays) {
    MatchServiceHooks::Initialize = [](std::shared_ptr<const RuvoLayerMaskSettings> s) {
        if (!s) throw std::invalid_argument("MatchService.Initialize: Layer mask settings cannot be null");
    };
    Start({});
    // The loader asks the factory for its flow before the hook raises, so one flow is made but not
    // executed. The error is logged and does not leave the frame loop.
    EXPECT_EQ(clientFlows, 1);
    EXPECT_EQ(executed, 0);
    EXPECT_FALSE(ClientLoader::StartupFlowComplete);
    EXPECT_NE(ClientLoader::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Layer mask settings cannot be null"));
}

TEST_F(BootstrapTest, ASecondLoaderDestroysItself) {
    Start({});
    ClientLoader* first = ClientLoader::Instance();
    ASSERT_NE(first, nullptr);
    // Added directly, without a scene. The duplicate must remove itself and leave the first
    // instance and its flow count as they were.
    auto* second = Engine::GameObject::Create("Second")->AddComponent<ClientLoader>();
    Rt().StepFrames(2);
    EXPECT_TRUE(log.Contains("There is already an instance of ClientLoader. Destroying..."));
    EXPECT_EQ(ClientLoader::Instance(), first);
    EXPECT_EQ(clientFlows, 1);
    (void)second;
}

TEST_F(BootstrapTest, LobbyAuthenticationLogsOnlyATournamentRejoin) {
    Start({});
    // Called directly as a plain object, without a scene. The first three calls each miss one
    // condition: no match in progress, unreadable metadata, and an empty tournament id. Unreadable
    // metadata must not raise.
    Bootstrap bootstrapProbe;
    bootstrapProbe.OnQuindleLobbyAuthenticated(false, R"({"tournament_id": "t0"})");
    bootstrapProbe.OnQuindleLobbyAuthenticated(true, "not json");
    bootstrapProbe.OnQuindleLobbyAuthenticated(true, R"({"tournament_id": ""})");
    EXPECT_FALSE(log.Contains("Want to rejoin tournament id:"));
    bootstrapProbe.OnQuindleLobbyAuthenticated(true, R"({"ruvan": "r", "tournament_id": "t1"})");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Want to rejoin tournament id: t1"));

}

TEST_F(BootstrapTest, TheStartScenesBootstrapHearsTheLobbysAuthenticationWhileItExists) {
    using Harlo::Quindle::Lobby::QuindleLobbyClient;
    // Tells the registered listeners, as opposed to calling a bootstrap directly. It dereferences
    // LastAuthResponse, so that must be set before the first call.
    auto tell = [] {
        Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<Harlo::Quindle::IQuindleLobbyAuthenticationHandler>(
            [](Harlo::Quindle::IQuindleLobbyAuthenticationHandler& h) {
                h.OnQuindleLobbyAuthenticated(*QuindleLobbyClient::LastAuthResponse);
            });
    };
    QuindleLobbyClient::LastAuthResponse.emplace();
    QuindleLobbyClient::LastAuthResponse->match_in_progress = true;
    QuindleLobbyClient::LastAuthResponse->metadata_json = R"({"tournament_id": "t2"})";
    // Start is not used here, because its five frames would already carry the run past the start
    // scene.
    Engine::Application::SetCommandLineArgs({});
    Engine::SceneManager::LoadScene("Startup");
    Rt().Step();  // the bootstrap has started; it chooses the role a frame later
    tell();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Want to rejoin tournament id: t2"));
    // Once the client loader's scene has replaced the start scene, nothing is told.
    Rt().StepFrames(5);
    // The earlier message would otherwise still be found by the check below.
    log.Sink().Clear();
    tell();
    EXPECT_FALSE(log.Contains("Want to rejoin tournament id:"));
    // This response is static and not covered by the shell's reset, so the test clears it itself.
    QuindleLobbyClient::LastAuthResponse.reset();
}

TEST_F(BootstrapTest, TheContentLoadPathPrefersTheClientProperties) {
    Start({});
    EXPECT_EQ(Bootstrap::ADDRESSABLES_LOAD_PATH(), "http://127.0.0.1:8080/content");
    // Properties without a content address count as none: the release's path is still used until
    // addressables_url is filled in.
    ClientStartupState::CdnProperties = ClientCDNProperties{};
    EXPECT_EQ(Bootstrap::ADDRESSABLES_LOAD_PATH(), "http://127.0.0.1:8080/content");
    ClientStartupState::CdnProperties->addressables_url = "https://cdn/content";
    EXPECT_EQ(Bootstrap::ADDRESSABLES_LOAD_PATH(), "https://cdn/content");
}

}  // namespace

namespace {

// The whole road of a reset: the request, the teardown, "Startup" again in the same process,
// a fresh client chain, and the per-process state kept.
TEST_F(BootstrapTest, AResetRunsTheClientChainAgainAndKeepsTheProcessState) {
    Start({"--weird"});
    ASSERT_EQ(clientFlows, 1);
    // Hands the pending chain to the reset manager's view of the start-up, which is what makes the
    // request below wait.
    ClientStartupState::CurrentStartupPromise = chain;
    Ruvo::Helpers::AppResetManager::AllowFocusLossResets();
    // Asked for while the chain runs: waits for it.
    Ruvo::Helpers::AppResetManager::RequestReset();
    Rt().StepFrames(3);
    EXPECT_EQ(clientFlows, 1);
    chain.Resolve();
    // Eight frames cover the teardown, the reload of "Startup" and the new loader. By then the
    // factory has put a fresh, pending promise into chain.
    Rt().StepFrames(8);
    EXPECT_EQ(clientFlows, 2);
    EXPECT_NE(ClientLoader::Instance(), nullptr);
    // The permission given before the reset is still there, unlike the loader, which was made
    // anew.
    EXPECT_TRUE(Ruvo::Helpers::AppResetManager::FocusLossResetsAllowed());
    EXPECT_EQ(log.Sink().CountContaining("Don't know how to handle argument: --weird"), 1u);
    // One reset manager and one scenes manager survive the reload of "Startup".
    EXPECT_EQ(Engine::World::FindObjectsOfType<Ruvo::Helpers::AppResetManager>(true).size(), 1u);
    EXPECT_EQ(Engine::World::FindObjectsOfType<Ruvo::Helpers::RuvoScenesManager>(true).size(), 1u);
}

}  // namespace
