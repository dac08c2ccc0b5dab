#pragma once
// The random source of the WebSocket client (websocketpp's config rng_type): every frame
// the client sends carries a fresh 32-bit masking key, and the opening handshake a nonce.
// Keys come from libsodium's CSPRNG (randombytes_buf), drawn a block at a time, so a frame
// costs an array read instead of a hardware RNG instruction. (std::random_device, the
// library's default, runs an rdseed retry loop for every key: more than half of the
// client's CPU with many acks in flight.)
//
// One generator belongs to one endpoint, used from the thread that polls it; no locking.
// C++17 header (the transport is built as C++17).
#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine::SocketIO {

class MaskingRandom {
public:
    using result_type = uint32_t;
    // Keys drawn per refill: 4 KiB of randomness.
    static constexpr size_t BlockSize = 1024;

    // Throws std::runtime_error when libsodium cannot be initialised.
    MaskingRandom();
    ~MaskingRandom();
    MaskingRandom(const MaskingRandom&) = delete;
    MaskingRandom& operator=(const MaskingRandom&) = delete;
    // websocketpp's endpoint is movable; a moved-to generator starts on a fresh block.
    MaskingRandom(MaskingRandom&& other) noexcept;
    MaskingRandom& operator=(MaskingRandom&& other) noexcept;

    uint32_t operator()() {
        if (_next == BlockSize) Refill();
        return _block[_next++];
    }

    // Blocks drawn from libsodium so far (for tests).
    uint64_t Refills() const { return _refills; }

private:
    void Refill();
    void Wipe();

    std::array<uint32_t, BlockSize> _block{};
    size_t _next = BlockSize;
    uint64_t _refills = 0;
};

}  // namespace Engine::SocketIO
