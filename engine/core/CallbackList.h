#pragma once
// The observer list: callbacks raised together, in the order they were added.
//
//  - Add appends (the same callable added twice is called twice) and returns an id;
//    Remove(id) drops that one registration and does nothing for an unknown id.
//  - Invoke calls the callbacks on the list as it was when the invocation began: a callback
//    that adds or removes callbacks changes only later invocations (one removed meanwhile is
//    still called this time). The list is copied on write, so an invocation allocates nothing.
//
// Exception policy (the one for every observer list): the list itself never catches.
//  - Invoke: a callback that throws stops the invocation and the exception reaches the raiser.
//  - InvokeGuarded(context, ...): for a raiser that calls code it does not own and must not be
//    stopped by it (the frame loop, the UI's event system): each callback runs through
//    Engine::GuardedCall, so a failure is logged as "<context>: <what>" and the next one runs.
// Main thread only, like everything in the engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GuardedCall.h"

namespace Engine {

using CallbackId = uint64_t;

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = CallbackId;

    Id Add(Callback callback) {
        auto next = std::make_shared<std::vector<Entry>>(_entries ? *_entries : std::vector<Entry>{});
        next->push_back(Entry{_nextId, std::move(callback)});
        _entries = std::move(next);
        return _nextId++;
    }
    // Returns whether `id` was registered.
    bool Remove(Id id) {
        if (!_entries) return false;
        for (size_t i = 0; i < _entries->size(); ++i) {
            if ((*_entries)[i].id != id) continue;
            auto next = std::make_shared<std::vector<Entry>>(*_entries);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            _entries = std::move(next);
            return true;
        }
        return false;
    }
    bool Contains(Id id) const {
        if (!_entries) return false;
        for (const Entry& e : *_entries)
            if (e.id == id) return true;
        return false;
    }

    void Invoke(const Args&... args) const {
        const auto snapshot = _entries;
        if (!snapshot) return;
        for (const Entry& e : *snapshot)
            if (e.callback) e.callback(args...);
    }
    void InvokeGuarded(std::string_view context, const Args&... args) const {
        const auto snapshot = _entries;
        if (!snapshot) return;
        for (const Entry& e : *snapshot)
            if (e.callback) GuardedCall(context, [&] { e.callback(args...); });
    }
    // Calls `visit(callback)` for each callback of a snapshot taken now, in order (for raisers
    // with their own way of calling, such as handlers that return values).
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

// A CallbackList that only `Owner` may raise or clear; anyone may subscribe and unsubscribe.
template <class Owner, class... Args>
class OwnedCallbackList {
public:
    using Callback = typename CallbackList<Args...>::Callback;

    CallbackId Add(Callback callback) { return _list.Add(std::move(callback)); }
    bool Remove(CallbackId id) { return _list.Remove(id); }
    size_t Count() const { return _list.Count(); }

private:
    friend Owner;
    void Invoke(const Args&... args) const { _list.Invoke(args...); }
    void InvokeGuarded(std::string_view context, const Args&... args) const { _list.InvokeGuarded(context, args...); }
    void Clear() { _list.Clear(); }
    CallbackList<Args...> _list;
};

}  // namespace Engine
