#pragma once
// The connect handshake. The match secret is a pre-shared key: the client proves it
// knows the secret of some slot, the server proves it knows the same secret, and both
// derive session keys from a fresh X25519 exchange mixed with that key, so neither a
// listener nor a man in the middle learns the secret, reads the session or takes the
// slot.
//
//   psk        = BLAKE2b-256("ruvo-netcode-psk:" ‖ secret)
//   Khello     = BLAKE2b-256(key = psk, "hello")      Kwelcome = BLAKE2b-256(key = psk, "welcome")
//   Hello   C→S  [Frame::Hello][version][schema hash 16][client ephemeral X25519 public 32]
//                [MAC 32 = BLAKE2b-256(key = Khello, all bytes before the MAC)]
//   The server tries each slot's psk until one MAC verifies (constant-time compare);
//   none verifies → refused with UnknownSecret; a different schema hash → refused
//   with SchemaMismatch (both in the clear, before any key exists).
//   Welcome S→C  [Frame::Welcome][server ephemeral X25519 public 32]
//                [MAC 32 = BLAKE2b-256(key = Kwelcome, Hello ‖ bytes before the MAC)]
//   The client checks the MAC: only a holder of the psk can make it.
//   Both run crypto_kx on the ephemeral keys (rx/tx pair), then
//     c2s = BLAKE2b-256(key = psk, "c2s" ‖ client-tx ‖ Hello ‖ Welcome)
//     s2c = BLAKE2b-256(key = psk, "s2c" ‖ client-rx ‖ Hello ‖ Welcome)
//   Every later packet is sealed with ChaCha20-Poly1305 under these keys (PacketCipher).
//   The first sealed packet of the client is its connect request (the connect token,
//   secret included, now encrypted); the server accepts the connection only then.
//
// The client sends its Hello once the transport is connected; a server given by host
// name is resolved first, off the main thread (LinkLayer.h lists the link's phases).
// Everything before the Accept must finish within the handshake time-out.
//
// After the handshake (every sealed packet, see PacketCipher.h for the sealing):
//   channel 0  [Frame::Sealed][counter 4][ciphertext ‖ tag 16], the plaintext a list of
//              reliable messages (Messages.h)
//   channel 1  [counter 4][ciphertext ‖ tag 16], plaintext = tick packet, server → client:
//              [sequence 16][server frame 32][server time float]
//              per controlled entity: [1][id var-uint][newest input received 16]
//                [has result 1]([result's sequence 16][command type var-uint]
//                [result properties in order]) … [0]
//              per entity with changes: [1][id var-uint][state properties] … [0]
//              state properties as Messages.h writes them, a delta codable position
//              carrying its delta flag (DeltaCodec.h) and going as a delta against the
//              newest value this client acknowledged where that is smaller
//   channel 2  [counter 4][ciphertext ‖ tag 16], plaintext = input packet, client → server:
//              [newest tick packet applied 16][the 32 before it, bit i = newest − 1 − i]
//              per controlled entity: [1][id var-uint][command type var-uint]
//                [first sequence 16][count 5][each input's properties in order] … [0]
//              the count is at most Wire::InputRepeat (the newest unconfirmed inputs),
//              their floats quantised by the command's table
//
// A replayed Hello gets a fresh Welcome but its sender cannot derive the keys, so it
// never gets further than the handshake time-out. Offline guessing of a secret from a
// recorded Hello needs the secret to be guessable; match secrets are random.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/netcode/Schema.h"

namespace Engine::Net {

using Key32 = std::array<uint8_t, 32>;

struct SessionKeys {
    Key32 send{};
    Key32 receive{};
};

Key32 PreSharedKeyOf(std::string_view secret);

class ClientHandshake {
public:
    ClientHandshake(std::string_view secret, const SchemaHash& schemaHash);
    ~ClientHandshake();
    const std::vector<uint8_t>& Hello() const { return _hello; }
    // The session keys, or nothing when the Welcome is malformed or not made with the
    // same secret.
    std::optional<SessionKeys> ReadWelcome(std::span<const uint8_t> welcome) const;

private:
    Key32 _psk{};
    Key32 _publicKey{};
    Key32 _secretKey{};
    std::vector<uint8_t> _hello;
};

enum class HelloOutcome { Accepted, Malformed, VersionMismatch, SchemaMismatch, UnknownSecret };

struct ServerHandshakeResult {
    HelloOutcome outcome = HelloOutcome::Malformed;
    SessionKeys keys;
    // Index into the secrets the Hello was checked against.
    size_t secretIndex = 0;
    std::vector<uint8_t> welcome;
};

// Answers one Hello against every secret the server accepts.
ServerHandshakeResult AnswerHello(std::span<const uint8_t> hello, const SchemaHash& schemaHash,
                                  std::span<const Key32> acceptedKeys);

inline constexpr size_t HelloSize = 1 + 1 + 16 + 32 + 32;
inline constexpr size_t WelcomeSize = 1 + 32 + 32;

}  // namespace Engine::Net
