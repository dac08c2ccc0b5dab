// The golden-crate settings: the reply bounded before use, the deadline, a late reply.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using G = AuthorityGoldenArenaCratesManager;

// A reply that passes every bound. The cases start from it and break one thing each, so a refusal
// can be put down to that change.
G::MatchGoldenCratesSettings Good() {
    G::MatchGoldenCratesSettings r;
    r.data_exists = true;
    r.min_distance_from_center = 10;
    r.max_distance_from_center = 30;
    r.max_crates = 3;
    r.currency = 50;
    r.hp = 3000;
    r.detection_distance = 4.0f;
    r.detection_check_cooldown = 0.5f;
    return r;
}

// The golden-crate state is static and outlives a test, so it is reset on both sides of each one.
class GoldenCrates : public ::testing::Test {
protected:
    void SetUp() override { G::ResetForTesting(); }
    void TearDown() override { G::ResetForTesting(); }
    // Starts loading with both outside events under the test's control: the first callback stands
    // for the request and the second for the timer. They record what they were given and return
    // promises the test settles later, in whichever order it wants to check.
    Engine::Promise<void> Load() {
        return G::LoadData(
            "battle_royale", true,
            [this](const G::MatchGoldenCratesRequest& r) {
                request = r;
                return reply;
            },
            [this](float seconds) {
                waited = seconds;
                return deadline;
            });
    }
    Engine::Testing::TestRuntime runtime;
    Engine::ScopedLogCapture log;
    Engine::Promise<G::MatchGoldenCratesSettings> reply;
    Engine::Promise<void> deadline;
    G::MatchGoldenCratesRequest request;
    float waited = 0.0f;
};

TEST_F(GoldenCrates, RepliesOutsideTheLimitsTurnGoldenCratesOff) {
    struct Case {
        const char* name;
        void (*change)(G::MatchGoldenCratesSettings&);
        bool on;
    };
    // The edges are tested from both sides: 51 crates and 8000 HP pass, 52 and 8001 do not. In the
    // reversed band the maximum of 5 lies below the minimum of 10 from Good.
    const Case cases[] = {
        {"good", [](G::MatchGoldenCratesSettings&) {}, true},
        {"no data", [](G::MatchGoldenCratesSettings& r) { r.data_exists = false; }, false},
        {"too many crates", [](G::MatchGoldenCratesSettings& r) { r.max_crates = 52; }, false},
        {"negative crates", [](G::MatchGoldenCratesSettings& r) { r.max_crates = -1; }, false},
        {"hp above 8000", [](G::MatchGoldenCratesSettings& r) { r.hp = 8001; }, false},
        {"hp 0", [](G::MatchGoldenCratesSettings& r) { r.hp = 0; }, false},
        {"negative distance", [](G::MatchGoldenCratesSettings& r) { r.min_distance_from_center = -1; }, false},
        {"reversed band", [](G::MatchGoldenCratesSettings& r) { r.max_distance_from_center = 5; }, false},
        {"cooldown 0", [](G::MatchGoldenCratesSettings& r) { r.detection_check_cooldown = 0.0f; }, false},
        {"negative detection", [](G::MatchGoldenCratesSettings& r) { r.detection_distance = -2.0f; }, false},
        {"negative currency", [](G::MatchGoldenCratesSettings& r) { r.currency = -5; }, false},
        {"most crates and hp", [](G::MatchGoldenCratesSettings& r) { r.max_crates = 51; r.hp = 8000; }, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        G::MatchGoldenCratesSettings r = Good();
        c.change(r);
        EXPECT_EQ(G::BoundReply(r).has_value(), c.on) << c.name;
    }
}

TEST_F(GoldenCrates, GoodReplyTurnsThemOnWithItsValues) {
    auto done = Load();
    // The request and the wait time are checked before any step, so LoadData must call both
    // callbacks straight away.
    EXPECT_EQ(request.match_type, "battle_royale");
    EXPECT_TRUE(request.is_tournament);
    EXPECT_FLOAT_EQ(waited, 10.0f);
    reply.Resolve(Good());
    // The reply is taken up during a runtime step, so the results are read only after it.
    runtime.Step();
    EXPECT_TRUE(done.IsResolved());
    ASSERT_TRUE(G::IsGoldenCratesActive());
    EXPECT_EQ(G::Settings()->Hp, 3000);
    EXPECT_FLOAT_EQ(G::Settings()->MaxDistanceFromCenter, 30.0f);
    // The amount of 50 is the reply's currency. Only the golden kind has such a drop; for the
    // armored one the result is empty.
    EXPECT_EQ(*G::GoldenDropResult(Data::ArenaCrateType::Golden, true), (Data::DropResult{Data::PickupType::Diamond10, 50}));
    EXPECT_FALSE(G::GoldenDropResult(Data::ArenaCrateType::Armored, true));
}

// Running out of time is not a failure to the caller: the promise resolves, with golden crates off
// and a warning logged. The reply that follows is good in itself, so only its lateness can keep
// them off.
TEST_F(GoldenCrates, UnansweredRequestEndsAtTheDeadlineAndALateReplyIsIgnored) {
    auto done = Load();
    deadline.Resolve();
    runtime.Step();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_FALSE(G::IsGoldenCratesActive());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "golden crates off"));
    reply.Resolve(Good());
    runtime.Step();
    EXPECT_FALSE(G::IsGoldenCratesActive());
}

TEST_F(GoldenCrates, TheDeadlineIsTenSecondsOfGameTime) {
    Engine::Promise<G::MatchGoldenCratesSettings> never;
    // No timer callback is passed, so the default one runs on the runtime's frames.
    auto done = G::LoadData("battle_royale", false, [&](const G::MatchGoldenCratesRequest&) { return never; });
    // At 60 frames a second this is 540 frames or nine seconds, and the load must still be
    // waiting. Up to 120 more frames take it past the tenth second.
    runtime.StepFrames(9 * 60);
    EXPECT_TRUE(done.IsPending());
    EXPECT_TRUE(runtime.StepUntil([&] { return !done.IsPending(); }, 2 * 60));
    EXPECT_TRUE(done.IsResolved());
    EXPECT_FALSE(G::IsGoldenCratesActive());
}

// Unlike a missing answer, a failed request rejects the caller's promise. The empty Catch takes up
// the expected rejection.
TEST_F(GoldenCrates, FailedRequestRejectsAndLeavesThemOff) {
    auto done = Load();
    reply.Reject("socket closed");
    runtime.Step();
    EXPECT_TRUE(done.IsRejected());
    done.Catch([](const Engine::Error&) {}).Done();
    EXPECT_FALSE(G::IsGoldenCratesActive());
}

}  // namespace
}  // namespace Ruvo::Match
