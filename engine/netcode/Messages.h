#pragma once
// Encoders and decoders of the match protocol's messages, on bit streams, with no
// sockets and no session state. Decoders validate everything against the schema and
// report malformed input by returning false (the reader is failed).
//
// State properties of one entity: [index: PropertyIdBits][value]… [index = count]; in
// tick packets a delta codable property's value starts with its delta flag (DeltaCodec.h).
// Reliable messages: [kind: 4 bits] then
//   ConnectRequest  token
//   Accept          connection id (var-uint), tick rate (8), server frame (32),
//                   server time (float), scene (string)
//   Refuse / Disconnect  reason code (8), message (string)
//   CreateEntity    id (var-uint), template (16), attach token, state properties
//   DestroyEntity / ControlGained / ControlLost   id (var-uint)
//   Event           type id (16), global target (4), every property in order
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"
#include "engine/netcode/DeltaCodec.h"
#include "engine/netcode/DisconnectReason.h"
#include "engine/netcode/NetEvent.h"
#include "engine/netcode/NetState.h"
#include "engine/netcode/TokenRegistry.h"
#include "engine/netcode/TrafficProfile.h"
#include "engine/netcode/WireProtocol.h"

namespace Engine::Net::Messages {

// Properties that pass the replication filter toward one recipient.
uint64_t FilterMask(const StateSchema& schema, bool recipientIsController);
uint64_t AllProperties(const StateSchema& schema);

// Writes the properties of `mask` in index order, stopping before the state's
// per-packet limits and before `bitBudget` would be passed (the first property always
// goes). Returns the properties written. With `deltas` (tick packets), delta codable
// properties carry the delta flag and go as deltas where that is smaller (DeltaCodec.h);
// `sequence` is the tick packet's.
// With `bitsByProperty` (one counter per property of the state), each written property's
// index and value bits are added to its counter.
uint64_t WriteProperties(BitWriter& out, const NetState& state, uint64_t mask, const TokenRegistry& tokens,
                         size_t bitBudget, IDeltaBaselines* deltas = nullptr, uint32_t sequence = 0,
                         std::vector<TrafficCounter>* bitsByProperty = nullptr);
// Calls `apply` for each property read. False on malformed input (an index out of
// range or repeated, or a value that does not decode).
// With `history` (tick packets): delta codable properties are read against it and
// recorded in it under `sequence`.
bool ReadProperties(BitReader& in, const StateSchema& schema, const TokenRegistry& tokens,
                    const std::function<void(size_t, PropertyValue&&)>& apply, DeltaHistory* history = nullptr,
                    uint32_t sequence = 0);
// Bits WriteProperties takes for `mask` with no limits.
size_t PropertiesBitSize(const NetState& state, uint64_t mask, const TokenRegistry& tokens, const WriteContext& context);

void WriteKind(BitWriter& out, Wire::Message kind);
// End when nothing but padding is left.
Wire::Message ReadKind(BitReader& in);

struct AcceptInfo {
    uint32_t connectionId = 0;
    uint8_t tickRate = 30;
    uint32_t serverFrame = 0;
    float serverTime = 0.0f;
    std::string scene;
};
void WriteAccept(BitWriter& out, const AcceptInfo& info);
bool ReadAccept(BitReader& in, AcceptInfo& info);

void WriteReason(BitWriter& out, Wire::Message kind, const DisconnectReason& reason);
bool ReadReason(BitReader& in, DisconnectReason& reason);

void WriteConnectRequest(BitWriter& out, const IProtocolToken* token, const TokenRegistry& tokens);
bool ReadConnectRequest(BitReader& in, TokenPtr& token, const TokenRegistry& tokens);

// The attach token is written with purpose AttachToken and the recipient in the
// writer's context.
// Returns the properties it wrote: a state's per-packet limits may leave some of `mask` for
// the packets that follow.
uint64_t WriteCreate(BitWriter& out, const NetEntity& entity, uint64_t mask, const TokenRegistry& tokens);
struct CreateHeader {
    EntityId id = 0;
    uint16_t templateId = 0;
    TokenPtr token;
};
bool ReadCreateHeader(BitReader& in, CreateHeader& header, const TokenRegistry& tokens);

void WriteEntityMessage(BitWriter& out, Wire::Message kind, EntityId id);
bool ReadEntityId(BitReader& in, EntityId& id);

void WriteEvent(BitWriter& out, const NetEvent& event, const TokenRegistry& tokens);
struct EventHeader {
    uint16_t typeId = 0;
    GlobalTarget target = GlobalTarget::Everyone;
};
bool ReadEventHeader(BitReader& in, EventHeader& header);
bool ReadEventProperties(BitReader& in, NetEvent& event, const TokenRegistry& tokens);

// Every property of a block in declaration order (events, command parts).
void WriteBlock(BitWriter& out, const PropertyBlock& block, const TokenRegistry& tokens);
bool ReadBlock(BitReader& in, PropertyBlock& block, const TokenRegistry& tokens);

}  // namespace Engine::Net::Messages
