/*
 * Files the cost of each loop turn twice: in the series of its phase, kept for the whole run, and
 * in running totals for the current second. Add feeds both; TakeSecondLine prints and clears the
 * second's totals alone, so Summary can still describe every tick of the run. FightCounters keeps
 * raw clock readings beside them, and Summary divides their span by the number of fight ticks.
 */
#include "bench/match/TickRecorder.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/TickStats.h"

namespace Ruvo::Bench {

namespace {

// Indexed by the value of TickPhase, so the names must stay in the enum's order. A phase added
// without a name would leave a null pointer here, which Summary cannot turn into a string.
const char* const PhaseNames[TickPhaseCount] = {"loading", "countdown", "fight_opening", "fight_end", "ended"};

std::string Describe(const std::vector<float>& ms) {
    const TickStats s = Summarize(ms);
    char text[160];
    std::snprintf(text, sizeof text, "{\"mean\":%.4f,\"p50\":%.4f,\"p99\":%.4f,\"max\":%.4f}", s.Mean, s.P50, s.P99,
                  s.Worst);
    return text;
}

}  // namespace

void TickRecorder::Add(TickPhase phase, double frameWall, double frameCpu, double waitCpu) {
    Series& s = _phases[static_cast<size_t>(phase)];
    const double tickCpu = (frameCpu + waitCpu) * 1000.0;
    s.frameWallMs.push_back(static_cast<float>(frameWall * 1000.0));
    s.frameCpuMs.push_back(static_cast<float>(frameCpu * 1000.0));
    s.waitCpuMs.push_back(static_cast<float>(waitCpu * 1000.0));
    s.tickCpuMs.push_back(static_cast<float>(tickCpu));
    s.tickCpuSum += tickCpu;
    _secondSum += frameWall * 1000.0;
    _secondMax = std::max(_secondMax, frameWall * 1000.0);
    _secondCpu += tickCpu;
    ++_secondTicks;
}

void TickRecorder::FightCounters(double threadStart, double processStart, double threadEnd, double processEnd) {
    // The start is taken once and the end is overwritten by each call, so the span also covers CPU
    // time spent between the ticks.
    if (!_fightSeen) {
        _fightSeen = true;
        _fightStartThread = threadStart;
        _fightStartProcess = processStart;
    }
    _fightEndThread = threadEnd;
    _fightEndProcess = processEnd;
}

std::string TickRecorder::TakeSecondLine(double now) {
    // Without ticks the means below would divide by zero.
    if (_secondTicks == 0) return {};
    char text[200];
    std::snprintf(text, sizeof text, "{\"t\":%.1f,\"ticks\":%zu,\"frame_mean_ms\":%.4f,\"frame_max_ms\":%.4f,\"tick_cpu_mean_ms\":%.4f}",
                  now, _secondTicks, _secondSum / static_cast<double>(_secondTicks), _secondMax,
                  _secondCpu / static_cast<double>(_secondTicks));
    _secondSum = _secondMax = _secondCpu = 0.0;
    _secondTicks = 0;
    return text;
}

std::string TickRecorder::Summary(int fpsCap) const {
    std::string out = "{\"fps_cap\":" + std::to_string(fpsCap) + ",\"phases\":{";
    for (size_t p = 0; p < TickPhaseCount; ++p) {
        const Series& s = _phases[p];
        if (p) out += ",";
        out += "\"" + std::string(PhaseNames[p]) + "\":{\"ticks\":" + std::to_string(s.tickCpuMs.size());
        // A phase without ticks gets its count of 0 and no statistics.
        if (!s.tickCpuMs.empty())
            out += ",\"tick_cpu_ms\":" + Describe(s.tickCpuMs) + ",\"frame_cpu_ms\":" + Describe(s.frameCpuMs) +
                   ",\"wait_cpu_ms\":" + Describe(s.waitCpuMs) + ",\"frame_wall_ms\":" + Describe(s.frameWallMs);
        out += "}";
    }
    out += "}";
    // The whole fight: the ticks' own sum beside the kernel's counters over the same span.
    const Series& opening = _phases[static_cast<size_t>(TickPhase::FightOpening)];
    const Series& end = _phases[static_cast<size_t>(TickPhase::FightEnd)];
    const size_t fightTicks = opening.tickCpuMs.size() + end.tickCpuMs.size();
    // The fight is both fight phases together. With 300 opening and 100 end ticks and a thread
    // clock going from 10 s to 12 s, the report says 2000 / 400 = 5 ms per tick.
    if (_fightSeen && fightTicks > 0) {
        const double n = static_cast<double>(fightTicks);
        char text[320];
        std::snprintf(text, sizeof text,
                      ",\"fight\":{\"ticks\":%zu,\"tick_cpu_sum_ms_per_tick\":%.4f,\"thread_counter_ms_per_tick\":%.4f,"
                      "\"process_counter_ms_per_tick\":%.4f}",
                      fightTicks, (opening.tickCpuSum + end.tickCpuSum) / n,
                      (_fightEndThread - _fightStartThread) * 1000.0 / n,
                      (_fightEndProcess - _fightStartProcess) * 1000.0 / n);
        out += text;
    }
    out += ",\"peak_rss_kb\":" + std::to_string(PeakRssKb()) + "}";
    return out;
}

long PeakRssKb() {
    // Zeroed first, so a failed call reports 0. Linux gives ru_maxrss in kB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace Ruvo::Bench
