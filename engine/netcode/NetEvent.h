#pragma once
// A global event: a pooled property block with its routing. Events are taken from
// their type's pool by the layer, filled by the caller and handed back to the layer
// to send; the layer returns them to the pool after delivery.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/netcode/PropertyBlock.h"
#include "engine/netcode/Schema.h"

namespace Engine::Net {

class Connection;
using ConnectionId = uint32_t;

enum class GlobalTarget : uint8_t {
    Everyone = 2,
    Others = 4,
    OnlyServer = 6,
    AllClients = 8,
    OneConnection = 10,
    OnlySelf = 12,
};

enum class Reliability : uint8_t { Unreliable = 0, ReliableOrdered = 2 };

bool IsValidGlobalTarget(uint8_t code);

class NetEvent : public PropertyBlock {
public:
    NetEvent() = default;

    const EventSchema& Schema() const { return *_schema; }
    uint16_t TypeId() const { return _schema->typeId; }
    const std::string& Name() const { return _schema->name; }
    GlobalTarget Target() const { return _target; }
    Reliability Delivery() const { return _reliability; }
    ConnectionId TargetConnection() const { return _targetConnection; }
    // On the server: the client connection the event came from; null for an event
    // raised in this process and for every event a client receives.
    Connection* RaisedBy() const { return _raisedBy; }
    bool IsFromSelf() const { return _fromSelf; }
    std::string ToString() const { return PropertyBlock::ToString(_schema->name); }

    // Used by the layer.
    void Bind(const EventSchema* schema, std::weak_ptr<ObjectPool<NetEvent>> pool);
    void SetRouting(GlobalTarget target, ConnectionId connection, Reliability reliability);
    void SetSource(Connection* raisedBy, bool fromSelf) {
        _raisedBy = raisedBy;
        _fromSelf = fromSelf;
    }
    // Returns the event to its type's pool (or frees it when the pool is gone).
    static void Release(NetEvent* event);

private:
    const EventSchema* _schema = nullptr;
    std::weak_ptr<ObjectPool<NetEvent>> _pool;
    GlobalTarget _target = GlobalTarget::Everyone;
    Reliability _reliability = Reliability::ReliableOrdered;
    ConnectionId _targetConnection = 0;
    Connection* _raisedBy = nullptr;
    bool _fromSelf = false;
};

struct EventReleaser {
    void operator()(NetEvent* event) const { NetEvent::Release(event); }
};
using EventPtr = std::unique_ptr<NetEvent, EventReleaser>;

// Takes a fresh event of `schema` from its pool (no routing set yet).
EventPtr TakeEvent(const EventSchema& schema, const IEntityLookup* lookup);

}  // namespace Engine::Net
