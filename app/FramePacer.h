#pragma once
// Paces frames to a target frame rate. Between frames it waits in the engine's idle wait
// (engine/core/IdleWait.h): I/O that becomes ready before the next frame is due is polled at
// once, so a reply is handled when it arrives rather than a frame later; the frames keep their
// rate.
#include "engine/core/Clock.h"
#include "engine/core/IdleWait.h"

namespace Ruvo::App {

class FramePacer {
public:
    // fps <= 0: no pacing. `clock` and `waiter` default to the system's (tests inject theirs).
    explicit FramePacer(int fps, const Engine::IClock* clock = nullptr, Engine::IReadinessWaiter* waiter = nullptr);
    void SetTargetFps(int fps);
    // Waits until the next frame is due; frames that run late do not accumulate debt.
    // Answers how many I/O polls the wait ran.
    int WaitForNextFrame();

private:
    Engine::SteadyClock _steady;
    const Engine::IClock& _clock;
    Engine::IdlePacer _idle;
    double _interval = 0.0;
    double _next = 0.0;
};

}  // namespace Ruvo::App
