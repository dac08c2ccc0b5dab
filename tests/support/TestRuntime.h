#pragma once
// A runtime on a manual clock: tests step frames by hand and never sleep.
#include <chrono>
#include <functional>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"

namespace Engine::Testing {

class TestRuntime {
public:
    TestRuntime();
    ManualClock clock;
    ManualWallClock wallClock;

    // Advances the clock by `dt` seconds, then runs one frame.
    void Step(double dt = 1.0 / 60.0);
    void StepFrames(int frames, double dt = 1.0 / 60.0);
    // Steps until `done` holds (checked after each frame) or `maxFrames` ran.
    bool StepUntil(const std::function<bool()>& done, int maxFrames, double dt = 1.0 / 60.0);

private:
    Runtime _runtime;
};

}  // namespace Engine::Testing
