/*
 * Writes and reads the message bodies of the netcode bit by bit, in pairs whose field order has to
 * stay identical. The writers of whole messages put the kind first, while their readers start
 * after it, once ReadKind has consumed it. Entity state travels as a list of property ids and
 * values closed by an end marker, and 64-bit masks, with bit i for property i, say which
 * properties are meant. Malformed input is reported by a false result.
 */
#include "engine/netcode/Messages.h"

#include <cstdint>

#include "engine/netcode/NetEntity.h"
#include "engine/netcode/PropertyCodec.h"

namespace Engine::Net::Messages {

// Three properties give binary 111. A full 64 needs its own case, since shifting a 64-bit value by
// 64 is undefined.
uint64_t AllProperties(const StateSchema& schema) {
    size_t n = schema.properties.size();
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// A property whose filter has both bits is in the mask of either kind of recipient; one with
// neither bit is in no mask.
uint64_t FilterMask(const StateSchema& schema, bool recipientIsController) {
    uint32_t bit = recipientIsController ? ReplicationFilter::Controller : ReplicationFilter::Others;
    uint64_t mask = 0;
    for (size_t i = 0; i < schema.properties.size(); ++i)
        if (schema.properties[i].filter & bit) mask |= uint64_t{1} << i;
    return mask;
}

// Takes the masked properties in index order and stops at the first that does not fit, without
// trying smaller ones behind it. The result holds only the bits of properties really written, so a
// caller can tell what is still to be sent.
uint64_t WriteProperties(BitWriter& out, const NetState& state, uint64_t mask, const TokenRegistry& tokens,
                         size_t bitBudget, IDeltaBaselines* deltas, uint32_t sequence,
                         std::vector<TrafficCounter>* bitsByProperty) {
    const StateSchema& schema = state.Schema();
    const int idBits = schema.propertyIdBits;
    const size_t stateLimit = static_cast<size_t>(schema.packetMaxBits);
    uint64_t written = 0;
    int count = 0;
    size_t used = 0;
    for (size_t i = 0; i < schema.properties.size(); ++i) {
        if (!(mask & (uint64_t{1} << i))) continue;
        const PropertyDef& def = schema.properties[i];
        const bool codable = deltas != nullptr && (schema.deltaCodable & (uint64_t{1} << i)) != 0;
        QuantisedFields fields;
        const QuantisedFields* base = nullptr;
        uint32_t age = 0;
        size_t bits = static_cast<size_t>(idBits);
        if (codable) {
            fields = DeltaCodec::Quantise(def, state.Value(i));
            uint32_t baseSequence = 0;
            base = deltas->Baseline(i, baseSequence);
            // An age of 0 means there is no usable baseline. A baseline from sequence 97 in packet
            // 100 gives age 3, which is what the reader subtracts to find it again.
            age = base != nullptr && sequence > baseSequence ? sequence - baseSequence : 0;
            size_t full = DeltaCodec::FullBits(def);
            // Without a usable baseline the delta counts as endlessly large, so the comparison
            // below falls back to the full form. A tie also goes to the full form, which needs no
            // baseline on the other side.
            size_t delta = age >= 1 && age <= DeltaCodec::MaxAge ? DeltaCodec::DeltaBits(*base, fields) : SIZE_MAX;
            if (delta >= full) base = nullptr;
            // The extra bit is the flag that tells the reader whether a delta or a full value
            // follows.
            bits += 1 + (base != nullptr ? delta : full);
        } else {
            bits += PropertyCodec::BitSize(def, state.Value(i), tokens, out.Context());
        }
        // The first property is exempt from the schema's own limits, or one larger than
        // packetMaxBits could never be sent. With a limit of 100 bits, a first property of 130 is
        // written if the budget allows, and the next one then ends the loop.
        bool first = count == 0;
        if (!first && (count >= schema.packetMaxProperties || used + bits > stateLimit || used + bits > bitBudget))
            break;
        if (first && bits + static_cast<size_t>(idBits) > bitBudget) break;  // not even one fits
        const size_t start = out.BitCount();
        out.WriteBits(i, idBits);
        if (codable) {
            out.WriteBool(base != nullptr);
            if (base != nullptr) DeltaCodec::WriteDelta(out, age, *base, fields);
            else DeltaCodec::WriteFull(out, def, fields);
            deltas->Sent(i, fields);
        } else {
            PropertyCodec::Write(out, def, state.Value(i), tokens);
        }
        // Counts the bits really put out, id and delta flag included, rather than the estimate.
        if (bitsByProperty != nullptr && i < bitsByProperty->size()) (*bitsByProperty)[i].Add(out.BitCount() - start);
        written |= uint64_t{1} << i;
        used += bits;
        ++count;
    }
    // The property count serves as the end marker, so the id width must be able to hold it: 8
    // properties use ids 0 to 7 and the marker 8, which takes 4 bits.
    out.WriteBits(schema.properties.size(), idBits);
    return written;
}

// A history must be given exactly when the writer had baselines, because the delta flag is in the
// stream only then. Values are applied as they are read, so a false result can come after some
// calls of apply.
bool ReadProperties(BitReader& in, const StateSchema& schema, const TokenRegistry& tokens,
                    const std::function<void(size_t, PropertyValue&&)>& apply, DeltaHistory* history,
                    uint32_t sequence) {
    const size_t count = schema.properties.size();
    uint64_t seen = 0;
    // One pass more than there are properties, so that a complete list still reaches its end
    // marker.
    for (size_t n = 0; n <= count; ++n) {
        size_t index = static_cast<size_t>(in.ReadBits(schema.propertyIdBits));
        if (in.Failed()) return false;
        if (index == count) return true;
        // An id past the marker or a repeated one fails the whole reader, so the rest of the
        // packet is not read out of step.
        if (index > count || (seen & (uint64_t{1} << index))) {
            in.Fail();
            return false;
        }
        seen |= uint64_t{1} << index;
        const PropertyDef& def = schema.properties[index];
        PropertyValue value;
        if (history != nullptr && (schema.deltaCodable & (uint64_t{1} << index)) != 0) {
            QuantisedFields fields;
            if (in.ReadBool()) {
                uint32_t age = DeltaCodec::ReadAge(in);
                // Sequence 100 with age 3 looks up 97. Requiring the age to be below the sequence
                // keeps the unsigned subtraction from wrapping.
                const QuantisedFields* base = age >= 1 && age < sequence ? history->Find(index, sequence - age) : nullptr;
                // A baseline this side no longer holds (reordered past the history): the
                // packet cannot be read and stays unacknowledged.
                if (in.Failed() || base == nullptr || !DeltaCodec::ReadDeltaFields(in, *base, fields) ||
                    !DeltaCodec::FieldsFit(def, fields)) {
                    in.Fail();
                    return false;
                }
            } else if (!DeltaCodec::ReadFull(in, def, fields)) {
                return false;
            }
            // Full values and deltas are both recorded under this packet's sequence, so a later
            // delta can name either as its baseline.
            history->Record(index, sequence, fields);
            value = DeltaCodec::Dequantise(def, fields);
        } else if (!PropertyCodec::Read(in, def, value, tokens)) {
            return false;
        }
        apply(index, std::move(value));
    }
    in.Fail();  // more entries than properties
    return false;
}

// Counts the end marker and the plain encoding of every masked property, with no delta flags and
// no packet limits applied.
size_t PropertiesBitSize(const NetState& state, uint64_t mask, const TokenRegistry& tokens, const WriteContext& context) {
    const StateSchema& schema = state.Schema();
    size_t bits = static_cast<size_t>(schema.propertyIdBits);
    for (size_t i = 0; i < schema.properties.size(); ++i)
        if (mask & (uint64_t{1} << i))
            bits += static_cast<size_t>(schema.propertyIdBits) +
                    PropertyCodec::BitSize(schema.properties[i], state.Value(i), tokens, context);
    return bits;
}

void WriteKind(BitWriter& out, Wire::Message kind) { out.WriteBits(static_cast<uint8_t>(kind), Wire::MessageKindBits); }

// Fewer bits than a kind needs count as the end of the packet, so a short remainder of padding
// does not fail the reader.
Wire::Message ReadKind(BitReader& in) {
    if (in.BitsLeft() < static_cast<size_t>(Wire::MessageKindBits)) return Wire::Message::End;
    return static_cast<Wire::Message>(in.ReadBits(Wire::MessageKindBits));
}

void WriteAccept(BitWriter& out, const AcceptInfo& info) {
    WriteKind(out, Wire::Message::Accept);
    out.WriteVarUInt(info.connectionId);
    out.WriteByte(info.tickRate);
    out.WriteUInt(info.serverFrame);
    out.WriteFloat(info.serverTime);
    out.WriteString(info.scene);
}

bool ReadAccept(BitReader& in, AcceptInfo& info) {
    info.connectionId = in.ReadVarUInt();
    info.tickRate = in.ReadByte();
    info.serverFrame = in.ReadUInt();
    info.serverTime = in.ReadFloat();
    info.scene = in.ReadString();
    // A tick rate of zero is refused here, so a successful read guarantees a rate of at least 1.
    if (!in.Failed() && info.tickRate == 0) in.Fail();
    return !in.Failed();
}

void WriteReason(BitWriter& out, Wire::Message kind, const DisconnectReason& reason) {
    WriteKind(out, kind);
    out.WriteByte(static_cast<uint8_t>(reason.code));
    out.WriteString(reason.message);
}

bool ReadReason(BitReader& in, DisconnectReason& reason) {
    uint8_t code = in.ReadByte();
    reason.message = in.ReadString();
    // A code above Closed becomes Unknown instead of failing, so the message text still gets
    // through. A code added after Closed would need this bound moved.
    reason.code = code <= static_cast<uint8_t>(ReasonCode::Closed) ? static_cast<ReasonCode>(code) : ReasonCode::Unknown;
    return !in.Failed();
}

void WriteConnectRequest(BitWriter& out, const IProtocolToken* token, const TokenRegistry& tokens) {
    WriteKind(out, Wire::Message::ConnectRequest);
    tokens.Write(out, token);
}

bool ReadConnectRequest(BitReader& in, TokenPtr& token, const TokenRegistry& tokens) { return tokens.Read(in, token); }

// Token and state are written under different purposes for the same recipient, and the writer's
// own context is put back at the end for whatever follows. The budget is unlimited, but the
// schema's packet limits still apply, so the result can lack bits of the mask.
uint64_t WriteCreate(BitWriter& out, const NetEntity& entity, uint64_t mask, const TokenRegistry& tokens) {
    WriteKind(out, Wire::Message::CreateEntity);
    out.WriteVarUInt(entity.Id());
    out.WriteUShort(entity.TemplateId());
    WriteContext saved = out.Context();
    out.SetContext(WriteContext{WritePurpose::AttachToken, saved.recipient});
    tokens.Write(out, entity.AttachToken().get());
    out.SetContext(WriteContext{WritePurpose::State, saved.recipient});
    const uint64_t written = WriteProperties(out, entity.State(), mask, tokens, SIZE_MAX);
    out.SetContext(saved);
    return written;
}

// Leaves the reader at the property list, which WriteCreate wrote without baselines, so it has to
// be read without a history. An entity id of 0 is invalid.
bool ReadCreateHeader(BitReader& in, CreateHeader& header, const TokenRegistry& tokens) {
    header.id = in.ReadVarUInt();
    header.templateId = in.ReadUShort();
    if (in.Failed() || header.id == 0) {
        in.Fail();
        return false;
    }
    return tokens.Read(in, header.token);
}

void WriteEntityMessage(BitWriter& out, Wire::Message kind, EntityId id) {
    WriteKind(out, kind);
    out.WriteVarUInt(id);
}

bool ReadEntityId(BitReader& in, EntityId& id) {
    id = in.ReadVarUInt();
    if (!in.Failed() && id == 0) in.Fail();
    return !in.Failed();
}

// Values go out without ids or a count, so both sides need the same definitions in the same order.
void WriteBlock(BitWriter& out, const PropertyBlock& block, const TokenRegistry& tokens) {
    for (size_t i = 0; i < block.Count(); ++i) PropertyCodec::Write(out, block.Def(i), block.Value(i), tokens);
}

// On failure the values before the bad one have already been replaced in the block.
bool ReadBlock(BitReader& in, PropertyBlock& block, const TokenRegistry& tokens) {
    for (size_t i = 0; i < block.Count(); ++i) {
        PropertyValue value;
        if (!PropertyCodec::Read(in, block.Def(i), value, tokens)) return false;
        block.RawValue(i) = std::move(value);
    }
    return true;
}

void WriteEvent(BitWriter& out, const NetEvent& event, const TokenRegistry& tokens) {
    WriteKind(out, Wire::Message::Event);
    out.WriteUShort(event.TypeId());
    // Four bits have room for targets 0 to 15 only; a larger value would not survive the trip.
    out.WriteBits(static_cast<uint8_t>(event.Target()), 4);
    WriteContext saved = out.Context();
    out.SetContext(WriteContext{WritePurpose::Event, saved.recipient});
    WriteBlock(out, event, tokens);
    out.SetContext(saved);
}

// Read apart from the properties, because the type id has to be known before there is an event to
// read them into.
bool ReadEventHeader(BitReader& in, EventHeader& header) {
    header.typeId = in.ReadUShort();
    uint8_t target = static_cast<uint8_t>(in.ReadBits(4));
    // The four bits can carry numbers that are no target, so they are checked before the cast.
    if (in.Failed() || !IsValidGlobalTarget(target)) {
        in.Fail();
        return false;
    }
    header.target = static_cast<GlobalTarget>(target);
    return true;
}

bool ReadEventProperties(BitReader& in, NetEvent& event, const TokenRegistry& tokens) {
    return ReadBlock(in, event, tokens);
}

}  // namespace Engine::Net::Messages
