// The client's bad-connection rules.
#include "match/core/PingTracker.h"

#include <gtest/gtest.h>

#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/match/MatchServiceHooks.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/core/ClientSettingsV1.h"
#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Match::Ping::PingDisplay;
using Ruvo::Match::Ping::PingTracker;

namespace {

// The tracker reads the connection state and the match time through static hooks. They are bound
// here to `connected` and `elapsed`, so a test steers the rules by assigning those two fields
// between calls.
class PingTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PingTracker::IsConnected = [this] { return connected; };
        PingTracker::ElapsedTimeInMatch = [this] { return elapsed; };
        tracker = Engine::GameObject::Create("Ping")->AddComponent<PingTracker>();
    }
    void TearDown() override {
        PingTracker::IsConnected = {};
        PingTracker::ElapsedTimeInMatch = {};
        MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle = [](RemoveMatchReason) {};
        PingTracker::OfferReconnect = [] {};
        Ruvo::Match::MatchService::ResetForTesting();
    }
    // A second of frames at `ping` (steps exact in binary); true when the rule fired in it.
    bool Second(int ping) {
        bool fired = false;
        // The check stands to the left of `||` so that it runs in all eight frames; with `fired`
        // first, short-circuiting would skip the remaining calls and the tracker would count less
        // than a second. Eight steps of 0.125 add up to exactly 1.
        for (int i = 0; i < 8; ++i) fired = tracker->CheckIfShouldDisconnectDueToPing(ping, 0.125f) || fired;
        return fired;
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    PingTracker* tracker = nullptr;
    bool connected = true;
    float elapsed = 0.0f;
};

TEST_F(PingTrackerTest, SeverityGradesTheDefaultThresholds) {
    // The pairs sit on both sides of each limit and show that the upper bound belongs to the
    // better grade: 80 is still 0, 81 is 0.3; 120 is 0.3, 121 is 0.6; 200 is 0.6, 201 is 1.
    const std::pair<int, float> cases[] = {{80, 0.0f}, {81, 0.3f}, {120, 0.3f}, {121, 0.6f}, {200, 0.6f}, {201, 1.0f}};
    for (const auto& [ping, severity] : cases) EXPECT_FLOAT_EQ(tracker->CalculateSeverity(ping), severity) << ping;
    EXPECT_EQ(PingTracker::GetPingDisplayType("high"), PingTracker::DisplayType::ShowIfBad);
    EXPECT_EQ(PingTracker::GetPingDisplayType("never"), PingTracker::DisplayType::NeverShow);
    // An unknown word is logged and falls back to the same display as "high".
    EXPECT_EQ(PingTracker::GetPingDisplayType("sometimes"), PingTracker::DisplayType::ShowIfBad);
    EXPECT_TRUE(log.Contains("PingTracker: Unknown ping display type string: sometimes"));
}

// A registered manager: the hub then reports a match in progress.
class InMatch : public Engine::Component, public Ruvo::Match::IMatchManager {
public:
    // The processor, the local player and the entities are null and the flags are false: the ping
    // rules need no more than a manager that is registered and whose match has not ended.
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return false; }
    Ruvo::Match::IMatchTypeProcessor* CurrentProcessor() const override { return nullptr; }
    bool IsTeamsMatch() const override { return false; }
    const Ruvo::Match::IMatchPlayer* LocalPlayer() const override { return nullptr; }
    bool TeamsClientInitialized() const override { return false; }
    bool TeamsAuthorityInitialized() const override { return false; }
    Ruvo::Match::IPlayerEntitiesManager* PlayerEntities() override { return nullptr; }
};

TEST_F(PingTrackerTest, ABadPingCountsOnlyWhenItLastsOnceTheMatchIsUnderWay) {
    // Not in a match: at once.
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToPing(50, 0.1f));
    // The service is given a pointer to the masks; static storage keeps them valid after this test
    // body returns.
    static const Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    Ruvo::Match::MatchService::Initialize(&masks);
    auto* manager = Engine::GameObject::Create("M")->AddComponent<InMatch>();
    Ruvo::Match::MatchService::RegisterManager(*manager);
    // The same ping of 50 is now accepted, since the registered manager puts the client in a
    // match.
    EXPECT_FALSE(tracker->CheckIfShouldDisconnectDueToPing(50, 0.1f));
    // In the first 10 s no bad ping counts, but an absurd one does.
    elapsed = 9.0f;
    // Ten seconds at 400 ms would be more than enough later in the match. The elapsed time stays
    // at 9 throughout, because only the test changes it.
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(Second(400));
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToPing(100001, 0.1f));
    // Later: 300 ms must hold 6 s (the count starts at -1); one good frame starts it over.
    elapsed = 12.0f;
    // A good frame first, so that the count below begins from its starting value whatever the
    // calls above left behind.
    tracker->CheckIfShouldDisconnectDueToPing(50, 0.125f);
    // Five bad seconds take the count from -1 to 4, which is not enough; the sixth brings it to 5
    // and fires.
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(Second(300)) << s;
    // 299 is one below the default limit of 300, so it counts as good and throws away the five
    // seconds gathered so far. The next five therefore stay silent again, and the rule fires in
    // the sixth.
    tracker->CheckIfShouldDisconnectDueToPing(299, 0.125f);
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(Second(300)) << s;
    EXPECT_TRUE(Second(300));
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(Second(299));
    // A lost connection: at once.
    connected = false;
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToPing(50, 0.1f));
}

