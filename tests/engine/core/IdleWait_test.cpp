// The wait between frames: it sleeps to the deadline unless a source's I/O gets ready or a
// source asks to be polled sooner, and then runs the I/O poll hooks at once. A scripted waiter
// stands for poll(2): each call takes some time on the manual clock and reports descriptors
// ready or not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/IdleWait.h"
#include "tests/support/TestRuntime.h"

namespace Engine {
namespace {

struct Step {
    double takes;  // seconds the call lasts (clipped to its time-out unless ready)
    int ready;     // descriptors ready when it returns
};

class ScriptedWaiter final : public IReadinessWaiter {
public:
    explicit ScriptedWaiter(ManualClock& clock) : _clock(clock) {}
    std::deque<Step> script;
    std::vector<double> timeouts;
    std::vector<size_t> watched;
    int Wait(std::vector<pollfd>& fds, double timeoutSeconds) override {
        timeouts.push_back(timeoutSeconds);
        watched.push_back(fds.size());
        Step s = script.empty() ? Step{timeoutSeconds, 0} : script.front();
        if (!script.empty()) script.pop_front();
        if (s.ready == 0 || fds.empty()) {
            _clock.Advance(timeoutSeconds);  // nothing ready: the whole time-out passes
            return 0;
        }
        _clock.Advance(std::min(s.takes, timeoutSeconds));
        return s.ready;
    }

private:
    ManualClock& _clock;
};

class IdleWaitTest : public ::testing::Test {
protected:
    IdleWaitTest() : waiter(rt.clock), pacer(rt.clock, &waiter) {
        FrameLoop::AddHook(LoopPhase::Poll, "count", [this] {
            ++polls;
            pollTimes.push_back(rt.clock.NowSeconds());
        });
    }
    Testing::TestRuntime rt;
    ScriptedWaiter waiter;
    IdlePacer pacer;
    int polls = 0;
    std::vector<double> pollTimes;
};

TEST_F(IdleWaitTest, WithoutSourcesItSleepsToTheDeadlineInOneWaitAndPollsNothing) {
    const double start = rt.clock.NowSeconds();
    EXPECT_EQ(pacer.WaitUntil(start + 0.033), 0);
    ASSERT_EQ(waiter.timeouts.size(), 1u);
    EXPECT_NEAR(waiter.timeouts[0], 0.033, 1e-9);
    EXPECT_EQ(waiter.watched[0], 0u);
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 0.033, 1e-9);
    EXPECT_EQ(polls, 0);
    // A deadline already past returns at once.
    EXPECT_EQ(pacer.WaitUntil(start), 0);
    EXPECT_EQ(waiter.timeouts.size(), 1u);
}

TEST_F(IdleWaitTest, ReadyInputIsPolledAtOnceAndTheWaitGoesOnToTheDeadline) {
    IdleWait::AddSource("socket", [](WaitTargets& t) { t.Watch(7); });
    const double start = rt.clock.NowSeconds();
    // Two replies arrive 2 ms and 5 ms in; then nothing until the frame is due.
    waiter.script = {{0.002, 1}, {0.003, 1}};
    EXPECT_EQ(pacer.WaitUntil(start + 0.033), 2);
    ASSERT_EQ(pollTimes.size(), 2u);
    EXPECT_NEAR(pollTimes[0], start + 0.002, 1e-9);
    EXPECT_NEAR(pollTimes[1], start + 0.005, 1e-9);
    ASSERT_EQ(waiter.timeouts.size(), 3u);
    EXPECT_NEAR(waiter.timeouts[2], 0.028, 1e-9);  // the rest of the frame
    EXPECT_EQ(waiter.watched[0], 1u);
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 0.033, 1e-9);
}

