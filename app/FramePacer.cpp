/*
 * Holds frames to a schedule of due times, moving `_next` on by one interval per frame.
 */
#include "app/FramePacer.h"

namespace Ruvo::App {

FramePacer::FramePacer(int fps, const Engine::IClock* clock, Engine::IReadinessWaiter* waiter)
    : _clock(clock ? *clock : _steady), _idle(_clock, waiter) {
    SetTargetFps(fps);
}

void FramePacer::SetTargetFps(int fps) {
    _interval = fps > 0 ? 1.0 / fps : 0.0;
    _next = _clock.NowSeconds() + _interval;
}

int FramePacer::WaitForNextFrame() {
    if (_interval <= 0.0) return 0;
    const double now = _clock.NowSeconds();
    if (now >= _next) {
        // A late frame restarts the schedule: with 0.1 s intervals, one due at 1.0 that comes at
        // 1.35 puts the next at 1.45.
        _next = now + _interval;
        return 0;
    }
    const int polls = _idle.WaitUntil(_next);
    _next += _interval;
    return polls;
}

}  // namespace Ruvo::App
