/*
 * Checks when a requested app reset runs, when it is dropped and what it tears down. The fixture
 * puts recording functions into the hooks, so the teardown leaves its steps in one list, and it
 * counts resets by the log line each one writes. A request made outside the start-up runs on the
 * next frame, while one made during it hangs on the start-up promise; tests therefore step the
 * loop or settle the promise before they look. Time in the background is played with the test
 * clock and the focus events, and a listener component notes what it is told.
 */
#include "shell/reset/AppResetManager.h"

#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "shell/reset/IAppResetManagerListener.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/LoadingScreen.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using Ruvo::Helpers::AppResetManager;

// Writes each call with its argument as text, so one comparison covers the order, the number and
// the restart flag. SetUp only adds it to an object of its own and does not hand it to the
// manager.
class ResetListener : public Engine::Component, public Ruvo::Helpers::IAppResetManagerListener {
public:
    std::vector<std::string> calls;
    void AppResumed(bool willRestart) override { calls.push_back(willRestart ? "resumed(true)" : "resumed(false)"); }
    void AppPaused() override { calls.push_back("paused"); }
};

class AppResetTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    // The reset ends by loading "Startup", so that scene has to be registered before a test asks
    // for one. The hooks are filled after the manager exists, and the list starts empty.
    void SetUp() override {
        Engine::SceneManager::RegisterScene("Startup", [](Engine::Scene&) { Engine::GameObject::Create("Startup"); });
        Engine::GameObject::Create("Scenes")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        manager = Engine::GameObject::Create("Reset")->AddComponent<AppResetManager>();
        listener = Engine::GameObject::Create("Listener")->AddComponent<ResetListener>();
        // Returns a function that appends the given name when called. The name is captured by
        // value because the hook runs long after this call has ended.
        auto record = [this](std::string what) { return [this, what] { order.push_back(what); }; };
        BackendConnectionHooks::Disconnect = record("disconnect");
        MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities = record("network");
        AccountHooks::ResetProgressionRoads = record("roads");
        // The reason goes into the entry, so a match left for a different reason fails the
        // comparison of the order.
        MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle = [this](RemoveMatchReason reason) {
            order.push_back(reason == RemoveMatchReason::BadConnection ? "leave(BadConnection)" : "leave(other)");
        };
        ContentDownloadOverlayHooks::MoveToTopRight = [this](bool) { order.push_back("loading screen hidden"); };
        MatchClientHooks::ResetTouches = record("touches");
        AccountHooks::ResetMatchPlayerSkinIds = record("skins");
        MatchNetworkServiceHooks::CancelConnectTimeout = record("connect time-out");
    }

    // Counts since the fixture was built, not since the last check. A test with two requests
    // therefore compares against the running total.
    size_t Resets() { return log.Sink().CountContaining("AppResetManager: Reset app executing..."); }
    // Plays one loss and return of focus. The clock jumps while no frame runs, as in a suspended
    // app. The match hook is replaced between the two events, so the manager can get a different
    // answer at the return than at the loss. A reset that is due has already run when this
    // returns: the tests count it without another step.
    void Background(double seconds, bool inMatchAtLoss = false, bool inMatchAtReturn = false) {
        Rt().Step();
        MatchServiceHooks::IsInMatch = [inMatchAtLoss] { return inMatchAtLoss; };
        Engine::Application::RaiseFocus(false);
        Rt().clock.Advance(seconds);
        MatchServiceHooks::IsInMatch = [inMatchAtReturn] { return inMatchAtReturn; };
        Engine::Application::RaiseFocus(true);
    }

    // Both components belong to their game objects; these are plain pointers for the tests to look
    // through.
    AppResetManager* manager = nullptr;
    ResetListener* listener = nullptr;
    std::vector<std::string> order;
    Engine::ScopedLogCapture log;
};

