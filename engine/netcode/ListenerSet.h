#pragma once
// The registered global listeners, safe to change from inside a callback: a listener
// removed during a round is not called again, one added during a round is called from
// the next round on. A listener that throws is logged and the round goes on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GuardedCall.h"
#include "engine/netcode/NetListener.h"

namespace Engine::Net {

class ListenerSet {
public:
    void Add(INetListener* listener);
    void Remove(INetListener* listener);
    bool Contains(const INetListener* listener) const;
    size_t Count() const;

    // Calls `fn` on every listener; `where` names the callback in error logs.
    void ForEach(std::string_view where, const std::function<void(INetListener&)>& fn);

private:
    std::vector<INetListener*> _listeners;  // removed entries become null during a round
    int _depth = 0;
};

// The context of a guarded game callback, "Netcode: <where>", so an exception is logged
// by Engine::GuardedCall as "Netcode: <where>: <what>". Formed on the stack (the
// callbacks run every tick; a short context costs no allocation).
class CallContext {
public:
    explicit CallContext(std::string_view where);
    CallContext(std::string_view where, std::string_view detail);
    operator std::string_view() const { return _long.empty() ? std::string_view(_text, _size) : _long; }

private:
    void Append(std::string_view part);
    char _text[80];
    size_t _size = 0;
    std::string _long;
};

// Runs a game callback through Engine::GuardedCall with the netcode's context.
template <class F>
bool GuardedNetCall(std::string_view where, F&& f) {
    return Engine::GuardedCall(CallContext(where), std::forward<F>(f));
}

}  // namespace Engine::Net
