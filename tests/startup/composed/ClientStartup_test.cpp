// The client program, headless, against the dev backend with the game's tables: its start-up
// walks the whole chain to the lobby, naming a new account on the way; a refused login ends in
// "ERROR" and a reset whose second chain skips the once-per-process work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/headless/HeadlessProcess.h"

using Ruvo::Testing::Headless::HeadlessProcess;

namespace {

constexpr const char* kAllowed = "Startup: connecting to a match is allowed";
constexpr const char* kComplete = "Startup: complete, no chain runs";

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        options.extraArgs = {"--game-tables"};
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        for (const auto& [name, value] : backend->ClientEnvironment()) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("RUVO_LOG_LEVEL", "debug", 1);  // the lobby's activation steps are debug lines
    }
    void TearDown() override {
        if (HasFailure() && client) std::printf("--- client output ---\n%s\n", client->Output().c_str());
        client.reset();
        if (backend)
            for (const auto& [name, value] : backend->ClientEnvironment()) ::unsetenv(name.c_str());
        ::unsetenv("RUVO_LOG_LEVEL");
    }

    void StartClient() {
        client = std::make_unique<HeadlessProcess>(RUVO_BINARY, std::vector<std::string>{"--headless", "--data-dir", data.Str()},
                                                   "");
        std::string error;
        ASSERT_TRUE(client->Start(&error)) << error;
    }
    // Polls the client's output until `done` holds or it exits (a bound against a hang).
    bool Until(const std::function<bool(const std::string&)>& done, double seconds = 40.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            client->Poll();
            if (done(client->Output())) return true;
            if (client->Exited()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Engine::Testing::TempDir data{"ruvo-startup-composed"};
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    std::unique_ptr<HeadlessProcess> client;
};

TEST_F(ClientStartupTest, WalksTheChainToTheLobbyAndNamesANewAccount) {
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Until([](const std::string& out) { return out.find(kComplete) != std::string::npos; }));
    const std::string out = client->Output();

    // The loading texts in the chain's order.
    const std::vector<std::string> texts = {
        "Downloading properties file...", "Transition to loading screen...", "Checking for terms of use...",
        "Initializing analytics...", "Initializing client services...", "Initializing backend connectivity...",
        "Loading match type resources...", "Registering login handler...", "Logging in...",
        "Processing login response...", "Login success...", "Fetching client configuration...",
        "Loading economy part 1...", "Loading economy part 2...", "Initializing login models...",
        "Loading match data...", "Initializing account...", "connecting to a match is allowed",
        "Loading ruvan and weapon resources...", "Initializing video ads...", "Getting news...", "Loading Ruvans...",
        "Loading Weapons...", "Committing Ruvan transactions...", "Loading skins...", "Loading Promo Popups...",
        "Requesting player name...", "Loading lobby...", "Finishing up..."};
    size_t at = 0;
    for (const auto& text : texts) {
        const size_t found = out.find("Startup: " + text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text;
        at = found;
    }
    // The lobby bundle loads and activates the real lobby home before the chain finishes (the
    // loading screen is hidden in between): its activation steps ran, and neither it nor the
    // social screens it opens was replaced by an empty stand-in.
    const size_t lobby = out.find("Startup: Loading lobby...");
    const size_t finishing = out.find("Startup: Finishing up...");
    for (const char* step : {"front canvas", "party panel", "package credits", "portrait badge", "events", "side bar",
                             "promotion or credits"}) {
        const size_t at = out.find(std::string("Lobby activation: ") + step, lobby);
        EXPECT_NE(at, std::string::npos) << step;
        EXPECT_LT(at, finishing) << step;
    }
    EXPECT_EQ(out.find("Screen active: Menu"), std::string::npos);
    for (const char* scene : {"Menu", "MatchTypeSelection", "FriendsScreen", "Settings", "AccountInfoScreen", "Ruvan Reveal",
                              "OpenRuvoBox", "Arena Reveal", "Characters", "CharacterInfoScreen",
                              "Tournaments", "Tournament Info"})
        EXPECT_EQ(out.find(std::string("Screen ") + scene + " is not built yet"), std::string::npos) << scene;
    EXPECT_EQ(out.find("Screen News is not built yet"), std::string::npos) << "the news screen is built";
    // Its first activation asked the login messages overlay; the side bar, closed, shows its
    // portrait when opened.
    const size_t messages = out.find("Lobby: login messages asked", lobby);
    EXPECT_NE(messages, std::string::npos);
    EXPECT_LT(messages, out.find("Lobby activation: front canvas", lobby));
    EXPECT_EQ(out.find("lobby: login messages overlay"), std::string::npos) << "no unbuilt hook stood in";
    EXPECT_EQ(out.find("lobby: unseen portrait count"), std::string::npos) << "no unbuilt hook stood in";
    EXPECT_GT(out.find(kComplete), finishing);

    // The persistent UI is there: the pop-ups (the lobby's two among them), the main loading
    // screen that took the chain's bar and texts and ended hidden at its full bar, the banners.
    EXPECT_NE(out.find("GenericPopupManager: ready with 7 pop-ups"), std::string::npos);
    EXPECT_NE(out.find("LoadingScreen: the main loading screen is ready"), std::string::npos);
    EXPECT_NE(out.find("InGameNotificationManager: ready with 3 views"), std::string::npos);
    // The bar glides: when the chain hides the screen it is on its way to the full bar.
    const size_t hidden = out.rfind("LoadingScreen: hidden with the bar at ");
    ASSERT_NE(hidden, std::string::npos) << "the start-up hid its loading screen";
    const std::string hiddenLine = out.substr(hidden, out.find('\n', hidden) - hidden);
    EXPECT_TRUE(hiddenLine.ends_with(" of 100%")) << hiddenLine;
    EXPECT_LT(hidden, out.find("Startup: Finishing up..."));
    EXPECT_EQ(out.find("LoadingScreen: hidden", out.find("Startup: Finishing up...")), std::string::npos)
        << "nothing shows it again after the chain";

    // The game login's body, once.
    const auto bodies = backend->Get("/__test/http_bodies", {{"path", "/device_id_login"}});
    ASSERT_EQ(bodies.size(), 1u) << bodies.dump();
    const auto& body = bodies[0]["body"];
    EXPECT_EQ(body["device"], "android");
    EXPECT_FALSE(body["d_id"].get<std::string>().empty());
    EXPECT_EQ(body["u_id"], "") << "a player signed in locally sends the device identifier alone";
    EXPECT_EQ(body["v"], "0.1.0");
    EXPECT_EQ(body.size(), 4u) << "device, d_id, u_id and v only";

    // A new account has no name: without a prompt on screen the offered name is posted.
    const auto updates = backend->Get("/__test/http_bodies", {{"path", "/update"}});
    ASSERT_EQ(updates.size(), 1u) << updates.dump();
    const auto& update = updates[0]["body"];
    EXPECT_FALSE(update["id"].get<std::string>().empty());
    EXPECT_FALSE(update["auth"].get<std::string>().empty());
    const std::string name = update["name"].get<std::string>();
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Za-z]+[0-9]{3}"))) << name;
    EXPECT_NE(out.find("the offered name " + name + " is taken"), std::string::npos);
    EXPECT_NE(out.find("EVENT: Name_Set PROPS:OldName=, Name=" + name), std::string::npos)
        << "the analytics handler hears of the new name";

    // The lobby authenticated, and each batch's loads asked for their own tables.
    EXPECT_NE(out.find("Quindle: Lobby: Client: Authenticated"), std::string::npos);
    for (const char* query : {"from client_settings_v1", "from ruvan_level_economy", "from attacks_data",
                              "from ruvans_data", "one from local_play_bot_difficulty_settings", "from push_notifications_data"})
        EXPECT_NE(out.find(std::string("{\"q\":\"") + query), std::string::npos) << query;
    EXPECT_EQ(out.find("Handling startup flow failure"), std::string::npos);

    // No auth key reaches the log.
    EXPECT_EQ(out.find("\"auth\""), std::string::npos);
    EXPECT_EQ(out.find(update["auth"].get<std::string>()), std::string::npos);
    EXPECT_FALSE(std::regex_search(out, std::regex("[0-9a-f]{48}")));

    // A second process on the same data folder is the same, named account: nobody is asked.
    client.reset();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Until([](const std::string& out) { return out.find(kComplete) != std::string::npos; }));
    EXPECT_EQ(backend->Get("/__test/http_bodies", {{"path", "/update"}}).size(), 1u);
    EXPECT_EQ(client->Output().find("the offered name"), std::string::npos);
}

