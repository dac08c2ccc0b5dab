// The client start-up chain's order, its process-wide flags and its failure handling, with every
// subsystem replaced by a recording double.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "startup/ReloginHandler.h"
#include "startup/StartUpClientFlow.h"
#include "tests/support/LogLines.h"

using Engine::Promise;

namespace {

// Runs the whole client start-up chain on recording doubles and checks its order, its process-wide
// flags and its failures. FakeSubsystems builds an operations table that notes the calls and
// answers at once, so a chain runs to its end inside Run unless a test holds back a promise.
// Pop-ups and timers wait for the test, which closes them with ClosePopup or runs them with
// Elapse. The flow's flags are static: the fixture resets them around each test, loops over cases
// reset them per round, and the tests of a second start leave them alone on purpose.
struct Popup {
    std::string title, text, button;
    Promise<void> closed;
};

// The subsystems as the chain sees them: every call is recorded; pop-ups, timers and the
// waits the test controls stay pending until the test settles them.
struct FakeSubsystems {
    std::vector<std::string> calls;
    std::vector<std::string> texts;
    std::vector<float> progress;
    std::vector<Popup> popups;
    // Pairs of delay and callback. Nothing runs them by itself; a test does so through Elapse.
    std::vector<std::pair<float, std::function<void()>>> timers;
    std::vector<std::string> openedUrls;
    // Each terms pop-up takes the first entry. Once the list is empty the answer is 0, which
    // accepts, so a test that sets nothing cannot loop on the question.
    std::vector<int> termsAnswers;  // the buttons the player presses, in order
    ClientCDNProperties properties;
    bool propertiesFail = false;
    bool production = false;
    bool termsSeen = true;
    std::string currentRuvan;
    // When set, Login returns a copy of this promise. Copies share one state, so settling it from
    // the test reaches the waiting chain.
    std::optional<Promise<std::shared_ptr<RuvoLoginResponse>>> pendingLogin;
    // Left as constructed, the reply counts as a successful login; tests change its status to make
    // it fail.
    std::shared_ptr<RuvoLoginResponse> reply = std::make_shared<RuvoLoginResponse>();
    std::optional<Promise<void>> clientConfiguration;  // pending when set
    // The rows the privileges query returns. Having no row differs from having a false one, as the
    // console test shows.
    std::vector<bool> privileges;
    std::vector<Promise<void>> economyPart1;  // the loads; resolved unless the test holds one
    std::set<std::string> knownMatchTypes = {"battle_royale"};
    // Keyed by match type id, with the largest team size first and the number of teams second.
    std::map<std::string, std::pair<int, int>> teams;
    int resets = 0, quits = 0;
    // Whether a match could connect at the moment the rejoin was set up. It stays empty if the
    // chain does not get that far.
    std::optional<bool> connectionAllowedAtRejoin;
    // Steps 38 to 52.
    std::vector<float> sceneProgress = {0.5f, 1.0f};  // what each scene load reports
    Ruvo::Addressables::AddressablesDownloadSizeData downloadSize;  // cached unless a test says otherwise
    struct TwoButtonPopup {
        std::string title, text, button1, button2;
        Promise<int> closed;
    };
    std::vector<TwoButtonPopup> twoButtonPopups;
    bool loadContentDuringStartup = true;
    // Keyed by the content type the chain passes to LoadContent, "Ruvan" or "Weapon".
    std::map<std::string, Promise<void>> contentLoads;  // resolved unless a test holds one
    // Not empty, so by default the chain does not ask for a name.
    std::string sessionName = "Pim";
    std::optional<Promise<void>> namePrompt;  // pending when set
    bool matchInProgress = false;

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    // The lambdas capture this object's address, so it has to outlive the flows that use them.
    // Assigning a fresh FakeSubsystems to it keeps the address: a flow from an earlier round would
    // then write into the new round's records.
    ClientStartupOperations Operations() {
        ClientStartupOperations ops;
        // Makes an operation that only records its name. The next helper does the same and also
        // returns a promise that is already resolved, so the chain goes straight on.
        auto note = [this](std::string name) { return [this, name] { calls.push_back(name); }; };
        auto resolved = [this](std::string name) {
            return [this, name] {
                calls.push_back(name);
                return Promise<void>::Resolved();
            };
        };
        ops.RealtimeSinceStartup = [] { return 12.5; };
        ops.VersionString = [] { return std::string("1.2.3"); };
        ops.IsProductionRelease = [this] { return production; };
        ops.ReleaseBackendUrl = [] { return std::string("http://release"); };
        ops.TermsOfUseLink = [] { return std::string("http://terms"); };
        ops.PrivacyPolicyLink = [] { return std::string("http://privacy"); };
        ops.AfterRealSeconds = [this](float s, std::function<void()> then) { timers.emplace_back(s, std::move(then)); };
        ops.Quit = [this] { ++quits; };
        ops.OpenUrl = [this](const std::string& url) { openedUrls.push_back(url); };
        ops.RequestReset = [this] { ++resets; };
        ops.AllowFocusLossResets = note("AllowFocusLossResets");
        ops.DidSeeTermsOfUse = [this] { return termsSeen; };
        ops.SetDidSeeTermsOfUse = [this] { termsSeen = true; };
        // Pop-ups go into their own list and not into the calls. The returned promise shares its
        // state with the stored one, which is how ClosePopup lets the chain continue.
        ops.OpenPopup = [this](const std::string& title, const std::string& text, const std::string& button) {
            popups.push_back({title, text, button, Promise<void>()});
            return popups.back().closed;
        };
        ops.OpenTermsPopup = [this] {
            calls.push_back("TermsPopup");
            const int answer = termsAnswers.empty() ? 0 : termsAnswers.front();
            if (!termsAnswers.empty()) termsAnswers.erase(termsAnswers.begin());
            return Promise<int>::Resolved(answer);
        };
        ops.HideGenericLoadingScreen = note("HideGenericLoadingScreen");
        ops.ShowLoadingScreen = note("ShowLoadingScreen");
        ops.SetLoadingProgress = [this](float p) { progress.push_back(p); };
        ops.SetLoadingText = [this](const std::string& t) { texts.push_back(t); };
        ops.WaitForSplash = resolved("WaitForSplash");
        ops.PlaySplash = resolved("PlaySplash");
        ops.CreatePlayerData = note("CreatePlayerData");
        // The rejection stands for a properties file that could not be fetched; the chain is
        // expected to survive it.
        ops.DownloadProperties = [this] {
            calls.push_back("DownloadProperties");
            return propertiesFail ? Promise<ClientCDNProperties>::Rejected("offline")
                                  : Promise<ClientCDNProperties>::Resolved(properties);
        };
        ops.UnloadLastSceneBundle = note("UnloadLastSceneBundle");
        ops.CleanupShopCache = note("CleanupShopCache");
        ops.ClearMailboxCache = note("ClearMailboxCache");
        ops.KillAllTweens = note("KillAllTweens");
        ops.ClearLobbyFirstTimeFlag = note("ClearLobbyFirstTimeFlag");
        ops.ResetPendingLoginMessages = note("ResetPendingLoginMessages");
        ops.ReturnAllEffects = note("ReturnAllEffects");
        ops.InitializeFacebookManager = note("InitializeFacebookManager");
        ops.PlatformSignIn = resolved("PlatformSignIn");
        ops.CreateAnalyticsHandler = note("CreateAnalyticsHandler");
        ops.DestroyStartupAudioListener = note("DestroyStartupAudioListener");
        ops.InitializeClientServices = [this](const ClientCDNProperties&) { calls.push_back("InitializeClientServices"); };
        ops.RegisterLobbyMessages = note("RegisterLobbyMessages");
        // The address is part of the recorded name, so a test can tell which backend the chain
        // chose.
        ops.InitializeBackend = [this](const std::string& url) { calls.push_back("InitializeBackend " + url); };
        ops.LoadMatchTypeResourceScenes = resolved("LoadMatchTypeResourceScenes");
        ops.RegisterReloginHandler = note("RegisterReloginHandler");
        ops.Login = [this] {
            calls.push_back("Login");
            if (pendingLogin) return *pendingLogin;
            return Promise<std::shared_ptr<RuvoLoginResponse>>::Resolved(reply);
        };
        ops.TellGeoBlockListeners = note("TellGeoBlockListeners");
        ops.SetupReconnectionToMatchIfNeeded = [this] {
            calls.push_back("SetupReconnectionToMatchIfNeeded");
            // Sampled at this very call, because by the end of a successful chain the permission
            // is granted and the difference would be lost.
            connectionAllowedAtRejoin = StartUpClientFlow::IsConnectingToMatchAllowedPromise().IsResolved();
        };
        ops.EnableBotLogTracking = note("EnableBotLogTracking");
        ops.StartDebugConsole = note("StartDebugConsole");
        ops.QuerySpecialPrivileges = [this] {
            calls.push_back("QuerySpecialPrivileges");
            return Promise<std::vector<bool>>::Resolved(privileges);
        };
        ops.FetchClientConfiguration = [this] {
            calls.push_back("FetchClientConfiguration");
            return clientConfiguration ? *clientConfiguration : Promise<void>::Resolved();
        };
        ops.CleanupOldDownloadedImages = note("CleanupOldDownloadedImages");
        ops.LoadDynamicShopOffers = note("LoadDynamicShopOffers");
        // Turns the test's promises into loads named by their index, so the second one is "load 1"
        // in the log. Each load holds its own copy of the promise, since it may be started after
        // this function has returned.
        ops.EconomyLoadsPart1 = [this] {
            calls.push_back("EconomyLoadsPart1");
            std::vector<ClientStartupOperations::Load> loads;
            for (size_t i = 0; i < economyPart1.size(); ++i)
                loads.emplace_back("load " + std::to_string(i), [p = economyPart1[i]] { return p; });
            // Without promises from the test the step still gets one load, which succeeds at once.
            if (economyPart1.empty()) loads.emplace_back("only", [] { return Promise<void>::Resolved(); });
            return loads;
        };
        ops.EconomyLoadsPart2 = [this] {
            calls.push_back("EconomyLoadsPart2");
            return std::vector<ClientStartupOperations::Load>{{"a", [] { return Promise<void>::Resolved(); }}};
        };
        ops.AddAttacksDataToRuvans = note("AddAttacksDataToRuvans");
        ops.InitializeRemoteModels = [this](const RuvoLoginResponse&) { calls.push_back("InitializeRemoteModels"); };
        ops.InitializeMailboxStatus = resolved("InitializeMailboxStatus");
        // Returns false for an unknown id and leaves the teams untouched; the chain turns that
        // into an error line.
        ops.SetMatchTypeTeams = [this](const BackendMatchTypeData& entry) {
            if (!knownMatchTypes.count(entry.id)) return false;
            teams[entry.id] = {entry.max_team_size, entry.max_teams};
            return true;
        };
        ops.BeginRequestingFriends = note("BeginRequestingFriends");
        ops.LoadModels = resolved("LoadModels");
        ops.InitAccount = [this](const RuvoLoginResponse&) { calls.push_back("InitAccount"); };
        ops.CurrentRuvanId = [this] { return currentRuvan; };
        ops.TellLoginListeners = [this](const RuvoLoginResponse&) { calls.push_back("TellLoginListeners"); };
        // Reports each value of sceneProgress before it resolves, so the chain's scaling of a
        // load's own 0 to 1 into the whole bar can be checked.
        auto loadScenes = [this](std::string name) {
            return [this, name](ClientStartupOperations::Progress progress) {
                calls.push_back(name);
                for (float p : sceneProgress) progress(p);
                return Promise<void>::Resolved();
            };
        };
        ops.LoadRuvanAndWeaponResourceScenes = loadScenes("LoadRuvanAndWeaponResourceScenes");
        ops.InitIronSource = note("InitIronSource");
        ops.InitializeLimitedShopOffers = note("InitializeLimitedShopOffers");
        ops.RequestNews = note("RequestNews");
        ops.GetContentDownloadSize = [this] {
            calls.push_back("GetContentDownloadSize");
            return Promise<Ruvo::Addressables::AddressablesDownloadSizeData>::Resolved(downloadSize);
        };
        ops.OpenTwoButtonPopup = [this](const std::string& title, const std::string& text, const std::string& b1,
                                        const std::string& b2) {
            // Kept apart from the plain pop-ups because it closes with a number; ClosePopup does
            // not reach it, so a test resolves the promise itself.
            twoButtonPopups.push_back({title, text, b1, b2, Promise<int>()});
            return twoButtonPopups.back().closed;
        };
        ops.ShouldLoadRuvanContentDuringAppLoading = [this] { return loadContentDuringStartup; };
        ops.LoadContent = [this](const std::string& type) {
            calls.push_back("LoadContent " + type);
            auto held = contentLoads.find(type);
            // Gives out the promise the test holds for this type, which may already be rejected;
            // other types load at once.
            return held != contentLoads.end() ? held->second : Promise<void>::Resolved();
        };
        ops.CommitTransactionsWithoutAnnouncements = note("CommitTransactions");
        ops.LoadSkins = note("LoadSkins");
        ops.LoadPromoPopups = note("LoadPromoPopups");
        ops.SetCurrentRuvan = [this](const std::string& id) { calls.push_back("SetCurrentRuvan " + id); };
        ops.UpdatePreMatchMetadataRuvan = note("UpdatePreMatchMetadataRuvan");
        ops.SessionName = [this] { return sessionName; };
        ops.HideLoadingScreen = note("HideLoadingScreen");
        ops.UnHideLoadingScreen = note("UnHideLoadingScreen");
        // The panel handle is ignored. Only the call and the outcome of the prompt matter to the
        // chain.
        ops.OpenNamePrompt = [this](Engine::Handle<Engine::Component>) {
            calls.push_back("OpenNamePrompt");
            return namePrompt ? *namePrompt : Promise<void>::Resolved();
        };
        ops.IsMatchInProgress = [this] { return matchInProgress; };
        ops.LoadLobbyScenes = loadScenes("LoadLobbyScenes");
        return ops;
    }
};

class StartUpClientFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartUpClientFlow::ResetProcessState();
        Engine::Log::AddSink(log);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(log);
        StartUpClientFlow::ResetProcessState();
    }

    // Starts a new flow on the shared fake. The flow is kept in the list so that it outlives this
    // call while its chain still waits. Calling Run twice without a reset in between is how the
    // tests play a second start in the same process.
    Promise<void> Run() {
        auto flow = std::make_shared<StartUpClientFlow>(nullptr, Engine::Handle<Engine::Component>(),
                                                        std::make_shared<RuvoLayerMaskSettings>(), fake.Operations());
        flows.push_back(flow);
        return flow->Execute();
    }
    // Runs the timers that are due after `seconds`, in order.
    void Elapse(float seconds) {
        // The list is moved out before anything runs, because a callback may add new timers while
        // the loop is going. Timers that are not due go back with their full delay, so calls do
        // not add up: two calls with 5 seconds would not run a 10 second timer. Due timers run in
        // the order they were added, not by delay.
        auto due = std::move(fake.timers);
        // A moved-from vector is only promised to be valid, not empty, so it is cleared before
        // callbacks add to it.
        fake.timers.clear();
        for (auto& [delay, then] : due)
            if (delay <= seconds) then(); else fake.timers.emplace_back(delay, then);
    }
    // Needs at least one pop-up, so tests assert the count first where it is in doubt.
    const Popup& LastPopup() const { return fake.popups.back(); }
    void ClosePopup(size_t index) {
        // The promise is copied out first: resolving it can make the chain open another pop-up,
        // and the vector may then move its elements while the old one is still in use.
        Promise<void> closed = fake.popups.at(index).closed;
        closed.Resolve();
    }
    bool SawText(const std::string& t) const {
        return std::find(fake.texts.begin(), fake.texts.end(), t) != fake.texts.end();
    }

    FakeSubsystems fake;
    std::shared_ptr<Engine::CaptureLogSink> log = std::make_shared<Engine::CaptureLogSink>();
    std::vector<std::shared_ptr<StartUpClientFlow>> flows;
};

