/*
 * Turns typed events into bytes for remote connections or into entries of a local queue, and turns
 * received bytes back into events. Create checks the schema and this process's role, then Send
 * picks the recipients by target, encodes once and copies the bytes into each recipient's reliable
 * outbox. On the receiving side Decode rebuilds the event and applies the acceptance rules, and
 * Dispatch passes an event to the listeners. Events meant for this process wait in _local until
 * DispatchLocal.
 */
#include "engine/netcode/EventRouter.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/Messages.h"

namespace Engine::Net {

EventPtr EventRouter::Create(uint16_t typeId, GlobalTarget target, const Connection* connection,
                             Reliability reliability) {
    const EventSchema* schema = _context.schema ? _context.schema->FindEvent(typeId) : nullptr;
    if (schema == nullptr) throw std::logic_error("Netcode: unknown event type " + std::to_string(typeId));
    if (schema->senderRule == SenderRule::OnlyServer && !_context.isServer)
        throw std::logic_error("You are not the server of, you can not raise this event");
    if (schema->senderRule == SenderRule::OnlyClients && !_context.isClient)
        throw std::logic_error("You are not the a client, you can not raise this event");
    if (target == GlobalTarget::OneConnection && connection == nullptr)
        throw std::logic_error("Netcode: an event for one connection needs the connection");
    EventPtr event = TakeEvent(*schema, &_context.entities);
    // With no connection given the target id is 0; Send compares that id only for OneConnection,
    // which the check above has already tied to a real connection.
    event->SetRouting(target, connection != nullptr ? connection->Id() : 0, reliability);
    return event;
}

void EventRouter::Enqueue(Connection& connection, const BitWriter& bytes) {
    Connection::Outgoing out;
    out.kind = Connection::Outgoing::Kind::Bytes;
    out.bytes = bytes;
    connection.Outbox().reliable.push_back(std::move(out));
}

// Settles two things, whether the event is heard here (local) and which connections get it (to),
// then encodes before queuing locally. A null event is ignored.
void EventRouter::Send(EventPtr event, const std::vector<Connection*>& remotes) {
    if (event == nullptr) return;
    bool local = false;
    std::vector<Connection*> to;
    const GlobalTarget target = event->Target();
    if (_context.isServer) {
        switch (target) {
            case GlobalTarget::Everyone:
                // With this setting off, a server broadcast reaches the clients but not the
                // server's own listeners.
                local = _context.settings.serverHearsOwnBroadcasts;
                to = remotes;
                break;
            case GlobalTarget::Others:
            case GlobalTarget::AllClients: to = remotes; break;
            // On the server both targets mean this process, so nothing is encoded.
            case GlobalTarget::OnlyServer:
            case GlobalTarget::OnlySelf: local = true; break;
            case GlobalTarget::OneConnection:
                // If the target is no longer among the remotes, the list stays empty and the event
                // is dropped without an error.
                for (Connection* c : remotes)
                    if (c->Id() == event->TargetConnection()) to.push_back(c);
                break;
        }
    } else {
        // A client hands everything addressed beyond itself to the server, which
        // accepts only events addressed to it alone and never relays.
        switch (target) {
            case GlobalTarget::Everyone:
                local = true;
                to = remotes;
                break;
            case GlobalTarget::OnlySelf: local = true; break;
            case GlobalTarget::OneConnection:
                for (Connection* c : remotes)
                    if (c->Id() == event->TargetConnection()) to.push_back(c);
                break;
            // Others, AllClients and OnlyServer all go to the server connection and are not heard
            // locally.
            default: to = remotes; break;
        }
    }
    if (!to.empty()) {
        BitWriter bytes(WriteContext{WritePurpose::Event, nullptr});
        Messages::WriteEvent(bytes, *event, _context.tokens);
        // Thrown before any outbox or the local queue is touched, so an oversized event reaches
        // nobody, not even the local listeners.
        if (bytes.ByteCount() > Wire::MaxReliableMessage)
            throw std::logic_error("Netcode: event " + event->Name() + " is too large to send");
        for (Connection* c : to)
            if (c->IsConnected()) Enqueue(*c, bytes);
    }
    if (local) {
        // The source is set last, just before the move; a null connection with true marks an event
        // raised in this process.
        event->SetSource(nullptr, true);
        _local.push_back(std::move(event));
    }
}

EventPtr EventRouter::Decode(BitReader& in, Connection* from) {
    Messages::EventHeader header;
    if (!Messages::ReadEventHeader(in, header)) return nullptr;
    const EventSchema* schema = _context.schema->FindEvent(header.typeId);
    if (schema == nullptr) {
        // Without the schema the length of the properties is unknown, so the rest of the message
        // cannot be skipped and the reader is failed.
        in.Fail();
        return nullptr;
    }
    EventPtr event = TakeEvent(*schema, &_context.entities);
    // The properties are read before the rules below are applied, so a refused event is fully
    // consumed and the next message starts at the right position.
    if (!Messages::ReadEventProperties(in, *event, _context.tokens)) return nullptr;
    event->SetRouting(header.target, 0, Reliability::ReliableOrdered);
    if (_context.isServer) {
        if (header.target != GlobalTarget::OnlyServer || schema->senderRule == SenderRule::OnlyServer) {
            ++_context.stats.droppedEvents;
            Log::Debug("Netcode: dropped event " + schema->name + " from connection " +
                       std::to_string(from != nullptr ? from->Id() : 0) + " (a client may not send it there)");
            return nullptr;
        }
        event->SetSource(from, false);
    } else {
        if (schema->senderRule == SenderRule::OnlyClients) {
            ++_context.stats.droppedEvents;
            Log::Debug("Netcode: dropped event " + schema->name + " that only clients send");
            return nullptr;
        }
        event->SetSource(nullptr, false);
    }
    // Runs after SetSource, so the check can look at who sent the event.
    if (schema->receiveCheck && !schema->receiveCheck(*event)) {
        ++_context.stats.droppedEvents;
        Log::Debug("Netcode: dropped event " + schema->name + " from connection " +
                   std::to_string(from != nullptr ? from->Id() : 0) + " (refused by its receipt check)");
        return nullptr;
    }
    return event;
}

void EventRouter::Dispatch(NetEvent& event) {
    const auto& dispatch = event.Schema().dispatch;
    _context.listeners.ForEach("event " + event.Name(), [&](INetListener& listener) {
        // A type with its own dispatch function uses it to call the listener; the others fall back
        // to the generic OnEvent.
        if (dispatch) dispatch(event, listener);
        else listener.OnEvent(event);
    });
}

void EventRouter::DispatchLocal() {
    // Events raised by handlers of this round wait for the next round.
    std::deque<EventPtr> round;
    // Swapping empties _local first, so a handler that sends an event to itself adds to the new
    // queue and cannot keep this loop running.
    round.swap(_local);
    for (EventPtr& event : round) Dispatch(*event);
}

}  // namespace Engine::Net
