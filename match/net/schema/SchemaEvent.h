#pragma once
// The base of every schema event class: typed access comes from the event's table
// (SchemaTable.h); this base adds the creation family. Every global form passes
// through the layer's creation, which enforces the type's sender rule with its
// messages ("You are not the server of, you can not raise this event", "You are not
// the a client, you can not raise this event") before anything is sent.
#include <utility>

#include "engine/netcode/NetEvent.h"
#include "engine/netcode/NetworkLayer.h"

namespace Ruvo::Match::Net {

using Engine::Net::Connection;
using Engine::Net::GlobalTarget;
using Engine::Net::NetworkLayer;
using Engine::Net::Reliability;

// A fresh pooled event of type T, filled by the caller and then sent. Dropping it
// unsent returns it to its pool.
template <class T>
class EventRef {
public:
    explicit EventRef(Engine::Net::EventPtr event) : _event(std::move(event)) {}
    T* operator->() const { return static_cast<T*>(_event.get()); }
    T& operator*() const { return *static_cast<T*>(_event.get()); }
    T* Get() const { return static_cast<T*>(_event.get()); }
    explicit operator bool() const { return _event != nullptr; }
    // Hands the event to the layer to route and send.
    void Send(NetworkLayer& layer) { layer.Send(std::move(_event)); }
    Engine::Net::EventPtr Take() { return std::move(_event); }

private:
    Engine::Net::EventPtr _event;
};

template <class T>
class SchemaEvent : public Engine::Net::NetEvent {
public:
    // `Raise` and `Create` with the same arguments are the same operation.
    static EventRef<T> Create(NetworkLayer& layer, GlobalTarget targets, const Connection* connection,
                              Reliability reliability) {
        return EventRef<T>(layer.CreateEvent(T::Type, targets, connection, reliability));
    }
    static EventRef<T> Create(NetworkLayer& layer, GlobalTarget targets) {
        return Create(layer, targets, nullptr, Reliability::ReliableOrdered);
    }
    static EventRef<T> Create(NetworkLayer& layer, GlobalTarget targets, Reliability reliability) {
        return Create(layer, targets, nullptr, reliability);
    }
    static EventRef<T> Create(NetworkLayer& layer, const Connection& connection) {
        return Create(layer, GlobalTarget::OneConnection, &connection, Reliability::ReliableOrdered);
    }
    static EventRef<T> Create(NetworkLayer& layer, const Connection& connection, Reliability reliability) {
        return Create(layer, GlobalTarget::OneConnection, &connection, reliability);
    }
    static EventRef<T> Create(NetworkLayer& layer) {
        return Create(layer, GlobalTarget::Everyone, nullptr, Reliability::ReliableOrdered);
    }
    static EventRef<T> Create(NetworkLayer& layer, Reliability reliability) {
        return Create(layer, GlobalTarget::Everyone, nullptr, reliability);
    }
    template <class... Args>
    static EventRef<T> Raise(NetworkLayer& layer, Args&&... args) {
        return Create(layer, std::forward<Args>(args)...);
    }

protected:
    Engine::Net::PropertyBlock& Block() { return *this; }
    const Engine::Net::PropertyBlock& Block() const { return *this; }
};

}  // namespace Ruvo::Match::Net