TEST_F(ClientStartupTest, ARefusedLoginShowsErrorAndTheResetRunsTheChainAgainWithoutTheOnceWork) {
    backend->Post("/__test/login_status", {{"status", 400}});
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Until([](const std::string& out) { return Count(out, "Startup: Logging in...") >= 2; }));
    const std::string out = client->Output();
    EXPECT_NE(out.find("Login failed with status BAD_REQUEST"), std::string::npos);
    EXPECT_NE(out.find("Handling startup flow failure: Error logging in: BAD_REQUEST"), std::string::npos);
    EXPECT_GE(Count(out, "Client version "), 2u);
    EXPECT_EQ(Count(out, "Loading resources scene ClientResourcesMatchTypes"), 1u)
        << "the match-type resources load once per process";
    EXPECT_EQ(Count(out, "Startup: Showing splash intro..."), 1u);
    EXPECT_NE(out.find("No pop-up to show \"ERROR\""), std::string::npos) << "a headless run has nobody to answer it";
    // The reset's reload of the first scene makes no second pop-up manager or loading screen.
    EXPECT_EQ(Count(out, "GenericPopupManager: ready with"), 1u);
    EXPECT_EQ(Count(out, "LoadingScreen: the main loading screen is ready"), 1u);
    EXPECT_EQ(out.find("Destroying GenericPopupManager"), std::string::npos);
    EXPECT_EQ(out.find("there is already a main loading screen"), std::string::npos);
    EXPECT_EQ(out.find(kAllowed), std::string::npos);
}

