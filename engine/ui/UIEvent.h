#pragma once
// A multicast event of the UI widgets (a button's click, a slider's value change ...): the
// engine's observer list (engine/core/CallbackList.h) under the widgets' names. Listeners are
// taken back by the id AddListener gave. Invoke calls the listeners present when it starts,
// in the order they were added; a listener added or removed meanwhile counts from the next
// Invoke. An exception thrown by a listener ends the Invoke and reaches the caller (the event
// system logs it and goes on with the next handler).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/CallbackList.h"

namespace Engine::UI {

using ListenerId = CallbackId;

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) { return _listeners.Add(std::move(fn)); }
    // Returns whether the listener was there.
    bool RemoveListener(ListenerId id) { return _listeners.Remove(id); }
    void RemoveAllListeners() { _listeners.Clear(); }
    size_t ListenerCount() const { return _listeners.Count(); }
    bool HasListener(ListenerId id) const { return _listeners.Contains(id); }

    void Invoke(Args... args) const { _listeners.Invoke(args...); }

private:
    CallbackList<Args...> _listeners;
};

}  // namespace Engine::UI
