#pragma once
// Owns the engine's process-wide state for its lifetime: time, the object world,
// scenes, routines, hooks and application services. Exactly one exists at a time;
// its constructor starts from a clean state and its destructor destroys every object.
#include <functional>
#include <string>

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

    // Process-wide handlers run whenever a runtime starts and ends (after every object is
    // destroyed), so modules with process-wide state (shader globals, caches) start clean.
    // Handlers stay registered across runtimes.
    static void AddResetHandler(std::string name, std::function<void()> handler);
};

}  // namespace Engine
