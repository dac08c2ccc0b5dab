#pragma once
// Minimal observer objects: a list of callbacks that one Send invokes. Signal<> takes
// argument-less callbacks, Signal<T> callbacks with one T. Register returns the id that
// Unregister takes; see CallbackList for the ordering and snapshot rules.
#include <utility>

#include "foundation/game/CallbackList.h"

template <class T = void>
class Signal {
public:
    using Callback = typename Ruvo::Infrastructure::CallbackList<T>::Callback;
    Ruvo::Infrastructure::CallbackId Register(Callback callback) { return _event.Add(std::move(callback)); }
    void Unregister(Ruvo::Infrastructure::CallbackId id) { _event.Remove(id); }
    void Send(const T& data) const { _event.Invoke(data); }

private:
    Ruvo::Infrastructure::CallbackList<T> _event;
};

template <>
class Signal<void> {
public:
    using Callback = Ruvo::Infrastructure::CallbackList<>::Callback;
    Ruvo::Infrastructure::CallbackId Register(Callback callback) { return _event.Add(std::move(callback)); }
    void Unregister(Ruvo::Infrastructure::CallbackId id) { _event.Remove(id); }
    void Send() const { _event.Invoke(); }

private:
    Ruvo::Infrastructure::CallbackList<> _event;
};
