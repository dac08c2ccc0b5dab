#pragma once
// A multicast event of the UI widgets (a button's click, a slider's value change ...).
// Listeners are taken back by the id AddListener gave. Invoke calls the listeners present
// when it starts, in the order they were added; a listener added or removed meanwhile
// counts from the next Invoke. An exception thrown by a listener ends the Invoke and
// reaches the caller (the event system logs it and goes on with the next handler).
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine::UI {

using ListenerId = uint64_t;

namespace Detail {
inline ListenerId NextListenerId() {
    static std::atomic<ListenerId> next{1};
    return next++;
}
}  // namespace Detail

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) {
        ListenerId id = Detail::NextListenerId();
        _listeners.push_back({id, std::move(fn)});
        return id;
    }
    // Returns whether the listener was there.
    bool RemoveListener(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->id == id) {
                _listeners.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }
    bool HasListener(ListenerId id) const {
        for (auto& l : _listeners)
            if (l.id == id) return true;
        return false;
    }

    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (auto& l : snapshot)
            if (l.fn) l.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
};

}  // namespace Engine::UI
