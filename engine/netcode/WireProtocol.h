#pragma once
// Constants of the match wire protocol shared by the encoders and decoders.
//
// Channels (ENet channel ids):
//   0 Reliable  reliable and ordered: handshake, connect request and answer, entity
//               creation, destruction and control, global events, disconnect notice
//   1 State     unsequenced, server → client: one tick packet per tick (entity state
//               deltas, command results for the connection's controlled entities)
//   2 Commands  unsequenced, client → server: one input packet per tick (the newest
//               few unconfirmed commands of each controlled entity, acknowledgement
//               of tick packets)
// Results ride in the tick packet rather than in a packet of their own on channel 2:
// both are unsequenced, so nothing waits behind a lost reliable packet either way,
// and one sealed packet per tick instead of two saves ~30 bytes of headers a tick.
#include <cstddef>
#include <cstdint>

namespace Engine::Net::Wire {

inline constexpr uint8_t ProtocolVersion = 1;

enum Channel : uint8_t { ReliableChannel = 0, StateChannel = 1, CommandChannel = 2, ChannelCount = 3 };

// First byte of every packet on the reliable channel.
enum class Frame : uint8_t { Hello = 1, Welcome = 2, PlainRefuse = 3, Sealed = 4 };

// Messages inside a sealed reliable packet, each starting with a 4-bit kind; kind 0
// (or the end of the packet) ends the list.
enum class Message : uint8_t {
    End = 0,
    ConnectRequest = 1,  // client → server: the connect token
    Accept = 2,          // server → client: connection id, clock, tick rate, scene
    Refuse = 3,          // server → client: reason; the connection closes
    Disconnect = 4,      // either way: reason; the connection closes
    CreateEntity = 5,
    DestroyEntity = 6,
    ControlGained = 7,
    ControlLost = 8,
    Event = 9,
};
inline constexpr int MessageKindBits = 4;

// ENet's MTU: no datagram is larger.
inline constexpr size_t MaxDatagram = 1200;
// Sealed tick and input packets stay below this so ENet never fragments them.
inline constexpr size_t MaxUnsequencedPacket = 1100;
// Reliable messages are batched into packets of about this size; one larger message
// goes alone (ENet fragments it into datagrams no larger than MaxDatagram).
inline constexpr size_t ReliableBatchBytes = 1100;
inline constexpr size_t MaxReliableMessage = 60000;
// Nothing larger is accepted from the network.
inline constexpr size_t MaxPacket = 65536;
// Inputs per entity in one input packet: a receiver accepts up to MaxInputsPerPacket;
// a sender repeats only its newest InputRepeat unconfirmed ones (a burst of that many
// lost input packets in a row loses inputs; the server then runs the next it gets and
// the controller is corrected by its results).
inline constexpr int MaxInputsPerPacket = 20;
inline constexpr int InputRepeat = 4;
inline constexpr int InputCountBits = 5;

// Sealing overhead: 4-byte counter + 16-byte tag (+ 1 frame byte on channel 0).
inline constexpr size_t SealOverhead = 20;

}  // namespace Engine::Net::Wire
