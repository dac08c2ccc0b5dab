#pragma once
// A list of callbacks raised together, in the order they were added. A raise works on the
// list as it was when it began, so a callback may add or remove callbacks (or read the
// raiser) safely; an exception from a callback reaches the raiser.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Korvel::Util {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Callback callback) {
        auto next = std::make_shared<std::vector<Entry>>(_entries ? *_entries : std::vector<Entry>{});
        next->push_back(Entry{_nextId, std::move(callback)});
        _entries = std::move(next);
        return _nextId++;
    }
    bool Remove(Id id) {
        if (!_entries) return false;
        auto next = std::make_shared<std::vector<Entry>>(*_entries);
        for (auto it = next->begin(); it != next->end(); ++it) {
            if (it->id != id) continue;
            next->erase(it);
            _entries = std::move(next);
            return true;
        }
        return false;
    }
    void Invoke(const Args&... args) const {
        const auto snapshot = _entries;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.callback(args...);
    }
    // Calls `visit(callback)` for each callback of a snapshot taken now, in order.
    template <class F>
    void ForEach(F&& visit) const {
        const auto snapshot = _entries;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) visit(e.callback);
    }
    size_t Count() const { return _entries ? _entries->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { _entries.reset(); }

private:
    struct Entry {
        Id id;
        Callback callback;
    };
    std::shared_ptr<const std::vector<Entry>> _entries;
    Id _nextId = 1;
};

}  // namespace Korvel::Util
