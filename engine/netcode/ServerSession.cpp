/*
 * Replicates the server's entities to each connection and runs the commands clients send back.
 * Each connection's outbox holds one scope per entity with the properties still owed to it: state
 * changes set dirty bits, tick packets clear them and loss sets them again, while acknowledged
 * fields become delta baselines. Creations, destructions, control changes and events go through a
 * separate ordered queue. EndTick gathers the changes, flushes that queue and only then writes the
 * state packets, because an entity's state is sent only once its creation has been written.
 */
#include "engine/netcode/ServerSession.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/netcode/Messages.h"
#include "engine/netcode/Sequence.h"

namespace Engine::Net {
namespace {

using Kind = Connection::Outgoing::Kind;

// One entity's commands from an input packet, held back until the whole packet has been read, so
// that a malformed tail keeps the commands before it from running.
struct ParsedInputs {
    NetEntity* entity = nullptr;
    std::vector<CommandPtr> commands;
};

// WriteTickPacket takes this sum before and after an entity is written; the difference is what its
// properties cost, and the rest of the entry is overhead.
uint64_t SumBits(const std::vector<TrafficCounter>& counters) {
    uint64_t bits = 0;
    for (const TrafficCounter& c : counters) bits += c.bits;
    return bits;
}

// The profile's name of a queued reliable message.
std::string ReliableLabel(const Schema& schema, const Connection::Outgoing& item, const NetEntity* entity) {
    switch (item.kind) {
        case Kind::Create: return "create " + (entity != nullptr ? entity->State().Schema().name : std::string("?"));
        case Kind::Destroy: return "destroy";
        case Kind::ControlGained:
        case Kind::ControlLost: return "control";
        case Kind::Bytes: break;
    }
    // A queued byte message carries no label, so its kind and event type are read back from its
    // first bits with a separate reader, which leaves the message itself untouched.
    BitReader in(item.bytes.Span());
    if (static_cast<Wire::Message>(in.ReadBits(Wire::MessageKindBits)) != Wire::Message::Event) return "other";
    const EventSchema* event = schema.FindEvent(in.ReadUShort());
    return "event " + (event != nullptr && !in.Failed() ? event->name : std::string("?"));
}

// One recipient's baselines of one entity while its properties are written.
class ScopeBaselines : public IDeltaBaselines {
public:
    // Reads baselines from the scope but writes sent fields to the packet's record. The scope's
    // baselines move only in ProcessAck, because a delta must refer to values the client is known
    // to hold.
    ScopeBaselines(EntityId entity, Connection::Scope& scope, std::vector<Connection::SentFields>& sent)
        : _entity(entity), _scope(scope), _sent(sent) {}
    const QuantisedFields* Baseline(size_t property, uint32_t& sequence) const override {
        // The vector grows only as far as the highest acknowledged property, and sequence 0 marks
        // a slot with no acknowledged value. Either case returns null, meaning there is nothing to
        // write a delta against.
        if (property >= _scope.baselines.size() || _scope.baselines[property].sequence == 0) return nullptr;
        sequence = _scope.baselines[property].sequence;
        return &_scope.baselines[property].fields;
    }
    void Sent(size_t property, const QuantisedFields& fields) override {
        _sent.push_back(Connection::SentFields{_entity, static_cast<uint8_t>(property), fields});
    }

private:
    EntityId _entity;
    Connection::Scope& _scope;
    std::vector<Connection::SentFields>& _sent;
};

}  // namespace

// Creates an entity in a fixed order: checks, registration, set-up, attachment, queued creations,
// callbacks. Both set-up steps run before the entity counts as attached, the template's first, so
// the caller's may override it.
NetEntity& ServerSession::Instantiate(uint16_t templateId, TokenPtr attachToken,
                                      const std::function<void(NetEntity&)>& setup) {
    if (!_context.isServer) throw std::logic_error("Netcode: only the server creates entities");
    const StateSchema* state = _context.schema->StateOfTemplate(templateId);
    if (state == nullptr) throw std::logic_error("Netcode: unknown entity template " + std::to_string(templateId));
    // Class id 0 means the token's class is unknown to the registry. Checking here makes the
    // caller fail at once, before an id is used up or anything is registered.
    if (attachToken != nullptr && _context.tokens.ClassIdOf(*attachToken) == 0)
        throw std::logic_error("Netcode: the attach token's class is not registered");
    auto owned = std::make_unique<NetEntity>(_nextEntityId++, templateId, *state, *this, true, &_context.entities);
    NetEntity& entity = _context.entities.Add(std::move(owned));
    entity.SetAttachToken(std::move(attachToken));
    if (auto it = _context.entitySetup.find(templateId); it != _context.entitySetup.end())
        GuardedNetCall("entity set-up", [&] { it->second(entity); });
    if (setup) GuardedNetCall("entity set-up", [&] { setup(entity); });
    entity.SetAttached(true);
    for (Connection* c : _connections) {
        c->Outbox().scopes[entity.Id()] = Connection::Scope{};
        // Only the id is queued. The contents are written at the next flush, so the client gets
        // the values of that moment, including changes made by the callbacks below.
        Queue(*c, Kind::Create, entity.Id());
    }
    entity.ForEachBehaviour("entity attached", [&](IEntityBehaviour& b) { b.Attached(entity); });
    _context.listeners.ForEach("entity attached", [&](INetListener& l) { l.EntityAttached(entity); });
    return entity;
}

// The entity is marked detached before anything else happens, so a callback that calls Destroy
// again returns at the first check.
void ServerSession::Destroy(NetEntity& entity) {
    if (!_context.isServer) throw std::logic_error("Netcode: only the server destroys entities");
    if (!entity.IsAttached() || _context.entities.FindEntity(entity.Id()) != &entity) return;
    entity.SetAttached(false);
    const EntityId id = entity.Id();
    for (Connection* c : _connections) {
        auto& outbox = c->Outbox();
        // A connection without a scope was never due to hear of this entity, so it is not told of
        // the end either.
        if (!outbox.scopes.erase(id)) continue;
        // A creation not yet written is dropped along with what followed it for this
        // entity; otherwise the client is told.
        auto& queue = outbox.reliable;
        auto pending = std::find_if(queue.begin(), queue.end(),
                                    [id](const Connection::Outgoing& o) { return o.kind == Kind::Create && o.entity == id; });
        if (pending != queue.end()) {
            // Control messages for the entity go with its creation, while byte messages stay: a
            // queue of create 7, control gained 7, event becomes just the event.
            queue.erase(std::remove_if(queue.begin(), queue.end(),
                                       [id](const Connection::Outgoing& o) { return o.kind != Kind::Bytes && o.entity == id; }),
                        queue.end());
        } else {
            Queue(*c, Kind::Destroy, id);
        }
    }
    entity.Server() = NetEntity::ServerSide{};
    entity.ForEachBehaviour("entity detached", [&](IEntityBehaviour& b) { b.Detached(entity); });
    _context.listeners.ForEach("entity detached", [&](INetListener& l) { l.EntityDetached(entity); });
    _context.entities.Remove(id);
}

void ServerSession::Queue(Connection& connection, Kind kind, EntityId id) {
    Connection::Outgoing out;
    out.kind = kind;
    out.entity = id;
    connection.Outbox().reliable.push_back(std::move(out));
}

// Hands control to a connection, or back to nobody when it is null. Naming the present controller
// again changes nothing, so its input sequence and pending results survive.
void ServerSession::SetController(NetEntity& entity, Connection* connection) {
    if (!entity.IsAttached()) throw std::logic_error("Netcode: control of an entity that is not attached");
    if (connection != nullptr && !connection->IsConnected())
        throw std::logic_error("Netcode: control given to a connection that is not connected");
    Connection* previous = entity.Server().controller;
    if (previous == connection) return;
    const StateSchema& schema = entity.State().Schema();
    if (previous != nullptr) {
        // Queued even if the creation is still waiting; the queue keeps its order, so the client
        // learns of the entity before the change of control.
        Queue(*previous, Kind::ControlLost, entity.Id());
        // What the controller was not sent it now needs, with current values.
        if (auto it = previous->Outbox().scopes.find(entity.Id()); it != previous->Outbox().scopes.end())
            it->second.dirty |= Messages::FilterMask(schema, false) & ~Messages::FilterMask(schema, true);
    }
    // Resetting the whole record drops the old controller's commands, results and input sequence,
    // so none of them reach the new one. The controller is assigned afterwards because the reset
    // clears it too.
    entity.Server() = NetEntity::ServerSide{};
    entity.Server().controller = connection;
    if (connection != nullptr) Queue(*connection, Kind::ControlGained, entity.Id());
}

void ServerSession::QueueInput(NetEntity&, CommandPtr) {
    throw std::logic_error("Netcode: only the controlling client queues commands on an entity");
}

CommandPtr ServerSession::CreateCommand(uint16_t commandTypeId) {
    const CommandSchema* schema = _context.schema->FindCommand(commandTypeId);
    if (schema == nullptr) throw std::logic_error("Netcode: unknown command type " + std::to_string(commandTypeId));
    return TakeCommand(*schema, &_context.entities);
}

// A connection that joins late gets a scope and a creation for each existing entity, just as
// Instantiate does for connections already present. Adding the same one twice has no effect, which
// avoids double creations.
void ServerSession::AddConnection(Connection& connection) {
    if (std::find(_connections.begin(), _connections.end(), &connection) != _connections.end()) return;
    _connections.push_back(&connection);
    for (NetEntity* entity : _context.entities.All()) {
        connection.Outbox().scopes[entity->Id()] = Connection::Scope{};
        Queue(connection, Kind::Create, entity->Id());
    }
}

void ServerSession::RemoveConnection(Connection& connection) {
    _connections.erase(std::remove(_connections.begin(), _connections.end(), &connection), _connections.end());
    // Entities hold a raw pointer to their controller, so each one that names this connection has
    // to be released before the connection goes away.
    for (NetEntity* entity : _context.entities.All())
        if (entity->Server().controller == &connection) entity->Server() = NetEntity::ServerSide{};
    connection.Outbox() = Connection::OutboxState{};
}

// Reads messages until the end mark, a disconnect notice or an error. Returns true only for a
// notice with a readable reason, left in `notice`. Events are dispatched as they are read, so
// those ahead of a malformed message have already taken effect.
bool ServerSession::HandleReliable(Connection& connection, BitReader& in, DisconnectReason& notice) {
    while (true) {
        Wire::Message kind = Messages::ReadKind(in);
        if (in.Failed()) break;
        if (kind == Wire::Message::End) return false;
        if (kind == Wire::Message::Disconnect) {
            if (!Messages::ReadReason(in, notice)) break;
            return true;
        }
        if (kind != Wire::Message::Event) {
            _context.DropMalformed("reliable message from connection " + std::to_string(connection.Id()));
            return false;
        }
        EventPtr event = _events.Decode(in, &connection);
        if (in.Failed()) break;
        // A null event with the reader still good is passed over and reading goes on with the next
        // message.
        if (event) _events.Dispatch(*event);
        if (!connection.IsConnected()) return false;  // a handler closed it
    }
    _context.DropMalformed("reliable packet from connection " + std::to_string(connection.Id()));
    return false;
}

// Works in two passes: the first reads and checks the whole packet, the second applies the
// acknowledgement and runs the commands. Nothing is executed or acknowledged from a packet that
// fails the first pass.
void ServerSession::HandleInput(Connection& connection, std::span<const uint8_t> packet) {
    BitReader in(packet);
    auto& outbox = connection.Outbox();
    // The acknowledgement is widened around the newest tick sent. With nextTickSequence 65541 the
    // reference is 65540; wire value 65534 first gives 131070, more than 32768 ahead, so 65536 is
    // taken off and the result is 65534.
    uint32_t latest = ExpandSequence(in.ReadUShort(), outbox.nextTickSequence - 1);
    uint32_t mask = in.ReadUInt();
    std::vector<ParsedInputs> parsed;
    while (!in.Failed() && in.ReadBool()) {
        EntityId id = in.ReadVarUInt();
        uint32_t type = in.ReadVarUInt();
        uint16_t firstWire = in.ReadUShort();
        int count = static_cast<int>(in.ReadBits(Wire::InputCountBits));
        // The range is tested before the cast, as type 65541 would otherwise be narrowed to 5 and
        // find another command.
        const CommandSchema* schema = type <= 0xFFFF ? _context.schema->FindCommand(static_cast<uint16_t>(type)) : nullptr;
        // An unknown type has to fail the whole packet: the length of a block follows from its
        // schema, so there is no way to skip to the next entry.
        if (in.Failed() || schema == nullptr || count == 0) {
            in.Fail();
            break;
        }
        NetEntity* entity = _context.entities.FindEntity(id);
        bool controlled = entity != nullptr && entity->Server().controller == &connection;
        // Commands for an entity this connection does not control are still parsed, to keep the
        // reader in step, and then discarded. That is expected just after control has moved, so it
        // does not make the packet malformed.
        uint32_t first = ExpandSequence(firstWire, controlled ? entity->Server().lastInputSequence : 0);
        ParsedInputs inputs;
        inputs.entity = controlled ? entity : nullptr;
        for (int k = 0; k < count && !in.Failed(); ++k) {
            CommandPtr command = TakeCommand(*schema, &_context.entities);
            if (!Messages::ReadBlock(in, command->Input(), _context.tokens)) break;
            // Only the first number is on the wire; the others follow from position, so first 100
            // with count 3 gives 100, 101 and 102. A command rejected below leaves a gap and does
            // not shift the ones after it.
            command->SetSequence(first + static_cast<uint32_t>(k), 0);
            if (controlled && schema->inputCheck && !schema->inputCheck(command->Input())) {
                ++_context.stats.droppedInputs;
                continue;
            }
            if (controlled) inputs.commands.push_back(std::move(command));
        }
        // Counts one drop for the entity's whole list, unlike the check above, which counts each
        // rejected command.
        if (!controlled) ++_context.stats.droppedInputs;
        else parsed.push_back(std::move(inputs));
    }
    if (in.Failed() || !in.OnlyPaddingLeft()) {
        _context.DropMalformed("input packet from connection " + std::to_string(connection.Id()));
        return;
    }
    ProcessAck(connection, latest, mask);
    for (ParsedInputs& inputs : parsed) {
        NetEntity& entity = *inputs.entity;
        for (CommandPtr& command : inputs.commands) {
            // Control may change inside a handler.
            if (!entity.IsAttached() || entity.Server().controller != &connection) break;
            auto& side = entity.Server();
            // Packets may overlap, so a command can arrive more than once. With 41 as the last
            // sequence, a list of 40..43 runs only 42 and 43. Late commands below the last
            // sequence are dropped the same way.
            if (command->Sequence() <= side.lastInputSequence) continue;  // a repeat
            side.lastInputSequence = command->Sequence();
            // Stored before it is executed, and as the same object, so a result that a behaviour
            // fills in is found later by SettleResults.
            side.received.push_back(command);
            while (side.received.size() > MaxReceivedCommands) side.received.pop_front();
            entity.ForEachBehaviour("execute command",
                                    [&](IEntityBehaviour& b) { b.ExecuteCommand(entity, *command, false); });
        }
    }
}

// Sorts the sent records into three groups: acknowledged ones advance baselines and delivered
// results, lost ones give their properties back to the dirty masks, and undecided ones stay for a
// later acknowledgement.
void ServerSession::ProcessAck(Connection& connection, uint32_t latest, uint32_t mask) {
    auto& outbox = connection.Outbox();
    if (latest == 0 || latest >= outbox.nextTickSequence) return;  // nothing acknowledged yet, or forged
    outbox.ackedTickSequence = std::max(outbox.ackedTickSequence, latest);
    auto& sent = outbox.sent;
    for (auto it = sent.begin(); it != sent.end();) {
        uint32_t seq = it->sequence;
        // Bit 0 of the mask stands for latest - 1. With latest 40, sequence 37 is tested at bit 2
        // and the oldest one covered, 8, at bit 31.
        bool acked = seq == latest || (seq < latest && latest - seq <= 32 && ((mask >> (latest - seq - 1)) & 1u));
        // A gap alone is not loss, since packets can arrive out of order; a record is given up
        // only once `latest` is LossDistance or more ahead of it.
        bool lost = !acked && seq < latest && latest - seq >= LossDistance;
        if (!acked && !lost) {
            ++it;
            continue;
        }
        if (acked) {
            // The fields of one entity sit together: one scope look-up per entity.
            Connection::Scope* scope = nullptr;
            EntityId scopeOf = 0;
            for (const Connection::SentFields& sent : it->fields) {
                if (sent.entity != scopeOf || scope == nullptr) {
                    auto found = outbox.scopes.find(sent.entity);
                    scope = found != outbox.scopes.end() && found->second.created ? &found->second : nullptr;
                    scopeOf = sent.entity;
                }
                if (scope == nullptr) continue;
                auto& baselines = scope->baselines;
                if (baselines.size() <= sent.property) baselines.resize(sent.property + 1u);
                // Acknowledgements can settle records out of order, so an older packet must not
                // replace a newer baseline. An empty slot has sequence 0 and gives way to any
                // record.
                if (seq > baselines[sent.property].sequence) baselines[sent.property] = Connection::Baseline{seq, sent.fields};
            }
            for (auto& [id, resultSeq] : it->results)
                if (NetEntity* e = _context.entities.FindEntity(id); e && e->Server().controller == &connection)
                    e->Server().resultDelivered = std::max(e->Server().resultDelivered, resultSeq);
        } else {
            // Only the property bits return, not the old values: the next packet writes whatever
            // the state holds then. Lost results need no such step, as WriteTickPacket repeats
            // them until they are delivered.
            for (auto& [id, props] : it->properties)
                if (auto scope = outbox.scopes.find(id); scope != outbox.scopes.end() && scope->second.created)
                    scope->second.dirty |= props;
        }
        it = sent.erase(it);
    }
}

// The frame number advances first, so the owner step already sees the number this tick's packets
// will carry. Entities detached by an earlier behaviour are skipped.
void ServerSession::BeginTick() {
    ++_context.frame;
    for (NetEntity* entity : _context.entities.All()) {
        if (!entity->IsAttached()) continue;
        entity->ForEachBehaviour("simulate owner", [&](IEntityBehaviour& b) { b.SimulateOwner(*entity); });
    }
}

// Commands are stored in ascending sequence, so the first result found from the back is the
// newest. With 10, 11 and 12 stored and results in 10 and 11, newestResult becomes 11, both are
// dropped and 12 stays.
void ServerSession::SettleResults(NetEntity& entity) {
    auto& side = entity.Server();
    for (auto it = side.received.rbegin(); it != side.received.rend(); ++it) {
        if (!(*it)->HasResult()) continue;
        if (!side.newestResult || (*it)->Sequence() > side.newestResult->Sequence()) side.newestResult = *it;
        break;
    }
    if (side.newestResult) {
        uint32_t newest = side.newestResult->Sequence();
        while (!side.received.empty() && side.received.front()->Sequence() <= newest) side.received.pop_front();
    }
}

// Changes are taken once per entity and then shared out to every connection's scope. Scopes not
// yet created are passed over, because their creation is written later with the values current by
// then.
void ServerSession::EndTick(float serverTime) {
    for (NetEntity* entity : _context.entities.All()) {
        uint64_t changed = entity->State().TakeChanged();
        if (entity->Server().controller != nullptr) SettleResults(*entity);
        if (changed == 0) continue;
        for (Connection* c : _connections)
            if (auto it = c->Outbox().scopes.find(entity->Id()); it != c->Outbox().scopes.end() && it->second.created)
                it->second.dirty |= changed;
    }
    for (Connection* c : _connections) {
        // Has to precede the tick packet: it marks scopes as created and leaves in their dirty
        // masks what did not fit in the creation, which the packet can then start to send.
        FlushReliable(*c);
        WriteTickPacket(*c, serverTime);
    }
    _context.entities.Collect();
}

// Writes one packet per connection and tick: header, controlled entities with their input
// progress, then as many changed entities as fit, by priority. It is sent even with nothing to
// report, so the client still gets the frame and the server time.
void ServerSession::WriteTickPacket(Connection& connection, float serverTime) {
    auto& outbox = connection.Outbox();
    const size_t budget = (Wire::MaxUnsequencedPacket - Wire::SealOverhead) * 8;
    // One writer for every tick packet (its storage is reused).
    BitWriter& out = _tickPacket;
    out.Clear();
    out.SetContext(WriteContext{WritePurpose::State, &connection});
    Connection::SentTick record;
    // Every packet uses up a sequence, even one that leaves no record below, so the client can
    // acknowledge each of them.
    record.sequence = outbox.nextTickSequence++;
    out.WriteUShort(static_cast<uint16_t>(record.sequence));
    out.WriteUInt(_context.frame);
    out.WriteFloat(serverTime);
    TrafficProfile* profile = _context.settings.profileTraffic ? &_context.traffic : nullptr;
    if (profile != nullptr) profile->tickHeaders.Add(out.BitCount());
    const size_t controlledStart = out.BitCount();

    for (NetEntity* entity : _context.entities.All()) {
        auto& side = entity->Server();
        if (side.controller != &connection) continue;
        out.WriteBool(true);
        out.WriteVarUInt(entity->Id());
        out.WriteUShort(static_cast<uint16_t>(side.lastInputSequence));
        // The result goes into every packet until an acknowledgement raises resultDelivered to its
        // sequence, which covers lost packets without a resend step.
        bool sendResult = side.newestResult && side.newestResult->Sequence() > side.resultDelivered;
        out.WriteBool(sendResult);
        if (sendResult) {
            const NetCommand& command = *side.newestResult;
            out.WriteUShort(static_cast<uint16_t>(command.Sequence()));
            out.WriteVarUInt(command.TypeId());
            Messages::WriteBlock(out, command.Result(), _context.tokens);
            record.results.emplace_back(entity->Id(), command.Sequence());
        }
    }
    out.WriteBool(false);
    if (profile != nullptr) profile->controlled.Add(out.BitCount() - controlledStart);

    std::vector<Candidate>& candidates = _candidates;
    candidates.clear();
    for (auto& [id, scope] : outbox.scopes) {
        if (!scope.created || scope.dirty == 0) continue;
        NetEntity* entity = _context.entities.FindEntity(id);
        if (entity == nullptr) continue;
        uint64_t mask = scope.dirty & Messages::FilterMask(entity->State().Schema(), entity->Server().controller == &connection);
        // Clearing these bits for good is possible because SetController marks the hidden
        // properties again when this connection loses control.
        scope.dirty = mask;  // what the filter keeps from this connection is never owed to it
        if (mask == 0) continue;
        candidates.push_back(Candidate{entity, &scope, mask, entity->StatePriority(connection, scope.skipped)});
    }
    record.fields.reserve(candidates.size());
    // Highest priority first, with the lower id winning a tie so that the order is fully
    // determined.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.entity->Id() < b.entity->Id();
    });
    for (Candidate& c : candidates) {
        size_t mark = out.BitCount();
        // The header is the continue bit plus the id. The further bit kept free here and in the
        // call below is for the closing false: with a budget of 1000, mark 989 and header 9, 999
        // passes and one bit is left for properties.
        size_t header = 1 + static_cast<size_t>(VarUIntBits(c.entity->Id()));
        uint64_t written = 0;
        size_t sentMark = record.fields.size();
        const StateSchema& state = c.entity->State().Schema();
        std::vector<TrafficCounter>* byProperty =
            profile != nullptr ? &profile->PropertiesOf(state.name, state.properties.size()) : nullptr;
        const uint64_t propertyBitsBefore = byProperty != nullptr ? SumBits(*byProperty) : 0;
        if (mark + header + 1 < budget) {
            out.WriteBool(true);
            out.WriteVarUInt(c.entity->Id());
            ScopeBaselines baselines(c.entity->Id(), *c.scope, record.fields);
            written = Messages::WriteProperties(out, c.entity->State(), c.mask, _context.tokens,
                                                budget - out.BitCount() - 1, &baselines, record.sequence, byProperty);
        }
        // Nothing fitted, so the header is cut off again and the fields noted by the baselines
        // object are removed with it; otherwise an acknowledgement would credit values never sent.
        // The loop goes on, as a smaller entity may still fit.
        if (written == 0) {
            out.Truncate(mark);
            record.fields.resize(sentMark);
            ++c.scope->skipped;
            continue;
        }
        if (byProperty != nullptr)
            profile->entityEntries[state.name].Add(out.BitCount() - mark - (SumBits(*byProperty) - propertyBitsBefore));
        // Only what was written is cleared. Properties of the mask that did not fit stay dirty for
        // a later tick, while the record remembers the written ones in case the packet is lost.
        c.scope->dirty &= ~written;
        c.scope->skipped = 0;
        record.properties.emplace_back(c.entity->Id(), written);
    }
    out.WriteBool(false);
    if (profile != nullptr) profile->entityLists.Add(1);

    // A packet with results alone is recorded too, since its acknowledgement is what stops them
    // from being repeated.
    if (!record.properties.empty() || !record.results.empty()) {
        outbox.sent.push_back(std::move(record));
        while (outbox.sent.size() > MaxSentRecords) {
            // Never acknowledged: treat as lost.
            for (auto& [id, props] : outbox.sent.front().properties)
                if (auto scope = outbox.scopes.find(id); scope != outbox.scopes.end()) scope->second.dirty |= props;
            outbox.sent.pop_front();
        }
    }
    // The span points into the shared tick writer, which the next connection's packet overwrites,
    // so the sink must not hold on to it after returning.
    if (_context.sink) _context.sink->SendPlain(connection, Wire::StateChannel, out.Span());
}