TEST_F(IdleWaitTest, ASourcesWakeTimeBeforeTheDeadlinePollsThenAndOneAfterItIsIgnored) {
    const struct {
        double wakeWithin;
        int polls;
    } cases[] = {{0.010, 3}, {0.050, 0}, {0.0, IdlePacer::MaxWakesPerWait}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wakeWithin);
        const HookId id = IdleWait::AddSource("timer", [&](WaitTargets& t) { t.WakeWithin(c.wakeWithin); });
        polls = 0;
        const double start = rt.clock.NowSeconds();
        const double deadline = start + (c.wakeWithin == 0.0 ? 1.0 : 0.033);
        EXPECT_EQ(pacer.WaitUntil(deadline), c.polls);
        EXPECT_EQ(polls, c.polls);
        EXPECT_NEAR(rt.clock.NowSeconds(), deadline, 1e-9);
        IdleWait::RemoveSource(id);
    }
}

TEST_F(IdleWaitTest, ADescriptorThatStaysReadyCannotMakeTheWaitSpin) {
    IdleWait::AddSource("stuck", [](WaitTargets& t) { t.Watch(3); });
    for (int i = 0; i < 1000; ++i) waiter.script.push_back({0.0, 1});
    const double start = rt.clock.NowSeconds();
    EXPECT_EQ(pacer.WaitUntil(start + 0.033), IdlePacer::MaxWakesPerWait);
    // After the last wake the rest of the frame is slept without descriptors.
    EXPECT_EQ(waiter.watched.back(), 0u);
    EXPECT_NEAR(rt.clock.NowSeconds(), start + 0.033, 1e-9);
}

TEST_F(IdleWaitTest, ReadinessAtTheDeadlineLeavesThePollToTheFrame) {
    IdleWait::AddSource("socket", [](WaitTargets& t) { t.Watch(7); });
    const double start = rt.clock.NowSeconds();
    waiter.script = {{0.033, 1}};
    EXPECT_EQ(pacer.WaitUntil(start + 0.033), 0);
    EXPECT_EQ(polls, 0);
}

TEST_F(IdleWaitTest, SourcesAreCollectedEachWaitAndCanBeRemovedOrThrow) {
    int collected = 0;
    const HookId id = IdleWait::AddSource("counting", [&](WaitTargets& t) {
        ++collected;
        t.Watch(5, POLLIN);
        t.Watch(-1);  // a closed socket: ignored
    });
    IdleWait::AddSource("throws", [](WaitTargets&) { throw std::runtime_error("broken source"); });
    WaitTargets t;
    IdleWait::Collect(t);
    EXPECT_EQ(collected, 1);
    ASSERT_EQ(t.Descriptors().size(), 1u);
    EXPECT_EQ(t.Descriptors()[0].fd, 5);
    EXPECT_EQ(t.WakeWithinSeconds(), WaitTargets::Never);
    IdleWait::RemoveSource(id);
    EXPECT_EQ(IdleWait::SourceCount(), 1u);
    t.Clear();
    IdleWait::Collect(t);
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(t.Descriptors().empty());
}

TEST_F(IdleWaitTest, AQuitEndsTheWait) {
    IdleWait::AddSource("socket", [](WaitTargets& t) { t.Watch(7); });
    FrameLoop::AddHook(LoopPhase::Poll, "quit", [] { Application::Quit(0); });
    waiter.script = {{0.001, 1}};
    const double start = rt.clock.NowSeconds();
    EXPECT_EQ(pacer.WaitUntil(start + 0.033), 1);
    EXPECT_LT(rt.clock.NowSeconds(), start + 0.033);
}

TEST(SystemReadinessWaiterTest, AReadyPipeIsReportedWithoutWaiting) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    std::vector<pollfd> fds = {{p[0], POLLIN, 0}};
    SystemReadinessWaiter waiter;
    // A long time-out: the ready descriptor must end the call at once (the test would hang otherwise).
    EXPECT_EQ(waiter.Wait(fds, 30.0), 1);
    EXPECT_TRUE(fds[0].revents & POLLIN);
    ::close(p[0]);
    ::close(p[1]);
}

}  // namespace
}  // namespace Engine
