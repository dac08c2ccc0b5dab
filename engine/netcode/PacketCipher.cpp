/*
 * Seals outgoing packets and opens incoming ones with ChaCha20-Poly1305, using one key per
 * direction. Each channel counts its own packets; the counter travels in clear and, with the
 * channel, forms the nonce. Open checks form and replay first, then decrypts, and moves the replay
 * window only after that succeeds. The reliable channel accepts rising counters only, while the
 * others tolerate late packets within a 64-packet window.
 */
#include "engine/netcode/PacketCipher.h"

#include <cstring>

#include <sodium.h>

namespace Engine::Net {
namespace {

constexpr size_t TagBytes = crypto_aead_chacha20poly1305_ietf_ABYTES;
static_assert(TagBytes == 16);

// Byte 0 is the channel, bytes 1 to 7 stay zero and bytes 8 to 11 hold the counter, lowest byte
// first. The channel keeps equal counters on two channels from giving the same nonce under one
// key.
std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> NonceOf(uint8_t channel, uint32_t counter) {
    std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    nonce[0] = channel;
    for (int i = 0; i < 4; ++i) nonce[8 + i] = static_cast<uint8_t>(counter >> (8 * i));
    return nonce;
}

}  // namespace

PacketCipher::PacketCipher(const SessionKeys& keys) : _ready(true), _send(keys.send), _receive(keys.receive) {}

PacketCipher::~PacketCipher() {
    sodium_memzero(_send.data(), _send.size());
    sodium_memzero(_receive.data(), _receive.size());
}

PacketCipher::PacketCipher(PacketCipher&& other) noexcept { *this = std::move(other); }

PacketCipher& PacketCipher::operator=(PacketCipher&& other) noexcept {
    if (this == &other) return *this;
    _ready = other._ready;
    _send = other._send;
    _receive = other._receive;
    // The counters must move along with the key: starting again at 0 would repeat nonces already
    // used.
    _sendCounter = other._sendCounter;
    _windows = other._windows;
    _missingReliable = other._missingReliable;
    other._ready = false;
    sodium_memzero(other._send.data(), other._send.size());
    sodium_memzero(other._receive.data(), other._receive.size());
    return *this;
}

std::vector<uint8_t> PacketCipher::Seal(uint8_t channel, std::span<const uint8_t> plain) {
    std::vector<uint8_t> out;
    // Empty can only mean failure, since even an empty payload seals to at least 20 bytes.
    if (!Seal(channel, plain, out)) return {};
    return out;
}

bool PacketCipher::Seal(uint8_t channel, std::span<const uint8_t> plain, std::vector<uint8_t>& out) {
    out.clear();
    // Refusing at the maximum keeps the counter from wrapping and reusing a nonce. `plain` must
    // not point into `out`, which has just been cleared.
    if (!_ready || channel >= Wire::ChannelCount || _sendCounter[channel] == UINT32_MAX) return false;
    uint32_t counter = _sendCounter[channel]++;
    size_t header = channel == Wire::ReliableChannel ? 5 : 4;
    // Ten bytes on the reliable channel take 5 + 10 + 16 = 31.
    out.resize(header + plain.size() + TagBytes);
    size_t at = 0;
    if (channel == Wire::ReliableChannel) out[at++] = static_cast<uint8_t>(Wire::Frame::Sealed);
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(counter >> (8 * i));
    // Authenticated but not encrypted. Open has to build the same two bytes, or decryption fails.
    std::array<uint8_t, 2> ad{channel, channel == Wire::ReliableChannel ? out[0] : uint8_t{0}};
    auto nonce = NonceOf(channel, counter);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + header, &written, plain.data(), plain.size(), ad.data(),
                                              ad.size(), nullptr, nonce.data(), _send.data());
    out.resize(header + static_cast<size_t>(written));
    return true;
}

OpenResult PacketCipher::Open(uint8_t channel, std::span<const uint8_t> packet, std::vector<uint8_t>& plain) {
    plain.clear();
    if (!_ready || channel >= Wire::ChannelCount) return OpenResult::Malformed;
    size_t header = channel == Wire::ReliableChannel ? 5 : 4;
    if (packet.size() < header + TagBytes) return OpenResult::Malformed;
    if (channel == Wire::ReliableChannel && packet[0] != static_cast<uint8_t>(Wire::Frame::Sealed))
        return OpenResult::Malformed;
    size_t at = header - 4;
    uint32_t counter = 0;
    for (int i = 0; i < 4; ++i) counter |= static_cast<uint32_t>(packet[at + i]) << (8 * i);

    ReplayWindow& window = _windows[channel];
    uint64_t c = counter;
    if (channel == Wire::ReliableChannel) {
        // `highest` is one past the last accepted counter: after 7 it is 8, so 7 is refused and 8
        // or 10 passes.
        if (window.highest != 0 && c < window.highest) return OpenResult::Replayed;
    } else if (c + 1 <= window.highest) {
        uint64_t age = window.highest - 1 - c;
        // Age counts back from the newest packet, and bit age - 1 records it as seen. With 10
        // newest, counter 8 has age 2 and tests bit 1; age 0 is the newest itself.
        if (age >= 64 || (age > 0 && (window.mask >> (age - 1)) & 1u) || age == 0) return OpenResult::Replayed;
    }

    std::array<uint8_t, 2> ad{channel, channel == Wire::ReliableChannel ? packet[0] : uint8_t{0}};
    auto nonce = NonceOf(channel, counter);
    plain.resize(packet.size() - header - TagBytes);
    unsigned long long written = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, packet.data() + header,
                                                  packet.size() - header, ad.data(), ad.size(), nonce.data(),
                                                  _receive.data()) != 0) {
        // The window is untouched here, so a false high counter cannot shut out genuine packets
        // that follow.
        plain.clear();
        return OpenResult::Forged;
    }
    plain.resize(static_cast<size_t>(written));

    // Only an authentic packet moves the window.
    if (channel == Wire::ReliableChannel) {
        // `highest` is the counter expected next (0 before the first packet).
        _missingReliable += c - window.highest;
        window.highest = c + 1;
    } else if (c + 1 > window.highest) {
        uint64_t shift = c + 1 - window.highest;
        uint64_t previousBit = window.highest != 0 ? 1u : 0u;  // the old highest becomes age 1
        // Going from 10 to 13 shifts by 3, and the old newest lands in bit 2, as age 3. Shifting
        // by 64 or more would be undefined, and everything older has left the window anyway.
        window.mask = shift >= 64 ? 0 : (window.mask << shift) | (previousBit << (shift - 1));
        window.highest = c + 1;
    } else {
        uint64_t age = window.highest - 1 - c;
        // The replay check left only ages 1 to 63, so the shift stays in range.
        window.mask |= uint64_t{1} << (age - 1);
    }
    return OpenResult::Ok;
}

}  // namespace Engine::Net
