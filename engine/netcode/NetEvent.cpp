/*
 * Cycles events through their type's pool: TakeEvent binds one with default routing, SetRouting
 * addresses it, and EventPtr's deleter calls Release, which empties the event and returns it.
 */
#include "engine/netcode/NetEvent.h"

namespace Engine::Net {

// Accepts exactly the even codes GlobalTarget defines: 6 passes, while 0, 7 and 14 fail.
bool IsValidGlobalTarget(uint8_t code) { return code >= 2 && code <= 12 && code % 2 == 0; }

void NetEvent::Bind(const EventSchema* schema, std::weak_ptr<ObjectPool<NetEvent>> pool) {
    _schema = schema;
    _pool = std::move(pool);
    Reset(&schema->properties);
    _target = GlobalTarget::Everyone;
    _reliability = Reliability::ReliableOrdered;
    _targetConnection = 0;
    _raisedBy = nullptr;
    _fromSelf = false;
}

void NetEvent::SetRouting(GlobalTarget target, ConnectionId connection, Reliability reliability) {
    _target = target;
    _targetConnection = connection;
    _reliability = reliability;
}

void NetEvent::Release(NetEvent* event) {
    if (event == nullptr) return;
    std::unique_ptr<NetEvent> owned(event);
    // If the pool is already gone, the lock fails and owned deletes the event on return.
    if (auto pool = event->_pool.lock()) {
        // Drop what the event holds (strings, tokens) before it waits in the pool.
        event->ResetValues();
        event->_raisedBy = nullptr;
        event->SetEntityLookup(nullptr);
        pool->Return(std::move(owned));
    }
}

EventPtr TakeEvent(const EventSchema& schema, const IEntityLookup* lookup) {
    std::unique_ptr<NetEvent> event = schema.pool->Take();
    event->Bind(&schema, schema.pool);
    event->SetEntityLookup(lookup);
    return EventPtr(event.release());
}

}  // namespace Engine::Net