TEST_F(ClientStartupTest, ARefusedRegionOrAClosedGameQuitsWithoutGoingOn) {
    struct Case {
        int status;
        std::string logLine;
    };
    const std::vector<Case> cases = {
        {104, "Login failed with status INVALID_GEO_REGION: region"},
        {1001, "Login failed with status 1001: region"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        backend->Post("/__test/login_status", {{"status", c.status}, {"reason", "region"}, {"message", "Closed"}});
        ASSERT_NO_FATAL_FAILURE(StartClient());
        EXPECT_FALSE(Until([](const std::string&) { return false; })) << "the client quits by itself";
        ASSERT_TRUE(client->Exited());
        EXPECT_EQ(client->ExitCode(), 0);
        const std::string out = client->Output();
        EXPECT_NE(out.find(c.logLine), std::string::npos);
        EXPECT_EQ(out.find("Handling startup flow failure"), std::string::npos);
        EXPECT_EQ(out.find("Startup: Fetching client configuration..."), std::string::npos);
    }
}

TEST_F(ClientStartupTest, ServerDowntimeQuitsWithoutLoggingIn) {
    backend->Post("/__test/client_properties",
                  {{"document", {{"server_downtime_active", true}, {"server_downtime_title", "Maintenance"},
                                 {"server_downtime_description", "Back soon"}}}});
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_FALSE(Until([](const std::string&) { return false; })) << "the client quits by itself";
    ASSERT_TRUE(client->Exited());
    const std::string out = client->Output();
    EXPECT_NE(out.find("Maintenance"), std::string::npos) << "the downtime pop-up's title";
    EXPECT_EQ(out.find("Startup: Initializing backend connectivity..."), std::string::npos);
    EXPECT_EQ(out.find("Startup: Logging in..."), std::string::npos);
    EXPECT_TRUE(backend->Get("/__test/http_bodies", {{"path", "/device_id_login"}}).empty());
}

TEST_F(ClientStartupTest, ARelogReplyToTheClientConfigurationEndsInErrorAndAResetThatLogsInAgain) {
    // The lobby's first query after the login is the client configuration's.
    backend->Post("/__test/lobby/script", {{"event", "gql"}, {"steps", {{{"mode", "reply"}, {"reply", {{"status", 102}}}}}}});
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(Until([](const std::string& out) { return out.find(kAllowed) != std::string::npos; }));
    const std::string out = client->Output();
    EXPECT_NE(out.find("Handling startup flow failure: Relogin requested while waiting for the client configuration"),
              std::string::npos);
    EXPECT_GE(Count(out, "Client version "), 2u) << "the reset ran the chain again";
    EXPECT_EQ(Count(out, "Handling startup flow failure"), 1u);
}

TEST_F(ClientStartupTest, ATableLoadThatNeverAnswersEndsInTheBatchTimeOutAndAResetThatRunsTheChainAgain) {
    struct Case {
        std::string query;
        std::string step;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"from ruvan_level_economy", "Startup: Loading economy part 1...", "Timeout: Economy load part 1"},
        {"from push_notifications_data", "Startup: Loading economy part 2...", "Timeout: Economy load part 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        backend->Post("/__test/lobby/withhold_query", {{"q", c.query}});
        ASSERT_NO_FATAL_FAILURE(StartClient());
        // The withheld load fails the batch by its limit, the failure pop-up's close resets, and the
        // second chain reaches the same step: no hang on the missing answer.
        ASSERT_TRUE(Until([&](const std::string& out) { return Count(out, c.step) >= 2; }, 60.0));
        const std::string out = client->Output();
        EXPECT_NE(out.find("Handling startup flow failure: " + c.failure), std::string::npos);
        EXPECT_LT(out.find("{\"q\":\"" + c.query), out.find(c.failure)) << "the withheld query was asked";
        EXPECT_EQ(out.find(kAllowed), std::string::npos);
        EXPECT_EQ(Count(out, "Loading resources scene ClientResourcesMatchTypes"), 1u)
            << "the match-type resources load once per process";
        EXPECT_EQ(Count(out, "Startup: Showing splash intro..."), 1u);
        const auto state = backend->Get("/__test/lobby/withheld_queries");
        EXPECT_GE(state["asked"][c.query].get<int>(), 2) << state.dump();
        client.reset();
        backend->Post("/__test/lobby/withhold_query", {{"q", c.query}, {"off", true}});
    }
}

}  // namespace
