/*
 * Drives the engine by hand: each step moves both manual clocks by the same amount before running
 * a frame.
 */
#include "tests/support/TestRuntime.h"

namespace Engine::Testing {

TestRuntime::TestRuntime()
    : wallClock(std::chrono::system_clock::time_point(std::chrono::seconds(1798268400))),
      _runtime(&clock, &wallClock) {}

void TestRuntime::Step(double dt) {
    clock.Advance(dt);
    wallClock.Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(dt)));
    _runtime.Frame();
}

void TestRuntime::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// A condition that already holds costs no frame; the last check covers the final frame's effect.
bool TestRuntime::StepUntil(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(dt);
    }
    return done();
}

}  // namespace Engine::Testing
