#pragma once
// A hold on the game time. While any hold is held, every frame passes with a scaled delta of 0,
// whatever the time scale: no fixed step runs, the game time and the mark clock (TimeMark.h)
// stand, and routine and promise waits in game time wait on; the unscaled and real times run
// on, and every frame's Update, routines and I/O still run. Holds nest: the frames run at the
// time scale again from the first frame that begins after the last hold is released. A hold
// taken or released inside a frame acts from the next frame's start (the current frame's delta
// is already fixed). Destroying a hold releases it; a hold taken before the engine's time was
// reset (a new runtime) releases nothing of the new one. Main thread only.
#include <cstdint>

namespace Engine {

class TimeHold {
public:
    // Takes a hold.
    TimeHold();
    ~TimeHold();
    TimeHold(const TimeHold&) = delete;
    TimeHold& operator=(const TimeHold&) = delete;

    // Releases this hold (once; later calls do nothing).
    void Release();
    bool IsHeld() const { return _held; }

    // Whether any hold is held now.
    static bool AnyHeld();

private:
    bool _held = false;
    uint64_t _epoch = 0;
};

}  // namespace Engine