TEST_F(PingTrackerTest, AServerWhoseFramesStopForMoreThanFiveSecondsIsLeft) {
    // The first call only notes frame 10 at time 100. At 105.0 the gap is exactly 5 and still
    // tolerated; at 105.1 it is over 5 and the server is given up. A new frame number, 11, starts
    // the wait again.
    EXPECT_FALSE(tracker->CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(10, 100.0));
    EXPECT_FALSE(tracker->CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(10, 105.0));
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(10, 105.1));
    EXPECT_FALSE(tracker->CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(11, 105.2));
}

TEST_F(PingTrackerTest, TheDisconnectLeavesTheMatchOnceAndOffersTheReconnect) {
    std::vector<RemoveMatchReason> left;
    int offers = 0;
    MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle = [&](RemoveMatchReason r) { left.push_back(r); };
    PingTracker::OfferReconnect = [&] { ++offers; };
    tracker->PerformDisconnectReconnect();
    // The second call must change nothing: one removal with the reason BadConnection and one offer
    // are expected for both calls together.
    tracker->PerformDisconnectReconnect();
    EXPECT_EQ(left, (std::vector<RemoveMatchReason>{RemoveMatchReason::BadConnection}));
    EXPECT_EQ(offers, 1);
}

TEST_F(PingTrackerTest, TheClientSettingsReplaceTheThresholdsAndChooseTheDisplay) {
    Ruvo::Match::ClientSettingsV1 settings;
    settings.ping_good = 50;
    settings.ping_avg = 90;
    settings.ping_bad = 150;
    settings.ping_disconnect = 250;
    settings.show_ping = "always";
    tracker->ApplyClientSettings(settings);
    // With limits of 50, 90 and 150 the grades move: 51 ms is already 0.3 and 151 ms is 1, where
    // the defaults would give 0 and 0.6.
    const std::pair<int, float> cases[] = {{50, 0.0f}, {51, 0.3f}, {91, 0.6f}, {151, 1.0f}};
    for (const auto& [ping, severity] : cases) EXPECT_FLOAT_EQ(tracker->CalculateSeverity(ping), severity) << ping;
    // The disconnect limit itself counts as bad: 250 fails when `ping_disconnect` is 250.
    EXPECT_FALSE(tracker->CheckIfPingIsOkForGameplay(250));
    EXPECT_EQ(tracker->GetPingDisplayType(), PingTracker::DisplayType::AlwaysShow);

    // Settings that leave a threshold out keep its default.
    PingTracker* other = Engine::GameObject::Create("Ping2")->AddComponent<PingTracker>();
    // A second tracker is needed because the first one has already taken over the thresholds set
    // above.
    other->ApplyClientSettings(Ruvo::Match::ClientSettingsV1{});
    EXPECT_EQ(other->DisconnectPing, 300);
    EXPECT_EQ(other->GreatPing, 80);
}

// The HUD element with its text, icon and warning, and a gradient from green to red.
class PingDisplayTest : public PingTrackerTest {
protected:
    void SetUp() override {
        // The base runs first, since it creates the tracker that the display is attached to at the
        // end.
        PingTrackerTest::SetUp();
        LobbyMatchHooks::IsBadConnectionDisplayRequired = [this] { return warningRequired; };
        Engine::GameObject* root = Engine::GameObject::Create("PingHud");
        display = root->AddComponent<PingDisplay>();
        text = Engine::GameObject::Create("Text", root)->AddComponent<Engine::UI::Text>();
        icon = Engine::GameObject::Create("Icon", root)->AddComponent<Engine::UI::Image>();
        warning = Engine::GameObject::Create("Warning", root);
        // The warning starts hidden, so a test that finds it active knows that the update switched
        // it on.
        warning->SetActive(false);
        display->PingText = text;
        display->LatencyIcon = icon;
        display->BadConnectionWarningContainer = warning;
        display->LatencyGradient = Engine::Gradient::Between(Engine::Colors::Green, Engine::Colors::Red);
        // The threshold of 0.5 lies between the grades 0.3 and 0.6, so with the default limits a
        // ping counts as worth showing from 121 ms upwards.
        display->DisplayVisibilityThreshold01 = 0.5f;
        tracker->Display = display;
    }
    void TearDown() override {
        LobbyMatchHooks::IsBadConnectionDisplayRequired = [] { return false; };
        PingTrackerTest::TearDown();
    }
    bool Shown() const { return text->GetGameObject().ActiveSelf() && icon->GetGameObject().ActiveSelf(); }
    // Only the display choice is set; the thresholds are left out and stay at their defaults.
    void Settings(const std::string& showPing) {
        Ruvo::Match::ClientSettingsV1 settings;
        settings.show_ping = showPing;
        tracker->ApplyClientSettings(settings);
    }

