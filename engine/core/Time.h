#pragma once
// The engine's time. Game time is scaled and fixed for the whole frame; real time
// since start is read live from the injected clock.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace Engine {

class IClock;
class IWallClock;

class Time {
public:
    // Scaled seconds since the loop started; fixed for the whole frame. Inside a
    // fixed step this is the fixed time.
    static double GameTime();
    // Scaled seconds of this frame (inside a fixed step: the fixed delta).
    static float DeltaTime();
    static float TimeScale();
    // 0 freezes game time; negative values are clamped to 0.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double FixedTime();
    // Fixed steps run per frame at most; the rest of the backlog is dropped.
    static int MaxFixedStepsPerFrame();
    static void SetMaxFixedStepsPerFrame(int steps);
    static bool InFixedStep();
    static int64_t FrameCount();
    // Unscaled seconds since start, fixed for the frame.
    static double UnscaledTime();
    static float UnscaledDeltaTime();
    // Unscaled seconds since start, read live from the clock at the moment of the call.
    static double RealtimeSinceStartup();
    // The local wall-clock date and time.
    static std::chrono::system_clock::time_point WallNow();
    static std::tm LocalNow();
    // "2026-12-26 06:55:51" in local time.
    static std::string LocalNowString();

    // This frame's scaled delta at full precision (the fixed-step accumulator uses it).
    static double DeltaTimeExact();

    // The clock the runtime was given (the system's steady clock when none): every engine
    // service that times something reads this one, so a test's clock drives them all.
    static const IClock& Clock();

    // Used by the frame loop and test harness.
    static void Install(IClock* clock, IWallClock* wallClock);
    static void Reset();
    static void BeginFrame();
    static void BeginFixedStep(double fixedTime);
    static void EndFixedStep();
};

}  // namespace Engine
