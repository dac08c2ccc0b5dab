#pragma once
// Owns the engine's process-wide state for its lifetime: time, the object world,
// scenes, routines, hooks and application services. Exactly one exists at a time;
// its constructor starts from a clean state and its destructor destroys every object.
#include "engine/core/Clock.h"

namespace Engine {

class Runtime {
public:
    // Null clocks mean the system clocks (only app/ should rely on that).
    explicit Runtime(IClock* clock = nullptr, IWallClock* wallClock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs one frame (see FrameLoop.h).
    void Frame();

    static bool Exists();
};

}  // namespace Engine
