#pragma once
// The registered global listeners, safe to change from inside a callback: a listener
// removed during a round is not called again, one added during a round is called from
// the next round on. A listener that throws is logged and the round goes on.
#include <functional>
#include <string_view>
#include <vector>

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

// Runs a game callback, logging an exception as "Netcode: <where>: <what>" at error
// level instead of letting it unwind through the layer.
bool SafeCall(std::string_view where, const std::function<void()>& fn);

}  // namespace Engine::Net
