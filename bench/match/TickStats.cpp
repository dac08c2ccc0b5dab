/*
 * Keeps frame times in milliseconds in three series for the whole run and in totals for the
 * current second. Add feeds both, TakeSecondLine prints and clears the totals, and Summary
 * describes copies of the series, so it changes nothing and may be called during the run.
 */
#include "bench/match/TickStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace Ruvo::Bench {

namespace {

std::string Describe(std::vector<float> ms) {
    if (ms.empty()) return "{\"frames\":0}";
    double sum = 0.0;
    for (float v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    // Takes the value at rank q * n, rounded down and held to the last index: the median of 4
    // frames is ms[2], the p99 of 50 is ms[49], the slowest.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    char text[256];
    std::snprintf(text, sizeof text, "{\"frames\":%zu,\"mean_ms\":%.4f,\"p50_ms\":%.4f,\"p99_ms\":%.4f,\"max_ms\":%.4f}",
                  ms.size(), sum / static_cast<double>(ms.size()), at(0.5), at(0.99), ms.back());
    return text;
}

}  // namespace

void TickStats::Add(double seconds, bool inMatch, double cpuSeconds) {
    const float ms = static_cast<float>(seconds * 1000.0);
    _all.push_back(ms);
    if (inMatch) _match.push_back(ms);
    // A negative cpuSeconds means not measured, so this series can hold fewer frames than _match.
    if (inMatch && cpuSeconds >= 0.0) _matchCpu.push_back(static_cast<float>(cpuSeconds * 1000.0));
    _secondSum += ms;
    _secondMax = std::max(_secondMax, static_cast<double>(ms));
    ++_secondFrames;
}

std::string TickStats::TakeSecondLine(double now) {
    if (_secondFrames == 0) return {};
    char text[160];
    std::snprintf(text, sizeof text, "{\"t\":%.1f,\"frames\":%zu,\"mean_ms\":%.4f,\"max_ms\":%.4f}", now, _secondFrames,
                  _secondSum / static_cast<double>(_secondFrames), _secondMax);
    _secondSum = _secondMax = 0.0;
    _secondFrames = 0;
    return text;
}

std::string TickStats::Summary() const {
    return "{\"all\":" + Describe(_all) + ",\"match\":" + Describe(_match) + ",\"match_cpu\":" + Describe(_matchCpu) +
           ",\"peak_rss_kb\":" + std::to_string(PeakRssKb()) + "}";
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace Ruvo::Bench
