// The client's bad-connection rules.
#include "match/net/connection/PingTracker.h"

#include <gtest/gtest.h>

#include "contracts/match/MatchServiceHooks.h"
#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Match::Ping::PingTracker;

namespace {

// Drives the tracker's rules by calling them directly with chosen pings, frame times and clock
// values, so no real connection or waiting is needed. The tracker asks static hooks whether it is
// connected and how long the match has run; here they read the fixture's two fields, which a test
// changes as it goes. TearDown replaces the hooks because they capture the fixture or a test's
// locals and would outlive both.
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
        // Eight steps of 0.125 s add up to exactly 1 s, without rounding. The call stands left of
        // the "or", so it still runs in the frames after the rule has fired.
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
    // Each pair sits on the two sides of a threshold: 80, 120 and 200 still belong to the milder
    // grade, and one millisecond more moves to the next.
    const std::pair<int, float> cases[] = {{80, 0.0f}, {81, 0.3f}, {120, 0.3f}, {121, 0.6f}, {200, 0.6f}, {201, 1.0f}};
    for (const auto& [ping, severity] : cases) EXPECT_FLOAT_EQ(tracker->CalculateSeverity(ping), severity) << ping;
    EXPECT_EQ(PingTracker::GetPingDisplayType("high"), PingTracker::DisplayType::ShowIfBad);
    EXPECT_EQ(PingTracker::GetPingDisplayType("never"), PingTracker::DisplayType::NeverShow);
    // An unknown setting falls back to showing the ping when it is bad, and is logged.
    EXPECT_EQ(PingTracker::GetPingDisplayType("sometimes"), PingTracker::DisplayType::ShowIfBad);
    EXPECT_TRUE(log.Contains("PingTracker: Unknown ping display type string: sometimes"));
}

// A registered manager: the hub then reports a match in progress.
class InMatch : public Engine::Component, public Ruvo::Match::IMatchManager {
public:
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
    // Static because its address is handed to the MatchService, which is reset only in TearDown,
    // after this body's locals are gone.
    static const Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    Ruvo::Match::MatchService::Initialize(&masks);
    auto* manager = Engine::GameObject::Create("M")->AddComponent<InMatch>();
    Ruvo::Match::MatchService::RegisterManager(*manager);
    // The same good ping that fired above no longer does, now that a manager is registered.
    EXPECT_FALSE(tracker->CheckIfShouldDisconnectDueToPing(50, 0.1f));
    // In the first 10 s no bad ping counts, but an absurd one does.
    elapsed = 9.0f;
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(Second(400));
    // Elapsed time is still 9 s here, so the absurd value gets past the opening grace period and
    // needs no build-up.
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToPing(100001, 0.1f));
    // Later: 300 ms must hold 6 s (the count starts at -1); one good frame starts it over.
    elapsed = 12.0f;
    // A good frame first, so the count starts afresh whatever the seconds at 400 left behind.
    tracker->CheckIfShouldDisconnectDueToPing(50, 0.125f);
    // Five seconds from -1 bring the count only to 4, so nothing fires yet.
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(Second(300)) << s;
    // 299 is just under the limit and counts as good. Without this restart the two runs of five
    // seconds would add up to ten and fire in the second run; with it, the rule waits for that
    // run's sixth second.
    tracker->CheckIfShouldDisconnectDueToPing(299, 0.125f);
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(Second(300)) << s;
    EXPECT_TRUE(Second(300));
    for (int s = 0; s < 10; ++s) EXPECT_FALSE(Second(299));
    // A lost connection: at once.
    connected = false;
    // Ping and match are both fine here, so only the lost connection can make it fire.
    EXPECT_TRUE(tracker->CheckIfShouldDisconnectDueToPing(50, 0.1f));
}

TEST_F(PingTrackerTest, AServerWhoseFramesStopForMoreThanFiveSecondsIsLeft) {
    // The first call only notes frame 10 at time 100. At 105.0 the gap is exactly 5 s and still
    // allowed; at 105.1 it is over. The new frame 11 then restarts the wait.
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
    // The repeated call must do nothing: the expectations below allow one departure and one offer
    // for both calls together.
    tracker->PerformDisconnectReconnect();
    EXPECT_EQ(left, (std::vector<RemoveMatchReason>{RemoveMatchReason::BadConnection}));
    EXPECT_EQ(offers, 1);
}

}  // namespace
