#pragma once
// The one summary the benchmarks give of their samples: count, mean, median, 99th percentile
// and worst, in the samples' unit. A percentile is the nearest rank: the sample at index
// floor(q n) of the sorted samples (the last one for small n). And a stopwatch of the calling
// thread's CPU time, so that time the machine gives to other work while a sample runs is not
// counted.
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace Ruvo::Bench {

struct TickStats {
    size_t Count = 0;
    double Mean = 0.0;
    double P50 = 0.0;
    double P99 = 0.0;
    double Worst = 0.0;
};

// The q-th quantile (0 ≤ q ≤ 1) of samples sorted in ascending order; 0 when there are none.
template <typename T>
double Percentile(const std::vector<T>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const auto index = static_cast<size_t>(q * static_cast<double>(sorted.size()));
    return static_cast<double>(sorted[std::min(sorted.size() - 1, index)]);
}

template <typename T>
TickStats Summarize(std::vector<T> samples) {
    TickStats stats;
    if (samples.empty()) return stats;
    std::sort(samples.begin(), samples.end());
    stats.Count = samples.size();
    stats.Mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    stats.P50 = Percentile(samples, 0.50);
    stats.P99 = Percentile(samples, 0.99);
    stats.Worst = static_cast<double>(samples.back());
    return stats;
}

// Seconds of CPU time the calling thread has used.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of CPU time the whole process (every thread) has used.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace Ruvo::Bench
