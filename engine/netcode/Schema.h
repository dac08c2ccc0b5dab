#pragma once
// The replicated-type tables of one game: states, events and commands with their
// property tables, and the entity templates. Built once (by the game's schema code),
// shared by every layer in the process, then only read; its hash is compared at
// connect so that peers with different tables never talk.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/netcode/ObjectPool.h"
#include "engine/netcode/PropertyDef.h"

namespace Engine::Net {

class INetListener;
class NetEvent;
class NetCommand;
class PropertyBlock;
class TokenRegistry;

using TypeKey = std::array<uint8_t, 16>;
using SchemaHash = std::array<uint8_t, 16>;

enum class SenderRule : uint8_t { Everyone, OnlyServer, OnlyClients };

struct StateSchema {
    static constexpr int MaxProperties = 64;

    uint16_t typeId = 0;
    std::string name;
    TypeKey key{};
    PropertyList properties;
    // Per entity and packet: at most this many bits and properties (one property that
    // is larger on its own still goes, alone).
    int packetMaxBits = 512;
    int packetMaxProperties = 16;
    // Wide enough for 0..property count; the count itself ends an entity's list.
    int propertyIdBits = 0;
};

struct EventSchema {
    uint16_t typeId = 0;
    std::string name;
    TypeKey key{};
    PropertyList properties;
    SenderRule senderRule = SenderRule::Everyone;
    // Makes a fresh event object (a subclass of NetEvent for typed access). Default:
    // a plain NetEvent.
    std::function<std::unique_ptr<NetEvent>()> factory;
    // Hands a received event to one listener. The game installs one that calls the
    // listener's typed handler when the listener implements the event's listener
    // interface and skips it otherwise. Default: INetListener::OnEvent.
    std::function<void(NetEvent&, INetListener&)> dispatch;
    // Optional receipt check, run on every event this process receives from a peer,
    // after the layer's own routing checks and before any listener sees it. It may
    // bound values in place; false drops the event (counted as dropped). On the
    // server event.RaisedBy() is the sending client.
    std::function<bool(NetEvent&)> receiveCheck;
    std::shared_ptr<ObjectPool<NetEvent>> pool;
};

struct CommandSchema {
    uint16_t typeId = 0;
    std::string name;
    TypeKey key{};
    PropertyList input;        // controller → server
    PropertyList result;       // server → controller
    PropertyList localResult;  // never sent
    std::function<std::unique_ptr<NetCommand>()> factory;
    // Optional check of each input the server receives, before the command is kept
    // or executed. It may bound values in place; false drops that command (counted as
    // a dropped input).
    std::function<bool(PropertyBlock&)> inputCheck;
    std::shared_ptr<ObjectPool<NetCommand>> pool;
};

class Schema {
public:
    // Every type id is unique across states, events and commands; a duplicate, an
    // unranged table the wire cannot carry or more than 64 state properties throw
    // std::logic_error. The returned reference stays valid for the schema's life.
    StateSchema& AddState(uint16_t typeId, std::string name, PropertyList properties);
    EventSchema& AddEvent(uint16_t typeId, std::string name, PropertyList properties,
                          SenderRule senderRule = SenderRule::Everyone);
    CommandSchema& AddCommand(uint16_t typeId, std::string name, PropertyList input, PropertyList result,
                              PropertyList localResult = {});
    void AddTemplate(uint16_t templateId, uint16_t stateTypeId);

    const StateSchema* FindState(uint16_t typeId) const;
    const EventSchema* FindEvent(uint16_t typeId) const;
    EventSchema* FindEvent(uint16_t typeId);
    const CommandSchema* FindCommand(uint16_t typeId) const;
    CommandSchema* FindCommand(uint16_t typeId);
    const StateSchema* StateOfTemplate(uint16_t templateId) const;
    bool HasTemplate(uint16_t templateId) const { return _templates.count(templateId) != 0; }

    // A digest of every table, type key, template and token class name, and of the
    // wire protocol version.
    SchemaHash Hash(const TokenRegistry& tokens) const;

    // The default type key when none is given: derived from the name.
    static TypeKey KeyFromName(const std::string& name);

private:
    void CheckFreeId(uint16_t typeId) const;
    static void Validate(const PropertyList& properties, const std::string& owner);

    std::map<uint16_t, std::unique_ptr<StateSchema>> _states;
    std::map<uint16_t, std::unique_ptr<EventSchema>> _events;
    std::map<uint16_t, std::unique_ptr<CommandSchema>> _commands;
    std::map<uint16_t, uint16_t> _templates;
};

}  // namespace Engine::Net
