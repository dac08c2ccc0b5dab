#pragma once
// One listener interface per event, named after it (IAttackBouncedListener for
// AttackBounced), with one OnEvent(event). An event's dispatcher calls a listener
// that implements its interface and skips any other.
#include "match/net/schema/SchemaEvents.h"

namespace Ruvo::Match::Net {

template <class EventT>
class IEventListenerOf {
public:
    virtual ~IEventListenerOf() = default;
    virtual void OnEvent(EventT& event) = 0;
};

#define RUVO_NET_X_LISTENER(Class, List) using I##Class##Listener = IEventListenerOf<Class>;
RUVO_NET_ALL_EVENTS(RUVO_NET_X_LISTENER)
#undef RUVO_NET_X_LISTENER

}  // namespace Ruvo::Match::Net
