#pragma once
// The frame loop's side of the routine runner.

namespace Engine {

class RoutineScheduler {
public:
    // Resumes routines waiting for a frame, seconds or a condition (not those that already
    // stepped this frame).
    static void ResumeFramePhase();
    // Resumes routines waiting for the end of the frame.
    static void ResumeEndOfFramePhase();
    // Drops every routine (runtime shutdown).
    static void Reset();
};

}  // namespace Engine