TEST_F(AppResetTest, TheTeardownRunsInOrderAndReloadsTheStartScene) {
    // Both answers must be true for the match to be left; NoRunningMatchIsNotLeft shows the case
    // with the second one false.
    MatchServiceHooks::IsInMatch = [] { return true; };
    MatchServiceHooks::ProcessorReady = [] { return true; };
    TournamentContext::SetTournamentContext(true);
    auto* screenObject = Engine::GameObject::Create("Loading");
    auto* screen = screenObject->AddComponent<Ruvo::UI::LoadingScreen>();
    // Set before the first frame, after which Main() has to return this screen. Without a main
    // screen the "loading screen hidden" entry would have nothing to come from.
    screen->_isMain = true;
    Rt().Step();
    ASSERT_EQ(Ruvo::UI::LoadingScreen::Main(), screen);
    // Ten seconds cannot pass in the one frame stepped below, so this entry appears only because
    // the reset completes running tweens. Its place in the list shows that this happens after the
    // disconnect and before the network shutdown.
    Engine::Tween::Value<float>(0.0f, 1.0f, 10.0f, [](const float&) {}).OnComplete([this] { order.push_back("tweens"); });

    AppResetManager::RequestReset();
    EXPECT_TRUE(order.empty());  // never inside the call that asked for it
    Rt().Step();
    // The whole list is compared, so a swapped, missing or repeated step fails.
    EXPECT_EQ(order, (std::vector<std::string>{"disconnect", "tweens", "network", "roads", "leave(BadConnection)",
                                               "loading screen hidden", "touches", "skins", "connect time-out"}));
    EXPECT_FALSE(TournamentContext::IsTournamentContext());
    EXPECT_TRUE(log.Contains("AppResetManager: Reset requested, is startup flow executing? False"));
    // The scene load needs frames of its own after the teardown, so "Startup" is looked for only
    // now.
    Rt().StepFrames(3);
    EXPECT_TRUE(Engine::SceneManager::IsSceneLoaded("Startup"));
    // The reset manager survives the reload.
    EXPECT_EQ(AppResetManager::Instance(), manager);
}

// In a match but with no ready processor: the leave step is skipped while the reset itself still
// runs.
TEST_F(AppResetTest, NoRunningMatchIsNotLeft) {
    MatchServiceHooks::IsInMatch = [] { return true; };
    MatchServiceHooks::ProcessorReady = [] { return false; };
    AppResetManager::RequestReset();
    Rt().Step();
    EXPECT_EQ(std::count(order.begin(), order.end(), "leave(BadConnection)"), 0);
    EXPECT_EQ(Resets(), 1u);
}

// The two entry points share one pending request. Three frames are stepped so that a second reset
// put off by a frame or two would be counted as well.
TEST_F(AppResetTest, TwoRequestsInOneFrameGiveOneReset) {
    AppResetManager::RequestReset();
    AppResetManager::ResetWithoutNotifying();
    Rt().StepFrames(3);
    EXPECT_EQ(Resets(), 1u);
    EXPECT_EQ(std::count(order.begin(), order.end(), "disconnect"), 1);
}

TEST_F(AppResetTest, AResetDuringTheStartUpWaitsForTheChain) {
    Engine::Promise<void> chain;
    // The copy shares its state with the local promise, which is how the test can settle the chain
    // from outside.
    ClientStartupState::CurrentStartupPromise = chain;
    AppResetManager::RequestReset();
    Rt().StepFrames(3);
    EXPECT_EQ(Resets(), 0u);
    EXPECT_TRUE(log.Contains("AppResetManager: Reset requested, is startup flow executing? True"));
    EXPECT_TRUE(log.Contains("AppResetManager: Loading sequence in progress, waiting for completion or failure.."));
    // The waiting reset runs inside Resolve: it is counted with no frame in between.
    chain.Resolve();
    EXPECT_EQ(Resets(), 1u);

    // A rejected chain drops the waiting reset.
    Engine::Promise<void> failing;
    ClientStartupState::CurrentStartupPromise = failing;
    AppResetManager::RequestReset();
    Rt().Step();
    failing.Reject("step failed");
    // The total is still 1 from the first half of the test, so the second request has added
    // nothing.
    Rt().StepFrames(2);
    EXPECT_EQ(Resets(), 1u);
}

