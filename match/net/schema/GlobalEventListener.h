#pragma once
// The scene component base that the network layer calls for its connection
// callbacks and for every global event: one OnEvent per event type, each doing
// nothing until a subclass overrides it. The game's receivers derive from it and are
// registered with the layer by whoever runs it.
#include "engine/core/Object.h"
#include "engine/netcode/NetListener.h"
#include "match/net/schema/EventListeners.h"

namespace Ruvo::Match::Net {

#define RUVO_NET_X_LISTENER_BASE(Class, List) , public I##Class##Listener
class GlobalEventListener : public Engine::Component,
                            public Engine::Net::INetListener RUVO_NET_ALL_EVENTS(RUVO_NET_X_LISTENER_BASE) {
#undef RUVO_NET_X_LISTENER_BASE
public:
    using Engine::Net::INetListener::OnEvent;
#define RUVO_NET_X_EMPTY_HANDLER(Class, List) \
    void OnEvent(Class& /*event*/) override {}
    RUVO_NET_ALL_EVENTS(RUVO_NET_X_EMPTY_HANDLER)
#undef RUVO_NET_X_EMPTY_HANDLER
};

}  // namespace Ruvo::Match::Net