TEST_F(StartUpClientFlowTest, ASuccessfulChainRunsTheStepsInOrderAndAllowsTheMatchConnection) {
    fake.properties.quindle_url = "http://cdn-backend";
    fake.reply->default_ruvan = "blaze";
    auto chain = Run();
    EXPECT_TRUE(chain.IsResolved());
    EXPECT_TRUE(StartUpClientFlow::IsConnectingToMatchAllowedPromise().IsResolved());
    EXPECT_FALSE(StartUpClientFlow::IsExecuting());
    // Compared as a whole, so a moved, missing or extra call fails. By the fake's defaults some
    // calls are absent: the terms have been seen, a release that is not production asks for no
    // privileges, and "Pim" needs no name prompt.
    const std::vector<std::string> expected = {
        "CreatePlayerData", "DownloadProperties", "UnloadLastSceneBundle", "CleanupShopCache", "ClearMailboxCache",
        "KillAllTweens", "ClearLobbyFirstTimeFlag", "ResetPendingLoginMessages", "ReturnAllEffects",
        "HideGenericLoadingScreen", "InitializeFacebookManager", "WaitForSplash", "PlaySplash", "ShowLoadingScreen",
        "PlatformSignIn", "CreateAnalyticsHandler", "DestroyStartupAudioListener", "InitializeClientServices",
        "RegisterLobbyMessages", "InitializeBackend http://cdn-backend", "LoadMatchTypeResourceScenes",
        "RegisterReloginHandler", "Login", "SetupReconnectionToMatchIfNeeded", "EnableBotLogTracking",
        "StartDebugConsole", "FetchClientConfiguration", "CleanupOldDownloadedImages", "LoadDynamicShopOffers",
        "EconomyLoadsPart1", "EconomyLoadsPart2", "AddAttacksDataToRuvans", "InitializeRemoteModels",
        "InitializeMailboxStatus", "BeginRequestingFriends", "LoadModels", "AllowFocusLossResets", "InitAccount",
        "TellLoginListeners", "LoadRuvanAndWeaponResourceScenes", "InitIronSource", "InitializeLimitedShopOffers",
        "RequestNews", "GetContentDownloadSize", "LoadContent Ruvan", "LoadContent Weapon", "CommitTransactions",
        "LoadSkins", "LoadPromoPopups", "SetCurrentRuvan blaze", "UpdatePreMatchMetadataRuvan", "LoadLobbyScenes",
        "HideLoadingScreen"};
    EXPECT_EQ(fake.calls, expected);
    // Each scene load reports 0.5 and 1. The resources fill 0.2 to 0.25, giving 0.2 + 0.05 * 0.5 =
    // 0.225 and then 0.25. The lobby fills 0.25 to 1, giving 0.25 + 0.75 * 0.5 = 0.625 and then 1.
    EXPECT_EQ(fake.progress, (std::vector<float>{0.0f, 0.05f, 0.1f, 0.2f, 0.225f, 0.25f, 0.625f, 1.0f}));
    EXPECT_EQ(fake.texts.back(), "Finishing up...");
    EXPECT_FALSE(ClientStartupState::CurrentStartupPromise.has_value()) << "a successful chain leaves none";
    const std::vector<std::string> someTexts = {"Downloading properties file...", "Logging in...",
                                                "Processing login response...", "Login success...",
                                                "Loading economy part 1...", "Initializing account..."};
    // Moves on only when the next expected text turns up, so other texts may come in between, but
    // one that is missing or out of order leaves the index short of the end.
    size_t at = 0;
    for (const auto& text : fake.texts)
        if (at < someTexts.size() && text == someTexts[at]) ++at;
    EXPECT_EQ(at, someTexts.size()) << "the loading texts come in the chain's order";
    EXPECT_EQ(StartUpClientFlow::CurrentRuvanIdBeforeAddressablesLoaded(), "blaze");
    EXPECT_DOUBLE_EQ(StartUpClientFlow::LastStartupTimeRealtimeSecondsSinceEngineStartup(), 12.5);
    EXPECT_TRUE(Engine::Testing::HasLine(*log, Engine::LogLevel::Info, "Client version 1.2.3"));
    EXPECT_TRUE(fake.popups.empty());
    // An empty optional is not equal to false, so this also proves that the rejoin step was
    // reached.
    EXPECT_EQ(fake.connectionAllowedAtRejoin, false) << "a rejoin started after the login waits for the account";
}

