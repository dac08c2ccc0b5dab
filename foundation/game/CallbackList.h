#pragma once
// An ordered list of callbacks with C#-event semantics:
//  - Add appends (the same callable added twice is called twice) and returns an id;
//    Remove(id) drops that one registration and does nothing for an unknown id.
//  - Invoke calls the callbacks in the order they were added, on the list as it was when the
//    invocation began: a callback that adds or removes callbacks changes only later
//    invocations (a callback removed meanwhile is still called this time).
//  - A callback that throws stops the invocation; the exception reaches the invoker.
// The list is copied on write, so an invocation costs no allocation (Korvel::Util::Event).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/korvel/util/Event.h"

namespace Ruvo::Infrastructure {

using CallbackId = uint64_t;

// One implementation serves both libraries: the Korvel event list.
template <class... Args>
using CallbackList = Korvel::Util::Event<Args...>;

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