// Turns the queue into as few packets as the batch size allows, keeping its order. Entity messages
// are written only here, from the current state, while byte messages were complete when queued.
void ServerSession::FlushReliable(Connection& connection) {
    auto& outbox = connection.Outbox();
    if (outbox.reliable.empty()) return;
    const size_t batch = Wire::ReliableBatchBytes - Wire::SealOverhead - 1;
    BitWriter packet;
    auto emit = [&] {
        if (packet.BitCount() == 0) return;
        if (_context.sink) _context.sink->SendPlain(connection, Wire::ReliableChannel, packet.Span());
        packet.Clear();
    };
    std::deque<Connection::Outgoing> queue;
    // The queue is taken over whole, so a message queued while this one is being worked through
    // waits for the next flush.
    queue.swap(outbox.reliable);
    for (Connection::Outgoing& item : queue) {
        BitWriter message(WriteContext{WritePurpose::Local, &connection});
        const BitWriter* bytes = &item.bytes;
        if (item.kind != Kind::Bytes) {
            NetEntity* entity = _context.entities.FindEntity(item.entity);
            auto scope = outbox.scopes.find(item.entity);
            // A destruction needs nothing but the id; the other entity messages make no sense once
            // the entity is gone.
            if (entity == nullptr && item.kind != Kind::Destroy) continue;
            switch (item.kind) {
                case Kind::Create: {
                    if (scope == outbox.scopes.end() || scope->second.created) continue;
                    // Decided at the time of writing, so a client given control between queueing
                    // and flushing gets the controller's set of properties in the creation.
                    bool isController = entity->Server().controller == &connection;
                    const uint64_t mask = Messages::FilterMask(entity->State().Schema(), isController);
                    const uint64_t written = Messages::WriteCreate(message, *entity, mask, _context.tokens);
                    scope->second.created = true;
                    // What the state's packet limits kept out of the create follows in the
                    // tick packets.
                    scope->second.dirty = mask & ~written;
                    // The creation starts the entity afresh on the client, so later deltas must
                    // not build on anything older.
                    scope->second.baselines.clear();
                    break;
                }
                case Kind::Destroy: Messages::WriteEntityMessage(message, Wire::Message::DestroyEntity, item.entity); break;
                case Kind::ControlGained:
                    Messages::WriteEntityMessage(message, Wire::Message::ControlGained, item.entity);
                    break;
                case Kind::ControlLost: Messages::WriteEntityMessage(message, Wire::Message::ControlLost, item.entity); break;
                case Kind::Bytes: break;
            }
            bytes = &message;
        }
        if (_context.settings.profileTraffic)
            _context.traffic.reliable[ReliableLabel(*_context.schema, item, _context.entities.FindEntity(item.entity))].Add(
                bytes->BitCount());
        // Messages are not split. With a batch of 1000 bytes, 600 followed by 500 makes two
        // packets, while a single message above the limit is still appended to an empty packet and
        // goes out on its own.
        if (packet.BitCount() > 0 && packet.ByteCount() + bytes->ByteCount() > batch) emit();
        packet.Append(*bytes);
    }
    emit();
}

void ServerSession::FlushAllReliable() {
    for (Connection* c : _connections) FlushReliable(*c);
}

// Each entity is detached and stripped of its controller before its own callbacks run, so they
// already see it as gone. With `notify` false it is all done silently. No destroy messages are
// queued for clients.
void ServerSession::DetachAll(bool notify) {
    for (NetEntity* entity : _context.entities.All()) {
        entity->SetAttached(false);
        entity->Server() = NetEntity::ServerSide{};
        if (!notify) continue;
        entity->ForEachBehaviour("entity detached", [&](IEntityBehaviour& b) { b.Detached(*entity); });
        _context.listeners.ForEach("entity detached", [&](INetListener& l) { l.EntityDetached(*entity); });
    }
    _context.entities.Clear();
    _connections.clear();
}

}  // namespace Engine::Net