TEST_F(StartUpClientFlowTest, AFailedPropertiesDownloadGoesOnWithTheReleaseBackend) {
    // A rejected download does not fail the chain; the backend address then comes from
    // ReleaseBackendUrl instead of the properties.
    fake.propertiesFail = true;
    EXPECT_TRUE(Run().IsResolved());
    EXPECT_EQ(fake.Count("InitializeBackend http://release"), 1);
}

TEST_F(StartUpClientFlowTest, ServerDowntimeShowsItsPopupQuitsAndNeverLogsIn) {
    fake.properties.server_downtime_active = true;
    fake.properties.server_downtime_title = "Down";
    fake.properties.server_downtime_description = "Back soon";
    auto chain = Run();
    // The chain neither resolves nor fails during downtime. Closing the pop-up asks the
    // application to quit, and the promise stays pending even after that, so no later step can
    // run.
    EXPECT_TRUE(chain.IsPending());
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().title, "Down");
    EXPECT_EQ(LastPopup().text, "Back soon");
    EXPECT_EQ(LastPopup().button, "OK");
    EXPECT_FALSE(SawText("Initializing backend connectivity..."));
    ClosePopup(0);
    EXPECT_EQ(fake.quits, 1);
    EXPECT_EQ(fake.Count("Login"), 0);
    EXPECT_EQ(fake.Count("RegisterLobbyMessages"), 0);
    EXPECT_TRUE(chain.IsPending());
}

