/*
 * Builds the context text of guarded callbacks and keeps a listener list that callbacks may change
 * while it is walked. The number of rounds in progress, _depth, decides whether a removal erases
 * its entry or only nulls it; the outermost round clears the nulls when it ends.
 */
#include "engine/netcode/ListenerSet.h"

#include <algorithm>
#include <string>


namespace Engine::Net {

CallContext::CallContext(std::string_view where) {
    Append("Netcode: ");
    Append(where);
}

CallContext::CallContext(std::string_view where, std::string_view detail) : CallContext(where) { Append(detail); }

void CallContext::Append(std::string_view part) {
    // The 80 bytes hold the 9 of the prefix and 71 more. The first part that does not fit moves
    // the whole text to _long, and later parts follow it there.
    if (_long.empty() && _size + part.size() <= sizeof(_text)) {
        std::copy(part.begin(), part.end(), _text + _size);
        _size += part.size();
        return;
    }
    if (_long.empty()) _long.assign(_text, _size);
    _long += part;
}

void ListenerSet::Add(INetListener* listener) {
    if (listener == nullptr || Contains(listener)) return;
    _listeners.push_back(listener);
}

void ListenerSet::Remove(INetListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    // Erasing during a round would shift later listeners down one slot, and the loop could skip
    // one.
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
        // Fetched by index on each pass, because an Add from a callback can reallocate the vector.
        INetListener* listener = _listeners[i];
        if (listener == nullptr) continue;
        GuardedNetCall(where, [&] { fn(*listener); });
    }
    if (--_depth == 0) _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
}

}  // namespace Engine::Net
