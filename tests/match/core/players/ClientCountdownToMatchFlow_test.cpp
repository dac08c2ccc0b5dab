// The count to the fight's start on a manual clock: the texts, one sound per number, the
// camera's start and the endings without a resolve.
#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchFlowCamera.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "engine/core/Time.h"
#include "match/core/players/ClientCountdownToMatchFlow.h"
#include "tests/match/core/ClientRoadFixture.h"

using Flow = Ruvo::Match::ClientCountdownToMatchFlow;

namespace {

// The countdown flow reaches the clock, HUD, camera and match state only through a set of
// callbacks, which these tests fill with recorders and plain flags. A test sets startTime relative
// to the current game time, executes the flow, steps frames, and compares the recorded texts,
// camera moves and sounds in order. This recorder keeps the countdown texts and whether the
// countdown was hidden; the other HUD calls do nothing.
class RecordingHud : public Ruvo::Match::IMatchFlowUI {
public:
    std::vector<std::string> texts;
    bool hidden = false;
    void SetAlpha(float) override {}
    void StartBlackScreenFadeOut() override {}
    void SetSpectateControlsVisible(bool) override {}
    void SetUserControlsActive(bool) override {}
    void SetStartCountdownText(const std::string& text) override { texts.push_back(text); }
    void HideStartCountdown() override { hidden = true; }
    void MatchEnded() override {}
};

class RecordingCamera : public Ruvo::Match::IMatchFlowCamera {
public:
    std::vector<std::string> moves;
    // Tells the two targets apart by x alone: 5 is the player position that Sources supplies, and
    // anything else counts as the centre. Change both places together.
    void JumpTo(const glm::vec3& p) override { moves.push_back(p.x == 5.0f ? "jump player" : "jump centre"); }
    void FollowLocalPlayer() override { moves.push_back("follow"); }
    void PlayMatchStartAnimation() override { moves.push_back("start animation"); }
    void StartEndMatchAnimation() override {}
    void ApplyArenaAmbientLight() override {}
};

class CountdownTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    // The lambdas read the fixture's members at each call, so a test can flip a flag while the
    // flow is running. They hold a pointer to the fixture, which must outlive the flow.
    Flow::Sources Sources() {
        Flow::Sources s;
        s.Runner = nullptr;
        // Server time is the same clock that rt.Step advances, so a start time computed from
        // GameTime is exact up to float rounding.
        s.ServerTime = [] { return Engine::Time::GameTime(); };
        s.StartTime = [this]() -> std::optional<float> { return startTime; };
        s.BasicAssetsLoaded = [this] { return assetsLoaded; };
        s.IsInMatch = [this] { return inMatch; };
        s.NetworkRunning = [this] { return networkRunning; };
        s.Hud = [this] { return &hud; };
        s.Camera = [this] { return &camera; };
        s.LocalPlayerPosition = [] { return std::optional<glm::vec3>(glm::vec3(5.0f, 0, 0)); };
        s.ArenaCenterPosition = [] { return glm::vec3(0.0f); };
        s.HideLoadingScreen = [this] { ++loadingHidden; };
        s.PlayCountdownSound = [this] { ++sounds; };
        return s;
    }
    std::optional<float> startTime;
    bool assetsLoaded = true, inMatch = true, networkRunning = true;
    RecordingHud hud;
    RecordingCamera camera;
    // Counters rather than flags, so that a sound or a hide that comes twice shows up.
    int sounds = 0, loadingHidden = 0;
};

}  // namespace