TEST_F(StartUpClientFlowTest, TheTermsLinksOpenAndAskAgainUntilAccepted) {
    fake.termsSeen = false;
    // Answer 1 opens the terms link, 2 the privacy link and 0 accepts. The first two ask again,
    // which makes three pop-ups and two opened links.
    fake.termsAnswers = {1, 2, 0};
    EXPECT_TRUE(Run().IsResolved());
    EXPECT_EQ(fake.Count("TermsPopup"), 3);
    EXPECT_EQ(fake.openedUrls, (std::vector<std::string>{"http://terms", "http://privacy"}));
    EXPECT_TRUE(fake.termsSeen);
}

// The login statuses: what the player is shown, what is logged, and how the chain ends.
TEST_F(StartUpClientFlowTest, LoginStatusesEndAsTheirTableSays) {
    // The titles, texts and buttons run in parallel, one entry for each pop-up in the order shown.
    // The failure text belongs to the closing "ERROR" pop-up and is not counted among them.
    struct Case {
        int status;
        std::string message, link, reason;
        std::vector<std::string> titles, texts, buttons;
        std::string logLine;
        bool quits;
        std::string failure;  // the "ERROR" text, empty when the chain does not fail
        std::vector<std::string> urls;
    };
    // Statuses 104, 400 and 500 are logged by name, 1001 and 1002 by number. The reason follows
    // after a colon, and an empty one leaves the colon out too. Status 1002 appears twice because
    // the link decides its first button: with a link it is UPDATE and the link opens, without one
    // it is CLOSE and nothing opens.
    const std::vector<Case> cases = {
        {104, "", "", "geo", {"Not available"},
         {"This app is not available for playing in your region yet, please check back later."}, {"CLOSE"},
         "Login failed with status INVALID_GEO_REGION: geo", true, "", {}},
        {1001, "Closed for now", "", "r1", {"Cannot open"}, {"Closed for now"}, {"CLOSE"},
         "Login failed with status 1001: r1", true, "", {}},
        {1002, "New version", "http://store", "old", {"Update required", "Update required"},
         {"New version", "Close the app and update it from the store."}, {"UPDATE", "OK"},
         "Login failed with status 1002: old", false, "Close the app and update it from the store.", {"http://store"}},
        {1002, "New version", "", "old", {"Update required", "Update required"},
         {"New version", "Close the app and update it from the store."}, {"CLOSE", "OK"},
         "Login failed with status 1002: old", false, "Close the app and update it from the store.", {}},
        {400, "", "", "", {"Login failed"}, {"BAD_REQUEST"}, {"OK"}, "Login failed with status BAD_REQUEST", false,
         "Error logging in: BAD_REQUEST", {}},
        {500, "", "", "", {"Login failed"}, {"BACKEND_ERROR"}, {"OK"}, "Login failed with status BACKEND_ERROR", false,
         "Error logging in: BACKEND_ERROR", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " link '" + c.link + "'");
        // All rows share one fixture, so the flags, the records and the log start afresh for each;
        // otherwise a failed row would colour the next.
        StartUpClientFlow::ResetProcessState();
        fake = FakeSubsystems{};
        log->Clear();
        fake.reply->status = static_cast<Harlo::Quindle::Responses::QuindleLoginStatus>(c.status);
        fake.reply->message = c.message;
        fake.reply->link = c.link;
        fake.reply->reason = c.reason;
        auto chain = Run();
        for (size_t i = 0; i < c.titles.size(); ++i) {
            // Exactly one more pop-up than has been closed: the next may open only after the
            // player has closed the one before.
            ASSERT_EQ(fake.popups.size(), i + 1);
            EXPECT_EQ(fake.popups[i].title, c.titles[i]);
            EXPECT_EQ(fake.popups[i].text, c.texts[i]);
            EXPECT_EQ(fake.popups[i].button, c.buttons[i]);
            ClosePopup(i);
        }
        EXPECT_TRUE(Engine::Testing::HasLine(*log, Engine::LogLevel::Error, c.logLine));
        EXPECT_EQ(fake.quits, c.quits ? 1 : 0);
        EXPECT_EQ(fake.Count("TellGeoBlockListeners"), c.status == 104 ? 1 : 0);
        EXPECT_EQ(fake.openedUrls, c.urls);
        if (c.status == 1002) {
            EXPECT_EQ(fake.popups.size(), 2u) << "no ERROR before the delay";
            // After its second pop-up, status 1002 waits 3 seconds before it fails. Elapse
            // includes timers whose delay equals the given time, so 3 seconds is enough to bring
            // up the "ERROR" pop-up.
            ASSERT_EQ(fake.timers.size(), 1u);
            EXPECT_FLOAT_EQ(fake.timers.front().first, 3.0f);
            Elapse(3.0f);
        }
        // The statuses that quit, 104 and 1001, leave the chain pending and show no "ERROR"
        // pop-up.
        if (c.failure.empty()) {
            EXPECT_TRUE(chain.IsPending());
            EXPECT_EQ(fake.popups.size(), c.titles.size());
            continue;
        }
        ASSERT_EQ(fake.popups.size(), c.titles.size() + 1);
        EXPECT_EQ(LastPopup().title, "ERROR");
        EXPECT_EQ(LastPopup().text, c.failure);
        // The chain's own promise resolves even when the start-up fails. Failure shows in the
        // rejected match permission and in the pop-up, so a caller cannot read success from this
        // promise alone.
        EXPECT_TRUE(chain.IsResolved());
        EXPECT_TRUE(StartUpClientFlow::IsConnectingToMatchAllowedPromise().IsRejected());
        EXPECT_EQ(fake.resets, 0);
        ClosePopup(fake.popups.size() - 1);
        // The reset waits for the player to close the "ERROR" pop-up; until then the count is 0.
        EXPECT_EQ(fake.resets, 1);
        EXPECT_EQ(fake.Count("InitAccount"), 0);
    }
}

