/*
 * Feeds the input system one frame at a time from a scripted source and checks what the static
 * Input queries report. Tests change the source, step the runtime and then read Input, because it
 * is the step that turns the source's present state into touches, buttons and keys. Phases and
 * edges such as Began or button-down come from comparing one frame with the one before, so the
 * number of steps between a change and a check matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the input system needs the source
    // to exist, and it goes away before the runtime whose steps drive it.
    Testing::TestRuntime rt;
    std::shared_ptr<ScriptedInputSource> source = std::make_shared<ScriptedInputSource>();
    InputSystem input{source};
};

struct Seen {
    int fingerId;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

// Order counts as well as content. The count is asserted first because GetTouch throws for an
// index past the end; a failed ASSERT leaves only this helper, not the calling test. The frame
// number only labels the messages.
void ExpectTouches(const std::vector<Seen>& expected, int frame) {
    ASSERT_EQ(Input::TouchCount(), int(expected.size())) << "frame " << frame;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Touch t = Input::GetTouch(int(i));
        EXPECT_EQ(t.fingerId, expected[i].fingerId) << "frame " << frame << " touch " << i;
        EXPECT_EQ(t.phase, expected[i].phase) << "frame " << frame << " touch " << i;
        EXPECT_EQ(t.position, expected[i].position) << "frame " << frame << " touch " << i;
        EXPECT_EQ(t.deltaPosition, expected[i].delta) << "frame " << frame << " touch " << i;
    }
}

TEST_F(InputTest, ScriptedFingersGoThroughTheirPhases) {
    using P = TouchPhase;
    struct Step {
        ScriptedInputSource::Frame fingers;
        std::vector<Seen> seen;
    };
    // Each row pairs the fingers of one frame with the touches expected after it. Finger 0 going
    // from x 10 to 15 is Moved with delta 5; when it is missing from the next row it is Ended at
    // its last position with no delta. Coming back later it is a new touch, so it is listed after
    // finger 1 although its id is lower.
    const std::vector<Step> steps = {
        {{{0, {10, 10}}}, {{0, P::Began, {10, 10}, {0, 0}}}},
        {{{0, {10, 10}}}, {{0, P::Stationary, {10, 10}, {0, 0}}}},
        {{{0, {15, 10}}, {1, {100, 100}}}, {{0, P::Moved, {15, 10}, {5, 0}}, {1, P::Began, {100, 100}, {0, 0}}}},
        // A lifted finger is reported ended in its place; a new one joins at the end.
        {{{1, {100, 100}}}, {{0, P::Ended, {15, 10}, {0, 0}}, {1, P::Stationary, {100, 100}, {0, 0}}}},
        {{{1, {90, 100}}, {0, {300, 300}}}, {{1, P::Moved, {90, 100}, {-10, 0}}, {0, P::Began, {300, 300}, {0, 0}}}},
        {{}, {{1, P::Ended, {90, 100}, {0, 0}}, {0, P::Ended, {300, 300}, {0, 0}}}},
        {{}, {}},
    };
    std::vector<ScriptedInputSource::Frame> script;
    for (auto& s : steps) script.push_back(s.fingers);
    source->Script(script);
    for (size_t i = 0; i < steps.size(); ++i) {
        rt.Step();
        ExpectTouches(steps[i].seen, int(i));
    }
    // After the script the last frame's state holds.
    source->TouchDown(4, {1, 2});
    // The first step reports touch 4 as Began and the second as Stationary. The script ended with
    // no fingers, so nothing else is listed; 99 is only a label that no table row uses.
    rt.Step();
    rt.Step();
    ExpectTouches({{4, P::Stationary, {1, 2}, {0, 0}}}, 99);
}

// The cancelled touch keeps its last position for the single frame that reports it, and the
// following step drops it from the list.
TEST_F(InputTest, ACancelledTouchIsReportedOnceThenGone) {
    source->TouchDown(0, {10, 10});
    rt.Step();
    source->TouchCancel(0);
    rt.Step();
    ExpectTouches({{0, TouchPhase::Canceled, {10, 10}, {0, 0}}}, 1);
    rt.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    // Put down and cancelled before any frame saw it: never reported.
    source->TouchDown(1, {10, 10});
    source->TouchCancel(1);
    rt.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, QuickTapsNearTheLastOneCountUp) {
    // One tap takes two steps of 0.1. The count is read while the finger is still down, and the
    // second step uses up the Ended report, so that the next tap's touch is again at index 0.
    auto tap = [&](glm::vec2 at) {
        source->TouchDown(0, at);
        rt.Step(0.1);
        const int count = Input::GetTouch(0).tapCount;
        source->TouchUp(0);
        rt.Step(0.1);
        return count;
    };
    // The second tap is 10 from the first and the third 5 from the second, so the count climbs;
    // the fourth is about 290 away and starts again at 1. The last tap repeats the fourth's
    // position, which leaves the long wait as the only reason for it to restart.
    EXPECT_EQ(tap({100, 100}), 1);
    EXPECT_EQ(tap({110, 100}), 2);
    EXPECT_EQ(tap({110, 105}), 3);
    EXPECT_EQ(tap({400, 100}), 1);  // too far
    rt.Step(1.0);
    EXPECT_EQ(tap({400, 100}), 1);  // too late
}

TEST_F(InputTest, ButtonsAndKeysAreDownForOneFrameThenHeldThenUp) {
    struct Frame {
        bool held;
        bool down, stillHeld, up;
    };
    // Columns are the held state fed in, then the expected down, held and up. The first row gives
    // a released frame to compare with: down shows in row 1 only, held in rows 1 and 2, up in row
    // 3 only.
    const std::vector<Frame> frames = {
        {false, false, false, false}, {true, true, true, false}, {true, false, true, false},
        {false, false, false, true},  {false, false, false, false},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        source->SetMouseButton(0, frames[i].held);
        source->SetKey(KeyCode::Escape, frames[i].held);
        rt.Step();
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButton(0), frames[i].stillHeld) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[i].up) << "frame " << i;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), frames[i].stillHeld) << "frame " << i;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), frames[i].up) << "frame " << i;
        // Neither of these is ever pressed, so a true here would mean that one button's or key's
        // state leaked into another's.
        EXPECT_FALSE(Input::GetMouseButton(1));
        EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    }
    source->SetMousePosition({12, 34});
    rt.Step();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(12, 34));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

// Records in Update whether it sees a touch that began this frame.
class BeganWatcher : public Component {
public:
    int beganSeen = 0;
    void Update() override {
        for (const Touch& t : Input::Touches())
            if (t.phase == TouchPhase::Began) ++beganSeen;
    }
};

// A count of 1 right after the step with the new touch shows that Input is refreshed before Update
// runs in that same step. The last step sees the touch as no longer Began, so the count stays.
TEST_F(InputTest, ComponentsSeeThisFramesInputInUpdate) {
    auto* watcher = GameObject::Create("watcher")->AddComponent<BeganWatcher>();
    rt.Step();
    source->TouchDown(0, {5, 5});
    rt.Step();
    EXPECT_EQ(watcher->beganSeen, 1);
    rt.Step();
    EXPECT_EQ(watcher->beganSeen, 1);
}

TEST(InputSystemLifetime, OneAtATimeAndItsEndClearsTheState) {
    Testing::TestRuntime rt;
    auto source = std::make_shared<ScriptedInputSource>();
    {
        InputSystem input(source);
        EXPECT_EQ(InputSystem::Current(), &input);
        EXPECT_THROW(InputSystem second(source), std::logic_error);
        // The finger is still down when the system is destroyed, so the zero count afterwards
        // comes from the teardown and not from a lifted finger.
        source->TouchDown(0, {1, 1});
        rt.Step();
        EXPECT_EQ(Input::TouchCount(), 1);
    }
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(Input::TouchCount(), 0);
    rt.Step();  // the hook went with it
    EXPECT_EQ(Input::TouchCount(), 0);
    // No system is alive by now, so the throw is about the null source. A plain std::logic_error,
    // as for a second system, would not pass here, although std::invalid_argument derives from it.
    EXPECT_THROW(InputSystem(nullptr), std::invalid_argument);
}

}  // namespace
