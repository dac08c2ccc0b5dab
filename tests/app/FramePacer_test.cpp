// Frame pacing on a manual clock: the waits end on the frame grid, a late frame starts a new
// grid instead of running catch-up frames, and ready I/O is polled inside the wait.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"
#include "engine/core/FrameLoop.h"
#include "tests/support/TestRuntime.h"

namespace {

// poll(2) on the manual clock: `readyAfter` (seconds into a call) makes the call report input.
class ClockWaiter final : public Engine::IReadinessWaiter {
public:
    explicit ClockWaiter(Engine::ManualClock& clock) : _clock(clock) {}
    std::vector<double> readyAfter;
    int Wait(std::vector<pollfd>& fds, double timeout) override {
        if (!fds.empty() && !readyAfter.empty() && readyAfter.front() < timeout) {
            _clock.Advance(readyAfter.front());
            readyAfter.erase(readyAfter.begin());
            return 1;
        }
        _clock.Advance(timeout);
        return 0;
    }

private:
    Engine::ManualClock& _clock;
};

TEST(FramePacerTest, WaitsEndOnTheFrameGridAndALateFrameStartsANewOne) {
    Engine::Testing::TestRuntime rt;
    ClockWaiter waiter(rt.clock);
    Ruvo::App::FramePacer pacer(30, &rt.clock, &waiter);
    const double start = rt.clock.NowSeconds();
    rt.clock.Advance(0.010);  // a short frame
    pacer.WaitForNextFrame();
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 1.0 / 30, 1e-9);
    rt.clock.Advance(0.100);  // a frame three intervals long: no catch-up frames after it
    pacer.WaitForNextFrame();
    const double late = rt.clock.NowSeconds();
    EXPECT_NEAR(late, start + 1.0 / 30 + 0.100, 1e-9);
    pacer.WaitForNextFrame();
    EXPECT_NEAR(rt.clock.NowSeconds(), late + 1.0 / 30, 1e-9);
}

TEST(FramePacerTest, InputThatArrivesDuringTheWaitIsPolledThenAndTheFrameStaysOnTime) {
    Engine::Testing::TestRuntime rt;
    ClockWaiter waiter(rt.clock);
    std::vector<double> polledAt;
    Engine::FrameLoop::AddHook(Engine::LoopPhase::Poll, "probe", [&] { polledAt.push_back(rt.clock.NowSeconds()); });
    Engine::IdleWait::AddSource("socket", [](Engine::WaitTargets& t) { t.Watch(9); });
    Ruvo::App::FramePacer pacer(30, &rt.clock, &waiter);
    const double start = rt.clock.NowSeconds();
    waiter.readyAfter = {0.004};
    EXPECT_EQ(pacer.WaitForNextFrame(), 1);
    ASSERT_EQ(polledAt.size(), 1u);
    EXPECT_NEAR(polledAt[0], start + 0.004, 1e-9);
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 1.0 / 30, 1e-9);
    // No pacing: no wait at all.
    Ruvo::App::FramePacer unpaced(0, &rt.clock, &waiter);
    waiter.readyAfter = {0.001};
    EXPECT_EQ(unpaced.WaitForNextFrame(), 0);
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 1.0 / 30, 1e-9);
}

}  // namespace