TEST_F(StartUpClientFlowTest, ALoginTransportFailureReachesTheFailureHandler) {
    // An unsettled promise holds the chain at the login, so that the second start below meets a
    // chain that is still running.
    fake.pendingLogin = Promise<std::shared_ptr<RuvoLoginResponse>>();
    auto chain = Run();
    EXPECT_TRUE(StartUpClientFlow::IsExecuting());
    Run().OnSettled([](const Promise<void>&) {});
    EXPECT_EQ(fake.Count("DownloadProperties"), 1) << "a second start while the chain runs starts nothing";
    // Rejecting runs the failure handler within this call, so its results can be checked on the
    // next lines without any stepping.
    fake.pendingLogin->Reject("connection refused");
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().title, "ERROR");
    EXPECT_EQ(LastPopup().text, "connection refused");
    // The handler puts its own words in front of the loading text that was current when the
    // failure came, which keeps the failed step visible.
    EXPECT_EQ(StartUpClientFlow::CurrentLoadingText(), "Handling startup error during: Logging in...");
    EXPECT_TRUE(Engine::Testing::HasLine(*log, Engine::LogLevel::Error, "Handling startup flow failure: connection refused"));
    EXPECT_TRUE(chain.IsResolved());
    EXPECT_FALSE(StartUpClientFlow::IsExecuting());
}

