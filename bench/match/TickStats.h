#pragma once
// Frame costs of a server run: a line per second while it runs and the whole run's mean,
// percentiles and peak memory at the end, as one JSON object each.
#include <cstddef>
#include <string>
#include <vector>

namespace Ruvo::Bench {

class TickStats {
public:
    // `inMatch`: the frame ran with a match in progress (the summary keeps those apart
    // from the start-up's loading frames). `cpuSeconds`: the main thread's CPU time in the
    // frame, when known (≥ 0): on a loaded machine the wall time also holds the waits for a
    // core, the CPU time only the frame's own work.
    void Add(double seconds, bool inMatch, double cpuSeconds = -1.0);
    // The second's line, then a new second begins; empty when no frame ran.
    std::string TakeSecondLine(double now);
    std::string Summary() const;

private:
    std::vector<float> _all, _match, _matchCpu;
    double _secondSum = 0.0, _secondMax = 0.0;
    size_t _secondFrames = 0;
};

// Peak resident memory of this process in kB.
long PeakRssKb();

}  // namespace Ruvo::Bench
