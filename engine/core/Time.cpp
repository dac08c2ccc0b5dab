/*
 * Turns one clock reading per frame into the real, scaled and nanosecond times that stay fixed
 * until the next frame. BeginFrame computes them; BeginFixedStep and EndFixedStep bracket a step,
 * during which GameTime and DeltaTime answer with fixed values instead. Time, TimeMark and
 * TimeHold all work on the same static state, which Install and Reset replace wholesale. Real time
 * since startup and wall time bypass the frame values and are read live.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/TimeHold.h"
#include "engine/core/TimeMark.h"

namespace Engine {
namespace {

struct TimeState {
    IClock* clock = nullptr;
    IWallClock* wall = nullptr;
    double startReal = 0.0;
    double lastReal = 0.0;
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    double deltaExact = 0.0;
    float unscaledDelta = 0.0f;
    float timeScale = 1.0f;
    float fixedDelta = 1.0f / 30.0f;
    double fixedTime = 0.0;
    int maxFixedSteps = 8;
    bool inFixed = false;
    int64_t frameCount = 0;
    bool started = false;
    // The mark clock (TimeMark.h).
    int64_t gameNs = 0;
    int64_t deltaNs = 0;
    int64_t markNs = 0;
    int64_t fixedStepsSinceMark = 0;
    uint64_t marks = 0;
    // Time holds now held (TimeHold.h).
    int holds = 0;
};

// Counts the resets of the time state, so that a hold of an earlier runtime releases nothing.
uint64_t& Epoch() {
    static uint64_t epoch = 0;
    return epoch;
}

TimeState& TimeStatics() {
    static TimeState s;
    return s;
}

SteadyClock& DefaultClock() {
    static SteadyClock c;
    return c;
}
SystemWallClock& DefaultWall() {
    static SystemWallClock c;
    return c;
}

IClock& ClockRef() { return TimeStatics().clock ? *TimeStatics().clock : DefaultClock(); }
IWallClock& WallRef() { return TimeStatics().wall ? *TimeStatics().wall : DefaultWall(); }

}  // namespace

double SteadyClock::NowSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const IClock& Time::Clock() { return ClockRef(); }

double Time::GameTime() { return TimeStatics().inFixed ? TimeStatics().fixedTime : TimeStatics().gameTime; }
float Time::DeltaTime() { return TimeStatics().inFixed ? TimeStatics().fixedDelta : TimeStatics().deltaTime; }
double Time::DeltaTimeExact() { return TimeStatics().deltaExact; }
float Time::TimeScale() { return TimeStatics().timeScale; }
// The argument order matters for NaN too: the comparison fails and the result is 0.
void Time::SetTimeScale(float scale) { TimeStatics().timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return TimeStatics().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values are ignored and the previous step length stays.
    if (seconds > 0.0f) TimeStatics().fixedDelta = seconds;
}
double Time::FixedTime() { return TimeStatics().fixedTime; }
int Time::MaxFixedStepsPerFrame() { return TimeStatics().maxFixedSteps; }
void Time::SetMaxFixedStepsPerFrame(int steps) { TimeStatics().maxFixedSteps = std::max(1, steps); }
bool Time::InFixedStep() { return TimeStatics().inFixed; }
int64_t Time::FrameCount() { return TimeStatics().frameCount; }
double Time::UnscaledTime() { return TimeStatics().unscaledTime; }
float Time::UnscaledDeltaTime() { return TimeStatics().unscaledDelta; }

double Time::RealtimeSinceStartup() {
    if (!TimeStatics().started) return 0.0;
    return ClockRef().NowSeconds() - TimeStatics().startReal;
}

std::chrono::system_clock::time_point Time::WallNow() { return WallRef().Now(); }

std::tm Time::LocalNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(WallNow());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::string Time::LocalNowString() {
    std::tm tm = LocalNow();
    char buf[64];
    // The tm fields count years from 1900 and months from 0, so 126 and 11 print as 2026-12.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// The clocks are borrowed and must stay alive while installed. They are stored before ClockRef is
// read, or the start time would come from the default clock.
void Time::Install(IClock* clock, IWallClock* wallClock) {
    TimeStatics() = TimeState{};
    ++Epoch();
    TimeStatics().clock = clock;
    TimeStatics().wall = wallClock;
    TimeStatics().started = true;
    TimeStatics().startReal = ClockRef().NowSeconds();
    TimeStatics().lastReal = TimeStatics().startReal;
}

void Time::Reset() {
    // Saved first, since the fresh state would wipe them. The started flag stays false, so the
    // next BeginFrame installs the same clocks again.
    auto clock = TimeStatics().clock;
    auto wall = TimeStatics().wall;
    TimeStatics() = TimeState{};
    ++Epoch();
    TimeStatics().clock = clock;
    TimeStatics().wall = wall;
}

void Time::BeginFrame() {
    auto& s = TimeStatics();
    double now = ClockRef().NowSeconds();
    if (!s.started) {
        // The loop's first frame starts the clock; holds taken before it still count.
        const int holds = s.holds;
        const uint64_t epoch = Epoch();
        // Install clears the hold count and advances the epoch. Both are put back, otherwise
        // earlier holds would no longer stop time or match on release.
        Install(s.clock, s.wall);
        s.holds = holds;
        Epoch() = epoch;
    }
    // Never negative, even on a first frame, where the clock was read before Install took its own
    // start reading.
    double realDelta = std::max(0.0, now - s.lastReal);
    s.lastReal = now;
    s.unscaledDelta = static_cast<float>(realDelta);
    s.unscaledTime += realDelta;
    // A hold overrides the scale without changing it, so the set value applies again after
    // release.
    const double scale = s.holds > 0 ? 0.0 : static_cast<double>(s.timeScale);
    s.deltaExact = realDelta * scale;
    s.deltaTime = static_cast<float>(s.deltaExact);
    s.gameTime += realDelta * scale;
    // With a real delta of 0.02 s and scale 0.5, the exact delta is 0.01 s and this adds
    // 10,000,000 ns. Summing integers keeps differences between marks free of floating-point
    // drift.
    s.deltaNs = TimeMark::ToNanoseconds(s.deltaExact);
    s.gameNs += s.deltaNs;
    s.frameCount += 1;
}

void Time::BeginFixedStep(double fixedTime) {
    TimeStatics().fixedTime = fixedTime;
    TimeStatics().inFixed = true;
    // Counts the step now starting, so the first step after a mark already reads one full fixed
    // delta.
    ++TimeStatics().fixedStepsSinceMark;
}

void Time::EndFixedStep() { TimeStatics().inFixed = false; }

void TimeMark::Set() {
    auto& s = TimeStatics();
    s.markNs = s.gameNs;
    s.fixedStepsSinceMark = 0;
    ++s.marks;
}

uint64_t TimeMark::Count() { return TimeStatics().marks; }

double TimeMark::Since() {
    // Inside a step, time since the mark is counted in steps: in the third one at 1/30 s it is
    // about 0.1 s. Outside, it is the nanosecond difference.
    const auto& s = TimeStatics();
    // A product of one count and one delta: equal for equal counts, however long the run.
    if (s.inFixed) return static_cast<double>(s.fixedStepsSinceMark) * static_cast<double>(s.fixedDelta);
    return static_cast<double>(s.gameNs - s.markNs) / 1e9;  // whole seconds come out exact
}

int64_t TimeMark::FixedStepsSince() { return TimeStatics().fixedStepsSinceMark; }
int64_t TimeMark::GameNanoseconds() { return TimeStatics().gameNs; }
int64_t TimeMark::DeltaNanoseconds() { return TimeStatics().deltaNs; }
TimeHold::TimeHold() : _held(true), _epoch(Epoch()) { ++TimeStatics().holds; }

TimeHold::~TimeHold() { Release(); }

void TimeHold::Release() {
    if (!_held) return;
    // Cleared first, so an explicit release followed by destruction lowers the count once. The
    // epoch check keeps a hold from before a reset from releasing a newer one.
    _held = false;
    if (_epoch == Epoch() && TimeStatics().holds > 0) --TimeStatics().holds;
}

bool TimeHold::AnyHeld() { return TimeStatics().holds > 0; }

int64_t TimeMark::ToNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

}  // namespace Engine