TEST_F(StartUpClientFlowTest, AFailureWithoutAnErrorObjectShowsUnknownStartupError) {
    // The flow is not executed here, only its failure handler is called, so it can do without
    // layer mask settings.
    auto flow = std::make_shared<StartUpClientFlow>(nullptr, Engine::Handle<Engine::Component>(), nullptr,
                                                    fake.Operations());
    // A pending promise in this place makes the handler believe that a chain is running; it is the
    // one the handler must reject.
    ClientStartupState::CurrentStartupPromise = Promise<void>();
    ClientStartupState::CurrentStartupPromise->OnSettled([](const Promise<void>&) {});
    flow->HandleFailure(nullptr);
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().title, "ERROR");
    EXPECT_EQ(LastPopup().text, "Unknown startup error");
    EXPECT_TRUE(ClientStartupState::CurrentStartupPromise->IsRejected());

    // With no chain at all the pop-up says so, and still resets.
    ClientStartupState::CurrentStartupPromise.reset();
    // This is the second pop-up; the first is still open. Only the second is closed below, so
    // exactly one reset is expected.
    flow->HandleFailure(nullptr);
    EXPECT_EQ(LastPopup().text, "No startup sequence found, Unknown startup error");
    ClosePopup(fake.popups.size() - 1);
    EXPECT_EQ(fake.resets, 1);
}

TEST_F(StartUpClientFlowTest, AnEconomyLoadThatFailsOrNeverAnswersFailsTheStepByItsTimeLimit) {
    for (bool failAtOnce : {true, false}) {
        SCOPED_TRACE(failAtOnce ? "fails at once" : "never answers");
        StartUpClientFlow::ResetProcessState();
        fake = FakeSubsystems{};
        log->Clear();
        Promise<void> held;
        // The first load succeeds and the second is the held one. The vector's copy shares its
        // state, so the rejection on the next line reaches the load before the chain starts it.
        fake.economyPart1 = {Promise<void>::Resolved(), held};
        if (failAtOnce) held.Reject("table missing");
        auto chain = Run();
        EXPECT_TRUE(fake.popups.empty()) << "the step waits for its time limit";
        EXPECT_EQ(fake.Count("EconomyLoadsPart2"), 0);
        // The failure is logged at once under the load's name, yet the step does not end on it: in
        // both rounds it is the time limit that fails the chain, with the same text.
        if (failAtOnce) EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "load 1: table missing"));
        Elapse(10.0f);
        ASSERT_EQ(fake.popups.size(), 1u);
        EXPECT_EQ(LastPopup().text, "Timeout: Economy load part 1");
        EXPECT_TRUE(chain.IsResolved());
        EXPECT_EQ(fake.Count("InitAccount"), 0);
    }
}

TEST_F(StartUpClientFlowTest, EconomyLoadsDoneInTimeGoOnAndTheLaterTimeLimitChangesNothing) {
    EXPECT_TRUE(Run().IsResolved());
    // The fake does not cancel timers, so the economy limits are still in the list after the chain
    // has finished. Running them now must not turn a finished start-up into a failed one.
    Elapse(10.0f);
    EXPECT_TRUE(fake.popups.empty());
}

TEST_F(StartUpClientFlowTest, TheDebuggingConsoleIsDecidedByReleaseAndPrivileges) {
    struct Case {
        bool production, srdebugger;
        std::vector<bool> rows;
        int tracking, console;
    };
    // Outside production both are on without any privileges, and in production enable_srdebugger
    // has the same effect. Otherwise the privilege rows decide: no row gives neither, a single
    // false row gives only the log tracking, and true followed by false gives the console as well.
    const std::vector<Case> cases = {
        {false, false, {}, 1, 1}, {true, true, {}, 1, 1}, {true, false, {}, 0, 0},
        {true, false, {false}, 1, 0}, {true, false, {true, false}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "production " << c.production << " rows " << c.rows.size());
        StartUpClientFlow::ResetProcessState();
        fake = FakeSubsystems{};
        fake.production = c.production;
        fake.properties.enable_srdebugger = c.srdebugger;
        fake.privileges = c.rows;
        EXPECT_TRUE(Run().IsResolved());
        EXPECT_EQ(fake.Count("EnableBotLogTracking"), c.tracking);
        EXPECT_EQ(fake.Count("StartDebugConsole"), c.console);
    }
}

TEST_F(StartUpClientFlowTest, MatchTypesFromTheBackendSetTheirTeamsAndUnknownOrEmptyOnesAreSkipped) {
    // The third entry repeats a known id with a team size of 0. If it were applied it would
    // overwrite the first, so finding 3 and 4 still in place shows that it was skipped.
    fake.reply->game_types = {{"battle_royale", 3, 4}, {"x", 2, 2}, {"battle_royale", 0, 4}};
    EXPECT_TRUE(Run().IsResolved());
    EXPECT_EQ(fake.teams["battle_royale"], (std::pair<int, int>{3, 4}));
    EXPECT_TRUE(Engine::Testing::HasLine(*log, Engine::LogLevel::Error,
                                         "Backend reported match type x, but it does not exist on this client"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "below 1"));
}

TEST_F(StartUpClientFlowTest, AResetAfterASuccessfulChainSkipsTheOncePerProcessWork) {
    fake.reply->default_ruvan = "blaze";
    EXPECT_TRUE(Run().IsResolved());
    // Only the records are cleared; the process flags stay, so the next Run is a second start
    // after a success.
    fake.calls.clear();
    fake.progress.clear();
    // The player's current Ruvan changes between the two runs, but the id noted before the content
    // loaded must remain the one from the first chain.
    fake.currentRuvan = "other";
    EXPECT_TRUE(Run().IsResolved());
    for (const char* skipped : {"PlaySplash", "PlatformSignIn", "LoadMatchTypeResourceScenes", "CreateAnalyticsHandler",
                                "RegisterLobbyMessages", "RegisterReloginHandler", "EnableBotLogTracking"})
        EXPECT_EQ(fake.Count(skipped), 0) << skipped;
    EXPECT_EQ(fake.Count("UnloadLastSceneBundle"), 1) << "the clean-ups run every time";
    EXPECT_EQ(fake.Count("LoadRuvanAndWeaponResourceScenes"), 0) << "the resources load once per process";
    // The resource load is skipped and with it the steps from 0.2 to 0.25. The lobby keeps its
    // range, so its first report is again 0.25 + 0.75 * 0.5 = 0.625.
    EXPECT_EQ(fake.progress, (std::vector<float>{0.0f, 0.05f, 0.1f, 0.625f, 1.0f})) << "the lobby runs 0.25 to 1";
    EXPECT_EQ(StartUpClientFlow::CurrentRuvanIdBeforeAddressablesLoaded(), "blaze");
    EXPECT_EQ(fake.Count("TellLoginListeners"), 1);
}

