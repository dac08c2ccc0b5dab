#pragma once
// The frame loop. Each frame, in this order:
//   1. advance the clock (Time::BeginFrame)
//   2. fixed steps from an accumulator (at most Time::MaxFixedStepsPerFrame): for each,
//      hooks of LoopPhase::FixedStepBegin, components' FixedUpdate, hooks of FixedStepEnd
//   3. hooks of LoopPhase::EarlyUpdate, then starts pending components and runs every
//      component's Update
//   4. resume routines
//   5. LateUpdate of every component, then the late-update event (FrameLoop::LateUpdateEvent)
//   6. the on-screen debug pass (OnDebugGui), when enabled
//   7. drawing hooks (LoopPhase::Draw): a window draws the frame and presents it here
//   8. end-of-frame routines
//   9. deferred destruction
//  10. I/O poll hooks (LoopPhase::Poll): HTTP, sockets and match networking register here
// A hook or component that throws is logged at error level and the frame goes on.
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

enum class LoopPhase { FixedStepBegin, FixedStepEnd, EarlyUpdate, Poll, Draw };

using HookId = uint64_t;

class FrameLoop {
public:
    // Registers `fn` to run at `phase` every frame (every fixed step for the fixed phases).
    // Safe to call from inside a hook; a hook added during a phase first runs the next time.
    static HookId AddHook(LoopPhase phase, std::string name, std::function<void()> fn);
    // Safe to call from inside a hook, including the hook itself.
    static void RemoveHook(HookId id);

    // Subscribers run once per frame after every component's LateUpdate.
    static HookId AddLateUpdateListener(std::string name, std::function<void()> fn);
    static void RemoveLateUpdateListener(HookId id);

    // Runs one frame.
    static void RunFrame();
    // Runs the I/O poll hooks (step 10) on their own, between frames: the idle wait
    // (IdleWait.h) does this when I/O is ready before the next frame is due.
    static void RunIoPoll();
    // True from Application::Quit until the loop is reset.
    static bool QuitRequested();
    static int ExitCode();

    // The on-screen debug pass (components' OnDebugGui) runs only when enabled.
    static void SetDebugGuiEnabled(bool enabled);
    static bool DebugGuiEnabled();

    // Runs `fn`, logging an exception at error level as "<context>: <what>". Returns false
    // when it threw.
    static bool Guard(const std::string& context, const std::function<void()>& fn);
};

}  // namespace Engine