    bool warningRequired = true;
    PingDisplay* display = nullptr;
    Engine::UI::Text* text = nullptr;
    Engine::UI::Image* icon = nullptr;
    Engine::GameObject* warning = nullptr;
};

TEST_F(PingDisplayTest, TheHudShowsThePingColouredBySeverity) {
    Settings("always");
    tracker->UpdatePingHudDisplay(60);
    EXPECT_EQ(text->GetText(), "60 ms");
    // 60 ms is below the first limit of 80, so its severity is 0 and picks the green end of the
    // gradient; 500 ms has severity 1 and picks the red end.
    EXPECT_EQ(text->GetColor(), Engine::Colors::Green);
    EXPECT_EQ(icon->GetColor(), Engine::Colors::Green);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(warning->ActiveSelf());
    tracker->UpdatePingHudDisplay(500);
    EXPECT_EQ(text->GetText(), "500 ms");
    EXPECT_EQ(icon->GetColor(), Engine::Colors::Red);
}

TEST_F(PingDisplayTest, ShowIfBadKeepsOneBadFrameVisibleForFourSecondsOfGameTime) {
    Settings("high");
    tracker->UpdatePingHudDisplay(60);
    EXPECT_FALSE(Shown());
    // The bad frame comes at 1.0 s. At 4.9 s, 3.9 s later, a good ping is still shown; at 5.1 s,
    // 4.1 s later, the time is up and both the ping and the warning go.
    rt.Step(1.0);
    tracker->UpdatePingHudDisplay(250);  // severity 1
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(warning->ActiveSelf());
    rt.Step(3.9);
    tracker->UpdatePingHudDisplay(60);
    EXPECT_TRUE(Shown());
    rt.Step(0.2);
    tracker->UpdatePingHudDisplay(60);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(warning->ActiveSelf());
    // A bad frame arms it again; a severity at the threshold does not.
    tracker->UpdatePingHudDisplay(150);  // severity 0.6
    EXPECT_TRUE(Shown());
    rt.Step(4.1);
    // 0.3 is below the threshold of 0.5, so this frame does not prolong the display and the period
    // begun by the 150 ms frame has run out.
    tracker->UpdatePingHudDisplay(100);  // severity 0.3
    EXPECT_FALSE(Shown());
}

TEST_F(PingDisplayTest, NeverHidesThePingAndLeavesTheWarningAlone) {
    // The warning is switched on by hand: if "never" also handled it, it would be off after the
    // update.
    warning->SetActive(true);
    Settings("never");
    tracker->UpdatePingHudDisplay(250);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(warning->ActiveSelf());
    // An account that does not ask for the warning never sees it.
    warningRequired = false;
    // The warning is switched off by hand this time, and 250 ms would be bad enough to raise it,
    // so its staying off is due to the hook's answer.
    warning->SetActive(false);
    Settings("always");
    tracker->UpdatePingHudDisplay(250);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(warning->ActiveSelf());
}

TEST_F(PingDisplayTest, BecomingVisiblePopsTheIconAndTheText) {
    display->ScaleMultiplier = 2.0f;
    display->ScaleDuration = 0.5f;
    Settings("always");
    tracker->UpdatePingHudDisplay(60);
    // The scaling runs over time, so frames must pass before the final size can be read; after
    // them both transforms stand at the multiplier, 2.
    rt.StepFrames(40);
    EXPECT_FLOAT_EQ(icon->GetGameObject().GetTransform().LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(text->GetGameObject().GetTransform().LocalScale().x, 2.0f);
}

TEST_F(PingDisplayTest, AProcessThatIsNoClientHidesThePing) {
    Settings("always");
    tracker->UpdatePingHudDisplay(60);
    // The ping has to be visible first, or the hiding below would prove nothing.
    ASSERT_TRUE(Shown());
    rt.Step();  // no match network service: not a client of the layer
    EXPECT_FALSE(Shown());
}

}  // namespace
