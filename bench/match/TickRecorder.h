#pragma once
// What a dedicated server's ticks cost, per tick of its frame-rate cap: each loop turn is the
// frame and the wait after it, in which the network is polled (app/FramePacer.h), and both
// are timed on the main thread's CPU clock from one reading to the next, so the ticks of a
// span add up to that span's CPU time. Ticks are kept by phase (the loading, the countdown, the
// busy opening of the fight while more than half its players live, its thinning end, and
// after the end) with count, mean, median, p99 and worst (bench/support/TickStats.h). Over
// the fight the process's own CPU counters are read too, so the report shows the sum of the
// ticks beside what the kernel counted for the main thread and for the whole process.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Ruvo::Bench {

enum class TickPhase { Loading, Countdown, FightOpening, FightEnd, Ended };
constexpr size_t TickPhaseCount = 5;

class TickRecorder {
public:
    // One loop turn: the frame's wall and CPU time and the CPU time of the wait after it
    // (seconds).
    void Add(TickPhase phase, double frameWall, double frameCpu, double waitCpu);
    // A fight tick's counters at its start and its end: the main thread's CPU clock and the
    // whole process's (seconds). The first tick's start and the last one's end are kept.
    void FightCounters(double threadStart, double processStart, double threadEnd, double processEnd);
    // The second's line, then a new second begins; empty when no tick ran.
    std::string TakeSecondLine(double now);
    std::string Summary(int fpsCap) const;

private:
    struct Series {
        std::vector<float> frameWallMs, frameCpuMs, waitCpuMs, tickCpuMs;
        double tickCpuSum = 0.0;  // ms, unrounded
    };
    std::array<Series, TickPhaseCount> _phases;
    bool _fightSeen = false;
    double _fightStartThread = 0.0, _fightStartProcess = 0.0, _fightEndThread = 0.0, _fightEndProcess = 0.0;
    double _secondSum = 0.0, _secondMax = 0.0, _secondCpu = 0.0;
    size_t _secondTicks = 0;
};

// Peak resident memory of this process in kB.
long PeakRssKb();

}  // namespace Ruvo::Bench
