#pragma once
// Seals and opens every packet after the handshake: ChaCha20-Poly1305 (IETF) under
// the direction's session key. A sealed packet is
//   [Frame::Sealed (reliable channel only)][counter u32][ciphertext][tag 16]
// with nonce = channel ‖ 0⁷ ‖ counter and the channel (and frame byte) as associated
// data. Each channel counts on its own. The reliable channel arrives in order, so its
// counter must grow; the unsequenced channels accept each counter once within a
// 64-packet window, which drops duplicates and replays.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/netcode/Handshake.h"
#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {

enum class OpenResult { Ok, Malformed, Forged, Replayed };

class PacketCipher {
public:
    PacketCipher() = default;
    explicit PacketCipher(const SessionKeys& keys);
    ~PacketCipher();
    PacketCipher(const PacketCipher&) = delete;
    PacketCipher& operator=(const PacketCipher&) = delete;
    PacketCipher(PacketCipher&& other) noexcept;
    PacketCipher& operator=(PacketCipher&& other) noexcept;

    bool Ready() const { return _ready; }
    // Empty when the channel's counter is used up (the connection must close).
    std::vector<uint8_t> Seal(uint8_t channel, std::span<const uint8_t> plain);
    // The same into `out` (its storage is reused); false when the counter is used up.
    bool Seal(uint8_t channel, std::span<const uint8_t> plain, std::vector<uint8_t>& out);
    OpenResult Open(uint8_t channel, std::span<const uint8_t> packet, std::vector<uint8_t>& plain);
    // Reliable packets whose counters an opened one skipped: the channel delivers every
    // packet in order, so each one counted here was lost on the way.
    uint64_t MissingReliable() const { return _missingReliable; }

private:
    struct ReplayWindow {
        uint64_t highest = 0;  // highest counter accepted + 1 (0: none yet)
        uint64_t mask = 0;     // bit i: counter (highest − 1 − i) was accepted
    };

    bool _ready = false;
    Key32 _send{};
    Key32 _receive{};
    std::array<uint32_t, Wire::ChannelCount> _sendCounter{};
    std::array<ReplayWindow, Wire::ChannelCount> _windows{};
    uint64_t _missingReliable = 0;
};

}  // namespace Engine::Net