// A failed HTTP call asks for a relogin (a reset) and fails the running chain's step in the same
// frame: the reset is dropped, the chain's "ERROR" pop-up stays until its button asks again.
TEST_F(AppResetTest, AResetAskedByAStepThatFailsTheChainAtOnceIsDropped) {
    Engine::Promise<void> chain;
    ClientStartupState::CurrentStartupPromise = chain;
    AppResetManager::RequestReset();
    // Unlike in the test above, no frame passes between request and rejection. The request must
    // already have noticed the running chain, or the next frame would carry it out; the log line
    // checked below confirms that it did.
    chain.Reject("Couldn't connect to server");
    Rt().StepFrames(3);
    EXPECT_EQ(Resets(), 0u);
    EXPECT_TRUE(log.Contains("AppResetManager: Reset requested, is startup flow executing? True"));

    // A settled promise, even a rejected one, no longer holds a request back, so this one runs on
    // the next frame.
    AppResetManager::RequestReset();  // the pop-up's OK
    Rt().Step();
    EXPECT_EQ(Resets(), 1u);
}

TEST_F(AppResetTest, SixSecondsInTheBackgroundResetsAfterLogin) {
    // Resets after a loss of focus are off until this call. The last case of the table below shows
    // the same manager without it: 60 s away and no reset.
    AppResetManager::AllowFocusLossResets();
    Background(6.0);
    EXPECT_EQ(Resets(), 1u);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"paused", "resumed(true)"}));
    // A second focus without a loss in between does nothing.
    Engine::Application::RaiseFocus(true);
    EXPECT_EQ(listener->calls.size(), 2u);
}

// Declared ahead of the fixture so that PrintTo is known before googletest first needs to print a
// parameter. Without it, failures would show the struct as raw bytes.
struct BackgroundCase;
void PrintTo(const BackgroundCase& c, std::ostream* os);

