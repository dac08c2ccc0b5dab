/*
 * Builds the tables of replicated types and reduces them to one digest. Each Add call checks ids
 * and property lists first and stores its entry last, so a failed check leaves the maps as they
 * were. Entries sit on the heap behind unique_ptr, which keeps the returned references and the
 * pointers captured by the object pools valid while the maps grow. Hash writes all four maps and
 * the token names out as text and digests that, so a new field that peers must agree on has to be
 * written by a Describe function or by Hash itself.
 */
#include "engine/netcode/Schema.h"

#include <set>
#include <sstream>
#include <stdexcept>

#include <sodium.h>

#include "engine/netcode/NetCommand.h"
#include "engine/netcode/NetEvent.h"
#include "engine/netcode/NetListener.h"
#include "engine/netcode/PropertyCodec.h"
#include "engine/netcode/TokenRegistry.h"
#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {

// The key is an unkeyed 16-byte libsodium generic hash of a fixed prefix plus the name. The same
// name therefore gives the same key in every process, and renaming a type changes its key; the
// numeric id plays no part.
TypeKey Schema::KeyFromName(const std::string& name) {
    if (sodium_init() < 0) throw std::runtime_error("Netcode: libsodium failed to initialise");
    TypeKey key{};
    std::string input = "ruvo-netcode-type:" + name;
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       nullptr, 0);
    return key;
}

// States, events and commands share one id space: with state 5 registered, event 5 is refused too.
// Templates are numbered apart, in their own map.
void Schema::CheckFreeId(uint16_t typeId) const {
    if (_states.count(typeId) || _events.count(typeId) || _commands.count(typeId))
        throw std::logic_error("Netcode: type id " + std::to_string(typeId) + " is registered twice");
}

static void ValidateFloat(const FloatEncoding& e, const std::string& where) {
    if (e.bits < 0 || e.bits > 32) throw std::logic_error("Netcode: " + where + ": float width must be 0..32");
    // Widths 0 and 32 skip this test; the widths between need both factors. The negated form also
    // rejects NaN, for which every comparison is false.
    if (e.bits > 0 && e.bits < 32 && !(e.pack > 0.0f && e.read > 0.0f))
        throw std::logic_error("Netcode: " + where + ": pack and read must be positive");
    if (e.hasRange && e.min > e.max) throw std::logic_error("Netcode: " + where + ": empty range");
}

// Names have to be unique only within one list; the owner prefix just tells the reader of the
// exception where to look. A range whose minimum equals its maximum passes.
void Schema::Validate(const PropertyList& properties, const std::string& owner) {
    std::set<std::string> names;
    for (const PropertyDef& def : properties) {
        std::string where = owner + "." + def.name;
        if (def.name.empty() || !names.insert(def.name).second)
            throw std::logic_error("Netcode: " + where + ": property names must be unique and not empty");
        for (const auto& axis : def.axes) ValidateFloat(axis, where);
        for (const auto& axis : def.euler) ValidateFloat(axis, where);
        if (def.kind == PropertyKind::Integer && def.integer.hasRange && def.integer.min > def.integer.max)
            throw std::logic_error("Netcode: " + where + ": empty range");
    }
}

StateSchema& Schema::AddState(uint16_t typeId, std::string name, PropertyList properties) {
    CheckFreeId(typeId);
    // The dirty, filter and written sets of a state are uint64_t masks with one bit per property,
    // which is what caps the count at 64.
    if (properties.size() > static_cast<size_t>(StateSchema::MaxProperties))
        throw std::logic_error("Netcode: state " + name + " has more than 64 properties");
    Validate(properties, name);
    auto state = std::make_unique<StateSchema>();
    state->typeId = typeId;
    state->key = KeyFromName(name);
    state->name = std::move(name);
    state->properties = std::move(properties);
    // Counts the stored list, since the parameter has been moved from. With 64 properties the ids
    // 0..63 plus the end mark 64 need 7 bits.
    state->propertyIdBits = BitsFor(state->properties.size());
    StateSchema& ref = *state;
    _states[typeId] = std::move(state);
    return ref;
}

EventSchema& Schema::AddEvent(uint16_t typeId, std::string name, PropertyList properties, SenderRule senderRule) {
    CheckFreeId(typeId);
    Validate(properties, name);
    auto event = std::make_unique<EventSchema>();
    event->typeId = typeId;
    event->key = KeyFromName(name);
    event->name = std::move(name);
    event->properties = std::move(properties);
    event->senderRule = senderRule;
    event->dispatch = [](NetEvent& e, INetListener& listener) { listener.OnEvent(e); };
    // Taken before the unique_ptr moves into the map. The move leaves the object where it is, so
    // the pool's lambda and the returned reference stay good as long as the schema lives.
    EventSchema* raw = event.get();
    // The factory is read through the schema at each miss, so a game may install its
    // typed factory after AddEvent returns.
    event->pool = std::make_shared<ObjectPool<NetEvent>>([raw]() -> std::unique_ptr<NetEvent> {
        return raw->factory ? raw->factory() : std::make_unique<NetEvent>();
    });
    _events[typeId] = std::move(event);
    return *raw;
}

