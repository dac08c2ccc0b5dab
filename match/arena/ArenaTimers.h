#pragma once
// One-shot waits on the game clock for arena logic that is stepped by its owner: each entry
// runs once, in the order of its due time (then of scheduling), from the Advance call that
// reaches it. A callback may schedule more.
#include <cstdint>
#include <functional>
#include <vector>

namespace Ruvo::Match {

class ArenaTimers {
public:
    void Schedule(double now, double delay, std::function<void()> callback);
    void Advance(double now);
    size_t Pending() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };
    std::vector<Entry> _entries;
    uint64_t _nextOrder = 0;
};

}  // namespace Ruvo::Match