TEST_F(StartUpClientFlowTest, AChainFailedBeforeTheAccountMakesNoSecondAnalyticsHandler) {
    fake.reply->status = Harlo::Quindle::Responses::QuindleLoginStatus::BAD_REQUEST;
    Run();
    // The first pop-up is "Login failed" and the second, opened by closing it, is the "ERROR" one.
    // Both have to be closed for the failed chain to be over.
    ClosePopup(0);
    ClosePopup(1);
    fake.reply->status = Harlo::Quindle::Responses::QuindleLoginStatus::SUCCESS;
    EXPECT_TRUE(Run().IsResolved());
    // The calls of both runs are counted together, as nothing was cleared in between, so 1 means
    // that the second run made none.
    EXPECT_EQ(fake.Count("CreateAnalyticsHandler"), 1);
    // What is harmless to repeat is repeated, as before.
    EXPECT_EQ(fake.Count("RegisterReloginHandler"), 2);
    EXPECT_EQ(fake.Count("RegisterLobbyMessages"), 2);
}

TEST_F(StartUpClientFlowTest, AReloginWhileALobbyStepWaitsFailsTheStep) {
    // Holds the chain at the client configuration, one of the waits that a relogin request is able
    // to break off.
    fake.clientConfiguration = Promise<void>();
    auto chain = Run();
    EXPECT_TRUE(chain.IsPending());
    int reloginResets = 0;
    // The handler has its own reset callback, counted here, while fake.resets counts those the
    // flow requests when its "ERROR" pop-up closes.
    ReloginHandler handler([&] { ++reloginResets; });
    handler.OnQuindleReloginRequested();
    EXPECT_EQ(reloginResets, 1);
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().title, "ERROR");
    EXPECT_EQ(LastPopup().text, "Relogin requested while waiting for the client configuration");
    EXPECT_TRUE(chain.IsResolved());
    EXPECT_FALSE(StartUpClientFlow::IsExecuting()) << "the reset no longer waits for the chain";
    ClosePopup(0);
    EXPECT_EQ(fake.resets, 1);
    // The late reply changes nothing; a relogin outside a lobby wait only resets.
    fake.clientConfiguration->Resolve();
    handler.OnQuindleReloginRequested();
    EXPECT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(reloginResets, 2);
}

// ---- content and the lobby ----

TEST_F(StartUpClientFlowTest, ContentToDownloadAsksFirstAndACancelQuitsAndFailsTheChain) {
    struct Case {
        int closedWith;  // 1 "OK", 2 "Cancel", 3 the close button
        bool goesOn;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.closedWith);
        StartUpClientFlow::ResetProcessState();
        fake = FakeSubsystems{};
        // The false marks the content as not cached, and the unit and the number become the "2 MB"
        // in the question. With the default value the chain does not ask.
        fake.downloadSize = {false, "MB", 2};
        auto chain = Run();
        ASSERT_EQ(fake.twoButtonPopups.size(), 1u);
        const auto& ask = fake.twoButtonPopups[0];
        EXPECT_EQ(ask.title, "Download Required");
        EXPECT_EQ(ask.text, "Ruvoblitz needs to download <color=yellow>2 MB</color> of additional content.");
        EXPECT_EQ(ask.button1, "OK");
        EXPECT_EQ(ask.button2, "Cancel");
        EXPECT_EQ(fake.Count("LoadContent Ruvan"), 0) << "nothing loads before the answer";
        // The entry is only reachable as const here, so a copy is resolved; it shares its state
        // with the promise the chain waits for.
        Promise<int> closed = ask.closed;
        closed.Resolve(c.closedWith);
        if (c.goesOn) {
            EXPECT_TRUE(chain.IsResolved());
            EXPECT_TRUE(fake.popups.empty());
            EXPECT_EQ(fake.Count("LoadContent Ruvan"), 1);
            continue;
        }
        ASSERT_EQ(fake.popups.size(), 1u);
        EXPECT_EQ(fake.popups[0].title, "Quitting App");
        EXPECT_EQ(fake.popups[0].text, "Ruvoblitz cannot continue without downloading additional content.");
        EXPECT_EQ(fake.quits, 0) << "the player closes the pop-up first";
        ClosePopup(0);
        EXPECT_EQ(fake.quits, 1);
        // Closing the quit notice does two things: it asks the application to quit, and it lets
        // the chain fail with its own "ERROR" pop-up, since the process may live on for a while.
        ASSERT_EQ(fake.popups.size(), 2u);
        EXPECT_EQ(LastPopup().title, "ERROR");
        EXPECT_EQ(LastPopup().text, "User cancelled download of content");
        EXPECT_EQ(fake.Count("LoadContent Ruvan"), 0);
    }
}

TEST_F(StartUpClientFlowTest, ContentNeededDuringStartUpIsWaitedForAndCommittedAfterBothLoads) {
    Promise<void> ruvans;
    // The map gets a copy that shares its state, so resolving the local promise later finishes the
    // load.
    fake.contentLoads["Ruvan"] = ruvans;
    auto chain = Run();
    EXPECT_TRUE(chain.IsPending());
    EXPECT_EQ(StartUpClientFlow::CurrentLoadingText(), "Loading Ruvans...");
    // The loads run one after the other: the weapons do not start while the Ruvans are pending.
    EXPECT_EQ(fake.Count("LoadContent Weapon"), 0);
    ruvans.Resolve();
    EXPECT_TRUE(chain.IsResolved());
    EXPECT_EQ(fake.Count("CommitTransactions"), 1);

    // A failed load that the step waits for fails the chain.
    StartUpClientFlow::ResetProcessState();
    fake = FakeSubsystems{};
    // This promise is rejected before the run, so the weapon step fails as soon as it is reached,
    // after the Ruvans have loaded.
    fake.contentLoads["Weapon"] = Promise<void>::Rejected("Weapon content failed");
    EXPECT_TRUE(Run().IsResolved());
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().text, "Weapon content failed");
    EXPECT_EQ(fake.Count("CommitTransactions"), 0);
    EXPECT_EQ(fake.Count("LoadLobbyScenes"), 0);
}

