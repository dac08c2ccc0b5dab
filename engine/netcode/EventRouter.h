#pragma once
// Global events: creation under the type's sender rule, routing by target, encoding
// into the recipients' reliable queues, decoding with the receiving side's rules and
// dispatch to the listeners. Events raised for this process are dispatched at the
// next Poll, in the order they were sent.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/LayerContext.h"
#include "engine/netcode/NetEvent.h"

namespace Engine::Net {

class EventRouter {
public:
    explicit EventRouter(LayerContext& context) : _context(context) {}

    // Throws std::logic_error for an unknown type, for a sender rule this process
    // breaks ("You are not the server of, you can not raise this event" / "You are
    // not the a client, you can not raise this event"), and for target OneConnection
    // without a connection.
    EventPtr Create(uint16_t typeId, GlobalTarget target, const Connection* connection, Reliability reliability);

    // Routes and queues the event. `remotes`: on the server the connected clients, on
    // a client its connection to the server. Events are carried reliably and in order
    // whatever their reliability mode (the game sends only reliable ones).
    void Send(EventPtr event, const std::vector<Connection*>& remotes);

    // One event message after its kind. A well-formed event this side must not accept
    // is counted as dropped and yields null with the reader intact; a malformed one
    // yields null with the reader failed.
    EventPtr Decode(BitReader& in, Connection* from);
    void Dispatch(NetEvent& event);
    void DispatchLocal();
    void Clear() { _local.clear(); }

private:
    void Enqueue(Connection& connection, const BitWriter& bytes);

    LayerContext& _context;
    std::deque<EventPtr> _local;
};

}  // namespace Engine::Net
