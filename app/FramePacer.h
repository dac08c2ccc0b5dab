#pragma once
// Paces frames to a target frame rate on the real clock.
#include <chrono>

namespace Ruvo::App {

class FramePacer {
public:
    // fps <= 0: no pacing.
    explicit FramePacer(int fps) { SetTargetFps(fps); }
    void SetTargetFps(int fps);
    // Sleeps until the next frame is due; frames that run late do not accumulate debt.
    void WaitForNextFrame();

private:
    std::chrono::steady_clock::duration _interval{};
    std::chrono::steady_clock::time_point _next{};
};

}  // namespace Ruvo::App
