/*
 * Collects frame durations in milliseconds, writes each to an optional stream, and reduces them to
 * a mean, a 99th percentile and a maximum on request.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ruvo::App {

void FrameTimes::Add(double endSeconds, double frameSeconds) {
    const double ms = frameSeconds * 1000.0;
    _ms.push_back(static_cast<float>(ms));
    if (_out) {
        char line[64];
        std::snprintf(line, sizeof line, "%.4f %.3f\n", endSeconds, ms);
        *_out << line;
    }
}

FrameTimes::Summary FrameTimes::Summarise() const {
    Summary s;
    s.frames = _ms.size();
    if (_ms.empty()) return s;
    double sum = 0.0;
    for (float ms : _ms) sum += ms;
    s.meanMs = sum / static_cast<double>(_ms.size());
    // nth_element reorders its input, so it works on a copy and `_ms` keeps the frames' order.
    std::vector<float> sorted = _ms;
    // The rank counts from 1, hence the minus one below: 150 frames give ceil(148.5) = 149, index
    // 148.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank - 1), sorted.end());
    s.p99Ms = sorted[rank - 1];
    s.maxMs = *std::max_element(_ms.begin(), _ms.end());
    return s;
}

std::string FrameTimes::Describe(const Summary& s) {
    char text[128];
    std::snprintf(text, sizeof text, "%zu frames, mean %.2f ms, p99 %.2f ms, max %.2f ms", s.frames, s.meanMs, s.p99Ms,
                  s.maxMs);
    return text;
}

}  // namespace Ruvo::App
