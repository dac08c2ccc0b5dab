#pragma once
// What the tick benchmarks report of their samples: mean, 99th percentile (nearest rank: the
// sample at index floor(0.99 n), the last one for small n) and worst, in the samples' unit;
// and a stopwatch of the calling thread's CPU time, so that time the machine gives to other
// work while a sample runs is not counted.
#include <time.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace Ruvo::Bench {

struct TickStats {
    double Mean = 0.0;
    double P99 = 0.0;
    double Worst = 0.0;
};

inline TickStats Summarize(std::vector<double> samples) {
    TickStats stats;
    if (samples.empty()) return stats;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    stats.Mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
    stats.P99 = samples[std::min(n - 1, n * 99 / 100)];
    stats.Worst = samples.back();
    return stats;
}

// Seconds of CPU time the calling thread has used.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace Ruvo::Bench
