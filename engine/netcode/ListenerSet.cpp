#include "engine/netcode/ListenerSet.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Engine::Net {

bool SafeCall(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Netcode: " + std::string(where) + ": " + e.what());
    } catch (...) {
        Log::Error("Netcode: " + std::string(where) + ": unknown exception");
    }
    return false;
}

void ListenerSet::Add(INetListener* listener) {
    if (listener == nullptr || Contains(listener)) return;
    _listeners.push_back(listener);
}

void ListenerSet::Remove(INetListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    if (_depth > 0) *it = nullptr;
    else _listeners.erase(it);
}

bool ListenerSet::Contains(const INetListener* listener) const {
    return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

size_t ListenerSet::Count() const {
    return static_cast<size_t>(std::count_if(_listeners.begin(), _listeners.end(), [](auto* l) { return l != nullptr; }));
}

void ListenerSet::ForEach(std::string_view where, const std::function<void(INetListener&)>& fn) {
    ++_depth;
    size_t count = _listeners.size();  // listeners added during the round wait for the next
    for (size_t i = 0; i < count && i < _listeners.size(); ++i) {
        INetListener* listener = _listeners[i];
        if (listener == nullptr) continue;
        SafeCall(where, [&] { fn(*listener); });
    }
    if (--_depth == 0) _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
}

}  // namespace Engine::Net