TEST_F(CountdownTest, TheExactTimeShowsForOneFrameThenEveryWholeSecondWithASound) {
    struct Case {
        float left;
        std::vector<std::string> texts;
    };
    // After the exact time, the numbers are rounded up: 4.3 seconds left shows "4.3", then 5, 4,
    // 3, 2, 1, and 3.2 begins its whole numbers at 4.
    for (const Case& c : {Case{4.3f, {"4.3", "5", "4", "3", "2", "1"}}, Case{3.2f, {"3.2", "4", "3", "2", "1"}}}) {
        SCOPED_TRACE(c.left);
        // Assigning over the recorders empties them but keeps their addresses, which Sources hands
        // out.
        hud = RecordingHud{};
        camera = RecordingCamera{};
        sounds = 0;
        startTime = static_cast<float>(Engine::Time::GameTime()) + c.left;
        auto done = Flow::Create(Sources())->Execute();
        // The first text is there before any frame has run, so Execute itself shows it.
        EXPECT_EQ(hud.texts, std::vector<std::string>{c.texts.front()});
        // The cap of 400 frames is about 13 seconds, well beyond either countdown, so a flow that
        // never resolves fails the ASSERT instead of hanging.
        for (int frame = 0; frame < 400 && done.IsPending(); ++frame) rt.Step(1.0 / 30.0);
        ASSERT_TRUE(done.IsResolved());
        EXPECT_GE(Engine::Time::GameTime(), *startTime - 1e-4);
        EXPECT_EQ(hud.texts, c.texts);
        // The exact time is silent, hence the minus one: six texts give five sounds.
        EXPECT_EQ(sounds, static_cast<int>(c.texts.size()) - 1);
        EXPECT_TRUE(hud.hidden);
        EXPECT_EQ(camera.moves, (std::vector<std::string>{"jump centre", "follow", "start animation"}));
    }
    EXPECT_TRUE(log.Contains("ClientConnectToMatchFlow: Done waiting, match started!"));
}

TEST_F(CountdownTest, AStartThatHasPassedResolvesAtOnceSilentlyAtThePlayer) {
    // Moves the clock on first, so that a start 1.5 seconds ago does not fall before the clock
    // began.
    rt.Step(2.0);
    startTime = static_cast<float>(Engine::Time::GameTime()) - 1.5f;
    auto flow = Flow::Create(Sources());
    auto done = flow->Execute();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(hud.texts.size(), 1u);
    EXPECT_TRUE(hud.hidden);
    EXPECT_EQ(flow->CameraMode(), Flow::MoveCameraModeType::Instant);
    // With the start already past, the camera goes straight to the player; neither the centre nor
    // the start animation appears.
    EXPECT_EQ(camera.moves, (std::vector<std::string>{"jump player", "follow"}));
    EXPECT_EQ(loadingHidden, 1);
}

TEST_F(CountdownTest, ItWaitsForTheAssetsAndEndsUnresolvedWhenTheMatchOrTheNetworkGoes) {
    struct Case {
        // Points at the fixture flag that Sources reads live, so clearing it through the row ends
        // that condition in mid-count.
        const char* what;
        bool* flag;
    };
    for (const Case& c : {Case{"match", &inMatch}, Case{"network", &networkRunning}}) {
        SCOPED_TRACE(c.what);
        inMatch = networkRunning = true;
        hud = RecordingHud{};
        sounds = 0;
        assetsLoaded = false;
        startTime = static_cast<float>(Engine::Time::GameTime()) + 3.0f;
        auto done = Flow::Create(Sources())->Execute();
        rt.StepFrames(10, 1.0 / 30.0);
        EXPECT_TRUE(hud.texts.empty());
        // A third of a second has passed without a text, as the assets were missing. The count now
        // begins with about 2.67 seconds left, and ten more frames leave about 2.33, still within
        // the "3".
        assetsLoaded = true;
        rt.StepFrames(10, 1.0 / 30.0);
        EXPECT_EQ(hud.texts.size(), 2u);  // "2.x" then "3"
        *c.flag = false;
        // Four seconds carry the clock well past the start, so a promise still pending was
        // abandoned and is not merely early.
        rt.StepFrames(120, 1.0 / 30.0);
        EXPECT_TRUE(done.IsPending());
        EXPECT_EQ(hud.texts.size(), 2u);
        EXPECT_EQ(sounds, 1);
    }
}

TEST_F(CountdownTest, AHeadlessClientCountsWithoutHudOrCamera) {
    auto s = Sources();
    // Null from these two sources means there is nothing to show or move; the count and its sounds
    // must go on regardless.
    s.Hud = [] { return static_cast<Ruvo::Match::IMatchFlowUI*>(nullptr); };
    s.Camera = [] { return static_cast<Ruvo::Match::IMatchFlowCamera*>(nullptr); };
    startTime = static_cast<float>(Engine::Time::GameTime()) + 2.5f;
    auto done = Flow::Create(s)->Execute();
    // 90 frames are 3 seconds, enough to pass a start 2.5 seconds away.
    rt.StepFrames(90, 1.0 / 30.0);
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(sounds, 3);  // 3, 2, 1
}