// One stay in the background and what must come of it.
struct BackgroundCase {
    // Also becomes the end of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    double seconds;
    bool inMatchAtLoss;
    bool inMatchAtReturn;
    // Whether AllowFocusLossResets was called before the stay.
    bool allowed;
    size_t resets;
    // A quick return tells the listener nothing, so a lone "paused" stands for a stay under the
    // limit.
    std::vector<std::string> calls;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class AppResetBackground : public AppResetTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(AppResetBackground, ResetsAsTheLimitsSay) {
    const auto& c = GetParam();
    if (c.allowed) AppResetManager::AllowFocusLossResets();
    Background(c.seconds, c.inMatchAtLoss, c.inMatchAtReturn);
    EXPECT_EQ(Resets(), c.resets);
    EXPECT_EQ(listener->calls, c.calls);
}

// Three seconds are under the limit outside a match but over it in one, and 2.5 s already suffice
// there. The short limit holds if a match runs at either end of the stay: true then false resets
// after 3.0 s, false then true after 2.5 s. Without permission a long stay is still reported, but
// with resumed(false).
INSTANTIATE_TEST_SUITE_P(
    Cases, AppResetBackground,
    ::testing::Values(
        BackgroundCase{"ThreeSecondsOutsideAMatchDoNothing", 3.0, false, false, true, 0, {"paused"}},
        BackgroundCase{"ThreeSecondsInAMatchReset", 3.0, true, true, true, 1, {"paused", "resumed(true)"}},
        BackgroundCase{"AMatchThatEndedMeanwhileKeepsTheShortLimit", 3.0, true, false, true, 1,
                       {"paused", "resumed(true)"}},
        BackgroundCase{"AMatchThatStartedMeanwhileCountsToo", 2.5, false, true, true, 1, {"paused", "resumed(true)"}},
        BackgroundCase{"BeforeLoginALongStayOnlyResumes", 60.0, false, false, false, 0, {"paused", "resumed(false)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The excuse is used up by the first return that exceeds the limit, not by the first return. After
// 1 s and 6 s away the listener has heard two pauses and one resumed(false); the third stay, again
// 6 s, resets as usual.
TEST_F(AppResetTest, TheKeyboardExcusesTheNextTimedOutReturn) {
    AppResetManager::AllowFocusLossResets();
    manager->KeyboardActivated();
    Background(1.0);  // quick: the flag stays
    Background(6.0);  // timed out: cleared, no reset
    EXPECT_EQ(Resets(), 0u);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"paused", "paused", "resumed(false)"}));
    Background(6.0);
    EXPECT_EQ(Resets(), 1u);
}

TEST_F(AppResetTest, NotifyAndResetShowsTheMessageAndRestartsAnyway) {
    auto* managerObject = Engine::GameObject::Create("Popups");
    auto* popups = managerObject->AddComponent<Ruvo::UI::GenericPopupManager>();
    auto* popupObject = Engine::GameObject::Create("Message", managerObject);
    auto* popup = popupObject->AddComponent<Ruvo::UI::GenericPopup>();
    // The pop-up is wired by hand because no scene or prefab supplies its parts. All the handles
    // are set before the first frame.
    popup->TitleText = Engine::Handle<Engine::UI::Text>(
        Engine::GameObject::Create("Title", popupObject)->AddComponent<Engine::UI::Text>());
    popup->DescriptionText = Engine::Handle<Engine::UI::Text>(
        Engine::GameObject::Create("Text", popupObject)->AddComponent<Engine::UI::Text>());
    popup->_buttonText = Engine::Handle<Engine::UI::Text>(
        Engine::GameObject::Create("Button", popupObject)->AddComponent<Engine::UI::Text>());
    popups->_messagePopup = Engine::Handle<Ruvo::UI::GenericPopup>(popup);
    Rt().Step();
    // The message opens within the call and the reset follows on the next frame. Nobody presses
    // the button here, so the reset does not depend on it.
    AppResetManager::NotifyAndReset();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->TitleText.Get()->GetText(), "Restart required!");
    EXPECT_EQ(popup->DescriptionText.Get()->GetText(), "Press OK to restart");
    EXPECT_EQ(popup->_buttonText.Get()->GetText(), "OK");
    Rt().Step();
    EXPECT_EQ(Resets(), 1u);
    EXPECT_TRUE(popup->IsOpen());
}

// The duplicate reports itself while AddComponent is still running, without a frame stepped, and
// Instance() stays with the first manager.
TEST_F(AppResetTest, DuplicatesAndTheDedicatedServerHaveNone) {
    Engine::GameObject::Create("Second")->AddComponent<AppResetManager>();
    EXPECT_TRUE(log.Contains("Instance of AppResetManager already exists"));
    EXPECT_EQ(AppResetManager::Instance(), manager);
}

TEST_F(AppResetTest, QuittingDisconnects) {
    Engine::Application::Quit(0);
    // A single entry: quitting closes the connection but runs none of the other teardown steps.
    EXPECT_EQ(order, std::vector<std::string>{"disconnect"});
}

// Has no SetUp of its own. AppResetTest would create a manager before the test could set the
// command line, which has to be there first.
class AppResetOnServer : public ::testing::Test, public ShellTesting::ShellFixture {};

TEST_F(AppResetOnServer, DestroysItself) {
    Engine::ScopedLogCapture log;
    Engine::Application::SetCommandLineArgs({"--serverlinkId", "s"});
    auto* m = Engine::GameObject::Create("Reset")->AddComponent<AppResetManager>();
    EXPECT_TRUE(log.Contains("Destroying AppResetManager"));
    // Destruction is only requested at this point, so the pointer may still be followed.
    // Instance() is empty already, without waiting for the object to go.
    EXPECT_TRUE(m->GetGameObject().IsDestroyRequested());
    EXPECT_EQ(AppResetManager::Instance(), nullptr);
}

}  // namespace
