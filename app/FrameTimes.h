#pragma once
// What each frame of the loop costs, for measuring the client: the time of one turn of the
// frame (input, update, drawing and presenting; not the pacer's wait after it). Each frame may
// go to a stream as one line "<seconds since start at its end> <its milliseconds>" (the
// launcher's --frame-times PATH), and the whole run's summary is printed at exit.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace Ruvo::App {

class FrameTimes {
public:
    struct Summary {
        size_t frames = 0;
        double meanMs = 0.0;
        double p99Ms = 0.0;  // nearest rank: no more than 1 % of the frames took longer
        double maxMs = 0.0;
    };

    // `out`: where each frame's line goes, or null for the summary alone.
    explicit FrameTimes(std::ostream* out = nullptr) : _out(out) {}

    // One frame that took `frameSeconds` and ended `endSeconds` after the start.
    void Add(double endSeconds, double frameSeconds);
    Summary Summarise() const;
    // "N frames, mean X ms, p99 Y ms, max Z ms".
    static std::string Describe(const Summary& summary);

private:
    std::ostream* _out;
    std::vector<float> _ms;
};

}  // namespace Ruvo::App