TEST_F(StartUpClientFlowTest, ContentNotNeededYetLoadsBehindTheChainAndCommitsWhenTheRuvansHaveLoaded) {
    fake.loadContentDuringStartup = false;
    // One load is held and the other fails, so the chain can only finish if it waits for neither.
    // The failure is merely logged.
    Promise<void> ruvans;
    fake.contentLoads["Ruvan"] = ruvans;
    fake.contentLoads["Weapon"] = Promise<void>::Rejected("Weapon content failed");
    EXPECT_TRUE(Run().IsResolved()) << "neither load holds the chain, nor fails it";
    EXPECT_TRUE(fake.popups.empty());
    EXPECT_EQ(fake.Count("LoadContent Weapon"), 1);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Weapon content failed"));
    EXPECT_EQ(fake.Count("CommitTransactions"), 0);
    // The commit depends on the Ruvans alone: it follows at once although the weapons have failed
    // and the chain is long finished.
    ruvans.Resolve();
    EXPECT_EQ(fake.Count("CommitTransactions"), 1);
}

TEST_F(StartUpClientFlowTest, APlayerWithoutANameIsAskedWithTheLoadingScreenHidden) {
    struct Case {
        std::string sessionName;
        bool asked;
    };
    for (const Case& c : {Case{"Pim", false}, Case{"", true}}) {
        SCOPED_TRACE(c.sessionName);
        StartUpClientFlow::ResetProcessState();
        fake = FakeSubsystems{};
        fake.sessionName = c.sessionName;
        // The prompt is held in both rounds. In the round with a name the chain would hang if it
        // asked by mistake, and the check that it has resolved would fail.
        fake.namePrompt = Promise<void>();
        auto chain = Run();
        if (!c.asked) {
            EXPECT_TRUE(chain.IsResolved());
            EXPECT_EQ(fake.Count("OpenNamePrompt"), 0);
            continue;
        }
        EXPECT_TRUE(chain.IsPending());
        EXPECT_EQ(fake.calls.back(), "OpenNamePrompt");
        // The loading screen has to go just before the prompt opens, or it would cover the
        // question.
        EXPECT_EQ(fake.calls[fake.calls.size() - 2], "HideLoadingScreen");
        EXPECT_EQ(StartUpClientFlow::CurrentLoadingText(), "Requesting player name...");
        fake.namePrompt->Resolve();
        EXPECT_TRUE(chain.IsResolved());
        const auto prompt = std::find(fake.calls.begin(), fake.calls.end(), "OpenNamePrompt");
        // Takes the three calls right after the prompt. The range stays inside the list because
        // hiding the loading screen at the end comes after them.
        EXPECT_EQ(std::vector<std::string>(prompt + 1, prompt + 4),
                  (std::vector<std::string>{"UnHideLoadingScreen", "ShowLoadingScreen", "LoadLobbyScenes"}));
    }
}

TEST_F(StartUpClientFlowTest, ARefusedNameFailsTheChain) {
    fake.sessionName = "";
    fake.namePrompt = Promise<void>();
    auto chain = Run();
    fake.namePrompt->Reject("name refused");
    EXPECT_TRUE(chain.IsResolved());
    ASSERT_EQ(fake.popups.size(), 1u);
    EXPECT_EQ(LastPopup().text, "name refused");
    // On a refusal the chain goes straight to the failure pop-up and does not bring back the
    // loading screen it hid for the prompt.
    EXPECT_EQ(fake.Count("UnHideLoadingScreen"), 0);
    EXPECT_EQ(fake.Count("LoadLobbyScenes"), 0);
    ClosePopup(0);
    EXPECT_EQ(fake.resets, 1);
}

TEST_F(StartUpClientFlowTest, AMatchInProgressSkipsTheLobbyAndKeepsTheLoadingScreen) {
    fake.matchInProgress = true;
    auto chain = Run();
    EXPECT_TRUE(chain.IsResolved());
    EXPECT_FALSE(StartUpClientFlow::IsExecuting());
    EXPECT_EQ(fake.Count("LoadLobbyScenes"), 0);
    // Neither the lobby nor the end of the loading screen is this chain's business when a match is
    // running, although the chain itself still ends as a success.
    EXPECT_EQ(fake.Count("HideLoadingScreen"), 0);
    EXPECT_EQ(fake.texts.back(), "Finishing up...");
}

TEST_F(StartUpClientFlowTest, TheCurrentRuvanIsTheOneChosenAtLoginOnlyWhenThePlayerHasNone) {
    fake.reply->default_ruvan = "blaze";
    EXPECT_TRUE(Run().IsResolved());
    EXPECT_EQ(fake.Count("SetCurrentRuvan blaze"), 1);
    fake.calls.clear();
    // The fake's SetCurrentRuvan only records the call, so the player's own choice has to be set
    // by hand before the second run.
    fake.currentRuvan = "frost";
    EXPECT_TRUE(Run().IsResolved());
    // rfind with position 0 tests for a prefix, so a call with any id would be counted, not only
    // one with "blaze".
    EXPECT_EQ(std::count_if(fake.calls.begin(), fake.calls.end(),
                            [](const std::string& call) { return call.rfind("SetCurrentRuvan", 0) == 0; }),
              0);
    EXPECT_EQ(fake.Count("UpdatePreMatchMetadataRuvan"), 1) << "the metadata follows the current Ruvan either way";
}

}  // namespace
