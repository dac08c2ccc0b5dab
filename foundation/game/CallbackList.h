#pragma once
// An ordered list of callbacks with C#-event semantics:
//  - Add appends (the same callable added twice is called twice) and returns an id;
//    Remove(id) drops that one registration and does nothing for an unknown id.
//  - Invoke calls the callbacks in the order they were added, on the list as it was when the
//    invocation began: a callback that adds or removes callbacks changes only later
//    invocations (a callback removed meanwhile is still called this time).
//  - A callback that throws stops the invocation; the exception reaches the invoker.
// The list is copied on write, so an invocation costs no allocation.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ruvo::Infrastructure {

using CallbackId = uint64_t;

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    CallbackId Add(Callback callback) {
        auto next = _entries ? std::make_shared<std::vector<Entry>>(*_entries) : std::make_shared<std::vector<Entry>>();
        const CallbackId id = _nextId++;
        next->push_back(Entry{id, std::move(callback)});
        _entries = std::move(next);
        return id;
    }

    bool Remove(CallbackId id) {
        if (!_entries) return false;
        for (size_t i = _entries->size(); i-- > 0;) {
            if ((*_entries)[i].id != id) continue;
            if (_entries->size() == 1) {
                _entries.reset();
            } else {
                auto next = std::make_shared<std::vector<Entry>>(*_entries);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _entries = std::move(next);
            }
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
        CallbackId id;
        Callback callback;
    };
    std::shared_ptr<const std::vector<Entry>> _entries;
    CallbackId _nextId = 1;
};

// A CallbackList that only `Owner` may raise (anyone may subscribe and unsubscribe).
template <class Owner, class... Args>
class Event {
public:
    CallbackId Add(typename CallbackList<Args...>::Callback callback) { return _list.Add(std::move(callback)); }
    bool Remove(CallbackId id) { return _list.Remove(id); }
    size_t Count() const { return _list.Count(); }

private:
    friend Owner;
    void Invoke(const Args&... args) const { _list.Invoke(args...); }
    void Clear() { _list.Clear(); }
    CallbackList<Args...> _list;
};

}  // namespace Ruvo::Infrastructure