CommandSchema& Schema::AddCommand(uint16_t typeId, std::string name, PropertyList input, PropertyList result,
                                  PropertyList localResult) {
    CheckFreeId(typeId);
    Validate(input, name + ".Input");
    Validate(result, name + ".Result");
    Validate(localResult, name + ".LocalResult");
    auto command = std::make_unique<CommandSchema>();
    command->typeId = typeId;
    command->key = KeyFromName(name);
    command->name = std::move(name);
    command->input = std::move(input);
    command->result = std::move(result);
    command->localResult = std::move(localResult);
    CommandSchema* raw = command.get();
    // As for events, the factory is looked up at each pool miss, so it may be set on the returned
    // schema later.
    command->pool = std::make_shared<ObjectPool<NetCommand>>([raw]() -> std::unique_ptr<NetCommand> {
        return raw->factory ? raw->factory() : std::make_unique<NetCommand>();
    });
    _commands[typeId] = std::move(command);
    return *raw;
}

// The state has to be registered before a template that names it. emplace does not overwrite, so a
// second registration of a template id throws and the first mapping stays.
void Schema::AddTemplate(uint16_t templateId, uint16_t stateTypeId) {
    if (!_states.count(stateTypeId))
        throw std::logic_error("Netcode: template " + std::to_string(templateId) + " names unknown state " +
                               std::to_string(stateTypeId));
    if (!_templates.emplace(templateId, stateTypeId).second)
        throw std::logic_error("Netcode: template " + std::to_string(templateId) + " is registered twice");
}

const StateSchema* Schema::FindState(uint16_t typeId) const {
    auto it = _states.find(typeId);
    return it == _states.end() ? nullptr : it->second.get();
}
const EventSchema* Schema::FindEvent(uint16_t typeId) const {
    auto it = _events.find(typeId);
    return it == _events.end() ? nullptr : it->second.get();
}
EventSchema* Schema::FindEvent(uint16_t typeId) {
    auto it = _events.find(typeId);
    return it == _events.end() ? nullptr : it->second.get();
}
const CommandSchema* Schema::FindCommand(uint16_t typeId) const {
    auto it = _commands.find(typeId);
    return it == _commands.end() ? nullptr : it->second.get();
}
CommandSchema* Schema::FindCommand(uint16_t typeId) {
    auto it = _commands.find(typeId);
    return it == _commands.end() ? nullptr : it->second.get();
}
const StateSchema* Schema::StateOfTemplate(uint16_t templateId) const {
    auto it = _templates.find(templateId);
    return it == _templates.end() ? nullptr : FindState(it->second);
}

// The separators keep neighbouring numbers from running together: 1,23 and 12,3 give different
// text.
static void Describe(std::ostringstream& out, const FloatEncoding& e) {
    out << '{' << e.bits << ',' << e.shift << ',' << e.pack << ',' << e.read << ',' << e.hasRange << ',' << e.min
        << ',' << e.max << '}';
}

// Walks the list in its own order, so swapping two properties changes the hash, as it must while
// properties are addressed by index.
static void Describe(std::ostringstream& out, const PropertyList& properties) {
    for (const PropertyDef& d : properties) {
        out << "  " << d.name << ' ' << PropertyKindName(d.kind) << ' ' << d.filter << ' ' << d.priority << " int{"
            << d.integer.bits << ',' << d.integer.shift << ',' << d.integer.hasRange << ',' << d.integer.min << ','
            << d.integer.max << (d.integer.wrap ? ",wrap" : "") << "} ";
        for (const auto& a : d.axes) Describe(out, a);
        for (const auto& a : d.euler) Describe(out, a);
        out << " interp{" << d.interpolation.enabled << ',' << d.interpolation.snapMagnitude << "}\n";
    }
}

static void Describe(std::ostringstream& out, const TypeKey& key) {
    for (uint8_t b : key) out << static_cast<int>(b) << '.';
}

// The maps iterate in id order, so the order in which types were registered does not affect the
// text. Factories, dispatchers and receipt checks are left out, so peers may differ in them and
// still match.
SchemaHash Schema::Hash(const TokenRegistry& tokens) const {
    std::ostringstream out;
    // Nine significant digits are enough to tell any two different floats apart; the stream's
    // default of six would let close values hash alike.
    out.precision(9);
    out << "ruvo-netcode protocol " << static_cast<int>(Wire::ProtocolVersion) << '\n';
    for (const auto& [id, s] : _states) {
        out << "state " << id << ' ' << s->name << ' ' << s->packetMaxBits << ' ' << s->packetMaxProperties << ' ';
        Describe(out, s->key);
        out << '\n';
        Describe(out, s->properties);
    }
    for (const auto& [id, e] : _events) {
        out << "event " << id << ' ' << e->name << ' ' << static_cast<int>(e->senderRule) << ' ';
        Describe(out, e->key);
        out << '\n';
        Describe(out, e->properties);
    }
    for (const auto& [id, c] : _commands) {
        out << "command " << id << ' ' << c->name << ' ';
        Describe(out, c->key);
        out << "\n input\n";
        Describe(out, c->input);
        out << " result\n";
        Describe(out, c->result);
        out << " local\n";
        Describe(out, c->localResult);
    }
    for (const auto& [templateId, stateId] : _templates) out << "template " << templateId << ' ' << stateId << '\n';
    for (const std::string& name : tokens.Names()) out << "token " << name << '\n';
    std::string text = out.str();
    if (sodium_init() < 0) throw std::runtime_error("Netcode: libsodium failed to initialise");
    SchemaHash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return hash;
}

}  // namespace Engine::Net
