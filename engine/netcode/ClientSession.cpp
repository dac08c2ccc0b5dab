/*
 * Keeps the client's copy of the server's world and sends the player's input back. HandleReliable
 * applies ordered messages such as accept, create, destroy and control changes, while HandleTick
 * applies property updates and command results from packets that may be late, repeated or missing.
 * BeginTick applies waiting corrections and lets controlled entities queue input, which is
 * predicted at once; EndTick sends unconfirmed input together with the acknowledgement of received
 * ticks. Nothing but the accept, refuse and disconnect messages is handled until the server has
 * accepted the client. Pending commands, sequence numbers and corrections live in each entity's
 * client side.
 */
#include "engine/netcode/ClientSession.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/netcode/PropertyCodec.h"
#include "engine/netcode/Sequence.h"

namespace Engine::Net {
namespace {

// Clock estimate: each tick packet gives (server time + half the round trip − local
// time); the estimate follows samples slowly and jumps when one is far off.
constexpr double ClockFollow = 0.1;
// In seconds, like the samples it is compared with.
constexpr double ClockJump = 0.25;

}  // namespace

// A null server wipes what was learned from the old one. Without this, the next server's tick
// numbers would be expanded around an old _latestTick, and its clock would be held back by
// _lastServerTime.
void ClientSession::SetServer(Connection* server) {
    _server = server;
    if (server == nullptr) {
        _accepted = false;
        _latestTick = 0;
        _tickMask = 0;
        _serverFrame = 0;
        _clockKnown = false;
        _lastServerTime = 0.0;
    }
}

// Reads messages back to back until End. Leaving the loop by break reports the packet as
// malformed, while return ends it quietly; messages applied before a bad one stay applied.
void ClientSession::HandleReliable(BitReader& in) {
    while (true) {
        Wire::Message kind = Messages::ReadKind(in);
        if (in.Failed()) break;
        if (kind == Wire::Message::End) return;
        if (!_accepted && kind != Wire::Message::Accept && kind != Wire::Message::Refuse &&
            kind != Wire::Message::Disconnect)
            break;
        bool ok = true;
        switch (kind) {
            case Wire::Message::Accept: {
                Messages::AcceptInfo info;
                // A second accept on the same connection counts as malformed.
                ok = !_accepted && Messages::ReadAccept(in, info);
                if (ok) {
                    // The session state is complete before OnAccepted runs, because listeners
                    // called from there may already use the session.
                    _accepted = true;
                    _serverFrame = info.serverFrame;
                    SampleClock(info.serverTime);
                    _owner.OnAccepted(info);
                }
                break;
            }
            case Wire::Message::Refuse:
            case Wire::Message::Disconnect: {
                DisconnectReason reason;
                ok = Messages::ReadReason(in, reason);
                if (!ok) break;
                if (kind == Wire::Message::Refuse) _owner.OnRefused(reason);
                else _owner.OnDisconnectNotice(reason);
                return;  // the connection is closing; nothing after this counts
            }
            case Wire::Message::CreateEntity: ok = ApplyCreate(in); break;
            case Wire::Message::DestroyEntity:
            case Wire::Message::ControlGained:
            case Wire::Message::ControlLost: {
                EntityId id = 0;
                ok = Messages::ReadEntityId(in, id);
                if (!ok) break;
                if (kind == Wire::Message::DestroyEntity) ApplyDestroy(id);
                else ApplyControl(id, kind == Wire::Message::ControlGained);
                break;
            }
            case Wire::Message::Event: {
                EventPtr event = _events.Decode(in, nullptr);
                // An event that decodes to null without failing the reader is skipped, and the
                // messages after it are still read.
                ok = !in.Failed();
                if (event) _events.Dispatch(*event);
                break;
            }
            default: ok = false; break;
        }
        if (!ok || in.Failed()) break;
        if (_server == nullptr) return;  // a handler shut the layer down
    }
    _context.DropMalformed("reliable packet from the server");
}

bool ClientSession::ApplyCreate(BitReader& in) {
    Messages::CreateHeader header;
    if (!Messages::ReadCreateHeader(in, header, _context.tokens)) return false;
    const StateSchema* schema = _context.schema->StateOfTemplate(header.templateId);
    // An id that is already in use is refused, so a repeated create cannot replace a live entity.
    if (schema == nullptr || _context.entities.FindEntity(header.id) != nullptr) {
        in.Fail();
        return false;
    }
    auto owned = std::make_unique<NetEntity>(header.id, header.templateId, *schema, *this, false, &_context.entities);
    NetEntity& entity = *owned;
    // Properties are read before the entity enters the table. If reading fails, the half-filled
    // entity is destroyed with its unique_ptr and no callback has seen it.
    bool ok = Messages::ReadProperties(in, *schema, _context.tokens, [&](size_t index, PropertyValue&& value) {
        entity.State().ApplyReceived(index, std::move(value), true, 0.0f);
    });
    if (!ok) return false;
    entity.SetAttachToken(std::move(header.token));
    entity.Client().lastUpdateTime = _context.Now();
    _context.entities.Add(std::move(owned));
    // The set-up runs before the entity is marked attached, so what it prepares is in place when
    // the behaviours, and after them the listeners, are told.
    if (auto it = _context.entitySetup.find(entity.TemplateId()); it != _context.entitySetup.end())
        GuardedNetCall("entity set-up", [&] { it->second(entity); });
    entity.SetAttached(true);
    entity.ForEachBehaviour("entity attached", [&](IEntityBehaviour& b) { b.Attached(entity); });
    _context.listeners.ForEach("entity attached", [&](INetListener& l) { l.EntityAttached(entity); });
    return true;
}

void ClientSession::ApplyDestroy(EntityId id) {
    NetEntity* entity = _context.entities.FindEntity(id);
    if (entity == nullptr) {
        Log::Debug("Netcode: destroy of unknown entity " + std::to_string(id));
        return;
    }
    // Callbacks run in the reverse order of a life: control lost, then detached. The entity leaves
    // the table last, so handlers can still look it up.
    if (entity->HasControl()) ApplyControl(id, false);
    entity->SetAttached(false);
    entity->ForEachBehaviour("entity detached", [&](IEntityBehaviour& b) { b.Detached(*entity); });
    _context.listeners.ForEach("entity detached", [&](INetListener& l) { l.EntityDetached(*entity); });
    _context.entities.Remove(id);
}

void ClientSession::ApplyControl(EntityId id, bool gained) {
    NetEntity* entity = _context.entities.FindEntity(id);
    if (entity == nullptr) {
        Log::Debug("Netcode: control change of unknown entity " + std::to_string(id));
        return;
    }
    auto& side = entity->Client();
    // A repeated notice changes nothing, so the callbacks run once per change and pending input is
    // not cleared by a duplicate.
    if (side.hasControl == gained) return;
    // Commands in flight belong to the old period of control; sequence numbers keep
    // counting up, so the server can never mistake an old input for a new one.
    side.pending.clear();
    side.correction = nullptr;
    side.hasControl = gained;
    if (gained) {
        entity->ForEachBehaviour("control gained", [&](IEntityBehaviour& b) { b.ControlGained(*entity); });
        _context.listeners.ForEach("control gained", [&](INetListener& l) { l.ControlOfEntityGained(*entity); });
    } else {
        entity->ForEachBehaviour("control lost", [&](IEntityBehaviour& b) { b.ControlLost(*entity); });
        _context.listeners.ForEach("control lost", [&](INetListener& l) { l.ControlOfEntityLost(*entity); });
    }
}

// Records a tick for the acknowledgement that EndTick sends. Bit n of _tickMask stands for tick
// _latestTick - 1 - n. A repeat of the latest tick changes nothing, and ticks more than 32 behind
// are not recorded.
void ClientSession::MarkReceived(uint32_t sequence) {
    if (sequence > _latestTick) {
        // With latest 10 and mask 0b1 (tick 9 seen), tick 12 gives shift 2 and mask 0b110: ticks
        // 10 and 9 seen, 11 missing. If 11 arrives later, it sets bit 0. A shift of 32 is handled
        // apart, because shifting a 32-bit value by its full width is undefined; only the old
        // latest tick then remains, in bit 31.
        uint32_t shift = sequence - _latestTick;
        if (_latestTick == 0) _tickMask = 0;
        else _tickMask = shift >= 32 ? (shift == 32 ? 1u << 31 : 0u) : (_tickMask << shift) | (1u << (shift - 1));
        _latestTick = sequence;
    } else if (sequence < _latestTick && _latestTick - sequence <= 32) {
        _tickMask |= 1u << (_latestTick - sequence - 1);
    }
}

void ClientSession::SampleClock(float serverTime) {
    double rtt = _server != nullptr ? _server->PingSeconds() : 0.0;
    // Server time 100.00 with a round trip of 0.08 at local time 40.00 gives a sample of 60.04. An
    // offset of 60.00 then moves to 60.004, while a sample of 60.50 would replace it outright.
    double sample = static_cast<double>(serverTime) + rtt * 0.5 - _context.Now();
    if (!_clockKnown || std::fabs(sample - _clockOffset) > ClockJump) {
        _clockOffset = sample;
        _clockKnown = true;
    } else {
        _clockOffset += (sample - _clockOffset) * ClockFollow;
    }
}

// Returns 0 until the first sample. After that the result does not run backwards when the offset
// is corrected downwards; it holds at the last value until the estimate catches up.
double ClientSession::ServerTime(double now) const {
    if (!_clockKnown) return 0.0;
    _lastServerTime = std::max(_lastServerTime, now + _clockOffset);
    return _lastServerTime;
}

// Parses a header, then a list of command receipts and results, then a list of entity properties.
// Each list ends with a false bit, and a failed reader also yields false, so a cut packet cannot
// keep the loops running.
void ClientSession::HandleTick(std::span<const uint8_t> packet) {
    if (!_accepted) return;
    BitReader in(packet);
    uint16_t wire = in.ReadUShort();
    uint32_t frame = in.ReadUInt();
    float serverTime = in.ReadFloat();
    if (in.Failed()) {
        _context.DropMalformed("tick packet");
        return;
    }
    uint32_t sequence = ExpandSequence(wire, _latestTick);
    // Sequence 0 is kept for "no tick received yet", as MarkReceived and SetServer use it.
    if (sequence == 0) {
        _context.DropMalformed("tick packet");
        return;
    }

    while (in.ReadBool()) {
        EntityId id = in.ReadVarUInt();
        uint16_t receivedWire = in.ReadUShort();
        bool hasResult = in.ReadBool();
        NetEntity* entity = _context.entities.FindEntity(id);
        // Entries for entities that are unknown or no longer controlled are still read in full,
        // because the next entry starts right after them. Only their effect is skipped.
        bool mine = entity != nullptr && entity->HasControl();
        if (mine) {
            auto& side = entity->Client();
            // The 16-bit number is expanded around the newest command made here. A result beyond
            // that number was never sent and is ignored, and max keeps a late packet from moving
            // the receipt backwards.
            uint32_t received = ExpandSequence(receivedWire, side.nextSequence - 1);
            if (received < side.nextSequence) side.serverReceivedSequence = std::max(side.serverReceivedSequence, received);
        }
        if (!hasResult) continue;
        uint16_t resultWire = in.ReadUShort();
        uint32_t type = in.ReadVarUInt();
        // The range is checked before narrowing; otherwise type 0x10001 would pass as type 1.
        const CommandSchema* schema = type <= 0xFFFF ? _context.schema->FindCommand(static_cast<uint16_t>(type)) : nullptr;
        if (in.Failed() || schema == nullptr) {
            in.Fail();
            break;
        }
        CommandPtr result = TakeCommand(*schema, &_context.entities);
        if (!Messages::ReadBlock(in, result->Result(), _context.tokens)) break;
        if (!mine) continue;
        auto& side = entity->Client();
        uint32_t resultSeq = ExpandSequence(resultWire, side.nextSequence - 1);
        if (resultSeq >= side.nextSequence) continue;  // for a command never made here
        // Only the newest result is kept until BeginTick. If results 5 and 7 arrive before it, 7
        // replaces 5, and a late 6 is dropped both before and after 7 has been applied.
        uint32_t newest = side.correction ? side.correction->Sequence() : side.appliedResultSequence;
        if (resultSeq <= newest) continue;
        result->SetSequence(resultSeq, 0);
        side.correction = std::move(result);
    }

    bool complete = true;
    double now = _context.Now();
    while (!in.Failed() && in.ReadBool()) {
        EntityId id = in.ReadVarUInt();
        NetEntity* entity = _context.entities.FindEntity(id);
        if (in.Failed()) break;
        if (entity == nullptr) {
            // Not created here yet (its creation is on the reliable channel) or already
            // gone: the rest cannot be parsed. The packet stays unacknowledged so the
            // server sends these properties again.
            complete = false;
            break;
        }
        auto& side = entity->Client();
        // Measured before lastUpdateTime moves, so every property of this entity in the packet
        // gets the same interval. It is clamped at zero.
        float since = static_cast<float>(std::max(now - side.lastUpdateTime, 0.0));
        bool any = false;
        bool ok = Messages::ReadProperties(in, entity->State().Schema(), _context.tokens,
                                           [&](size_t index, PropertyValue&& value) {
                                               // Age is tracked per property, not per entity. A
                                               // late packet can still deliver a property that
                                               // newer packets did not carry, without overwriting
                                               // those they did.
                                               if (sequence <= side.propertyPacket[index]) return;  // older
                                               side.propertyPacket[index] = sequence;
                                               entity->State().ApplyReceived(index, std::move(value), false, since);
                                               any = true;
                                           },
                                           &side.deltaHistory, sequence);
        if (!ok) break;
        if (any) side.lastUpdateTime = now;
    }
    // Leftover bits are an error only when the whole packet was parsed; after an unknown entity
    // they are expected. Properties applied before a failure stay, but the packet is not
    // acknowledged.
    if (in.Failed() || (complete && !in.OnlyPaddingLeft())) {
        _context.DropMalformed("tick packet");
        return;
    }
    // A late packet may carry an older frame, so the highest one is kept.
    _serverFrame = std::max(_serverFrame, frame);
    SampleClock(serverTime);
    if (complete) MarkReceived(sequence);
}

void ClientSession::BeginTick() {
    ++_context.frame;
    // The correction comes before SimulateController, so new input is predicted from the corrected
    // state.
    for (NetEntity* entity : _context.entities.All()) {
        if (!entity->IsAttached() || !entity->HasControl()) continue;
        if (entity->Client().correction) ApplyCorrection(*entity);
        // Handlers run by the correction may have taken control away or detached the entity, so
        // both are tested again.
        if (!entity->IsAttached() || !entity->HasControl()) continue;
        entity->ForEachBehaviour("simulate controller", [&](IEntityBehaviour& b) { b.SimulateController(*entity); });
    }
}

// Rewinds to the server's result and replays what came after it. With 5, 6 and 7 pending and a
// result for 6, the result is copied into command 6, commands 5 and 6 leave the queue, 6 is
// executed with the last argument true, and 7 is executed again with false.
void ClientSession::ApplyCorrection(NetEntity& entity) {
    auto& side = entity.Client();
    CommandPtr result = std::move(side.correction);
    side.correction = nullptr;
    uint32_t sequence = result->Sequence();
    // HandleTick compares against this number once the correction is gone, so an older result
    // cannot come back.
    side.appliedResultSequence = sequence;
    CommandPtr target = result;
    for (const CommandPtr& pending : side.pending)
        if (pending->Sequence() == sequence) {
            for (size_t i = 0; i < pending->Result().Count(); ++i)
                pending->Result().RawValue(i) = result->Result().Value(i);
            // The pending command is preferred because it still holds the original input. If it
            // has already left the queue, the received command is used, which was filled with a
            // result but no input.
            target = pending;
        }
    while (!side.pending.empty() && side.pending.front()->Sequence() <= sequence) side.pending.pop_front();
    target->SetFirstExecution(false);
    entity.ForEachBehaviour("execute command", [&](IEntityBehaviour& b) { b.ExecuteCommand(entity, *target, true); });
    // Handlers may drop control; re-execute what is still pending then.
    std::deque<CommandPtr> replay = side.pending;
    // The loop walks a copy, because a handler may clear or extend side.pending while it runs.
    for (const CommandPtr& command : replay) {
        if (!entity.HasControl()) break;
        command->SetFirstExecution(false);
        entity.ForEachBehaviour("execute command", [&](IEntityBehaviour& b) { b.ExecuteCommand(entity, *command, false); });
    }
}

void ClientSession::QueueInput(NetEntity& entity, CommandPtr command) {
    auto& side = entity.Client();
    // The number is given here, not in CreateCommand, so a command that is created but not queued
    // leaves no gap in the sequence. EndTick relies on consecutive numbers.
    command->SetSequence(side.nextSequence++, _context.frame);
    command->SetFirstExecution(true);
    // The controller predicts with the input exactly as the server will read it.
    PropertyBlock& input = command->Input();
    for (size_t i = 0; i < input.Count(); ++i) PropertyCodec::QuantiseInPlace(input.Def(i), input.RawValue(i));
    // The command stays here for resending and replay until a correction covers it. When the queue
    // exceeds MaxPendingCommands the oldest go first; a later result for one of those finds no
    // match in ApplyCorrection.
    side.pending.push_back(command);
    while (side.pending.size() > MaxPendingCommands) side.pending.pop_front();
    entity.ForEachBehaviour("execute command", [&](IEntityBehaviour& b) { b.ExecuteCommand(entity, *command, false); });
}

CommandPtr ClientSession::CreateCommand(uint16_t commandTypeId) {
    const CommandSchema* schema = _context.schema->FindCommand(commandTypeId);
    // An unknown type is a caller's mistake here and throws, whereas HandleTick treats one from
    // the network as a malformed packet.
    if (schema == nullptr) throw std::logic_error("Netcode: unknown command type " + std::to_string(commandTypeId));
    return TakeCommand(*schema, &_context.entities);
}

void ClientSession::SetController(NetEntity&, Connection*) {
    throw std::logic_error("Netcode: only the server assigns control of an entity");
}

// Sends one command packet per tick even when there is no input, since it also carries the tick
// acknowledgement. Reliable messages follow it.
void ClientSession::EndTick() {
    if (_server == nullptr || !_accepted) return;
    BitWriter& out = _inputPacket;  // its storage is reused
    out.Clear();
    out.SetContext(WriteContext{WritePurpose::Command, nullptr});
    // Only the low 16 bits travel. The mask beside them covers the 32 ticks before, so a lost
    // acknowledgement is repeated by the packets that follow.
    out.WriteUShort(static_cast<uint16_t>(_latestTick));
    out.WriteUInt(_tickMask);
    for (NetEntity* entity : _context.entities.All()) {
        if (!entity->HasControl()) continue;
        auto& side = entity->Client();
        // The newest unconfirmed commands of one type, at most InputRepeat: each command
        // goes out in that many consecutive packets (unless confirmed sooner), so a loss
        // of fewer packets in a row loses no input, however long the round trip.
        std::vector<const NetCommand*>& run = _run;
        run.clear();
        // Walks from the newest command back and stops at the first one the server has confirmed.
        // With 5 to 9 pending and 6 confirmed, it collects 9, 8, 7 if InputRepeat allows three.
        for (auto it = side.pending.rbegin(); it != side.pending.rend(); ++it) {
            const NetCommand& command = **it;
            if (command.Sequence() <= side.serverReceivedSequence) break;
            // The packet names one type and the first sequence number for the whole run, so a
            // change of type or a gap in the numbers has to end it.
            if (!run.empty() && (command.TypeId() != run.back()->TypeId() ||
                                 command.Sequence() + 1 != run.back()->Sequence()))
                break;
            run.push_back(&command);
            if (run.size() >= static_cast<size_t>(Wire::InputRepeat)) break;
        }
        if (run.empty()) continue;
        // Collected newest first but sent oldest first, so that the first number written is the
        // lowest and the rest count up from it.
        std::reverse(run.begin(), run.end());
        out.WriteBool(true);
        out.WriteVarUInt(entity->Id());
        out.WriteVarUInt(run.front()->TypeId());
        out.WriteUShort(static_cast<uint16_t>(run.front()->Sequence()));
        out.WriteBits(run.size(), Wire::InputCountBits);
        for (const NetCommand* command : run) Messages::WriteBlock(out, command->Input(), _context.tokens);
    }
    out.WriteBool(false);
    if (_context.sink) _context.sink->SendPlain(*_server, Wire::CommandChannel, out.Span());
    FlushReliable();
}

// Joins queued messages into as few packets as their order allows, without padding between them,
// which is the form HandleReliable reads.
void ClientSession::FlushReliable() {
    if (_server == nullptr || !_accepted) return;
    auto& queue = _server->Outbox().reliable;
    if (!queue.empty()) {
        BitWriter packet;
        const size_t batch = Wire::ReliableBatchBytes - Wire::SealOverhead - 1;
        for (Connection::Outgoing& item : queue) {
            // Both sizes are rounded up to whole bytes, so the estimate may be a little high but
            // not low. A message larger than the limit is not split: it goes out in a packet of
            // its own.
            if (packet.BitCount() > 0 && packet.ByteCount() + item.bytes.ByteCount() > batch) {
                if (_context.sink) _context.sink->SendPlain(*_server, Wire::ReliableChannel, packet.Span());
                packet.Clear();
            }
            packet.Append(item.bytes);
        }
        if (packet.BitCount() > 0 && _context.sink)
            _context.sink->SendPlain(*_server, Wire::ReliableChannel, packet.Span());
        // The queue is emptied even when there is no sink, so messages do not pile up for a later
        // one.
        queue.clear();
    }
}

void ClientSession::AdvanceInterpolation(float seconds) {
    for (NetEntity* entity : _context.entities.All()) entity->State().AdvanceInterpolation(seconds);
}

// With notify, each entity gets the same callbacks in the same order as in ApplyDestroy; without
// it, entities are only marked detached.
void ClientSession::DetachAll(bool notify) {
    for (NetEntity* entity : _context.entities.All()) {
        if (!notify) {
            entity->SetAttached(false);
            continue;
        }
        if (entity->HasControl()) ApplyControl(entity->Id(), false);
        entity->SetAttached(false);
        entity->ForEachBehaviour("entity detached", [&](IEntityBehaviour& b) { b.Detached(*entity); });
        _context.listeners.ForEach("entity detached", [&](INetListener& l) { l.EntityDetached(*entity); });
    }
    // Cleared after the loop, because ApplyControl finds the entity through the table and handlers
    // may look up others.
    _context.entities.Clear();
}

}  // namespace Engine::Net
