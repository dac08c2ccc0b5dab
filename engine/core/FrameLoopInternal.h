#pragma once
// Loop controls used by the application services and the runtime.

namespace Engine {

class FrameLoopInternal {
public:
    static void RequestQuit(int exitCode);
    static void Reset();
};

}  // namespace Engine
