/*
 * Keeps the waits unsorted; Advance searches for the earliest due entry, runs it and searches
 * again until none is due.
 */
#include "match/arena/ArenaTimers.h"

#include <algorithm>

namespace Ruvo::Match {

void ArenaTimers::Schedule(double now, double delay, std::function<void()> callback) {
    _entries.push_back({now + delay, _nextOrder++, std::move(callback)});
}

void ArenaTimers::Advance(double now) {
    for (;;) {
        auto it = std::min_element(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (it == _entries.end() || it->due > now) return;
        // The entry is moved out and erased before the call, because the callback may add entries
        // and so invalidate the iterator. An added entry that is already due runs in this same
        // Advance.
        std::function<void()> callback = std::move(it->callback);
        _entries.erase(it);
        callback();
    }
}

}  // namespace Ruvo::Match
