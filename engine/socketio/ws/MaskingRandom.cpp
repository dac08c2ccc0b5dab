#include "engine/socketio/ws/MaskingRandom.h"

#include <stdexcept>

#include <sodium.h>

namespace Engine::SocketIO {

MaskingRandom::MaskingRandom() {
    // Idempotent and thread-safe; needed once before randombytes_buf.
    if (sodium_init() < 0) throw std::runtime_error("SocketIO: libsodium failed to initialise");
}

MaskingRandom::~MaskingRandom() { Wipe(); }

// Unused keys are never handed on: the source's block is wiped and the new owner draws afresh.
MaskingRandom::MaskingRandom(MaskingRandom&& other) noexcept : _refills(other._refills) { other.Wipe(); }

MaskingRandom& MaskingRandom::operator=(MaskingRandom&& other) noexcept {
    if (this != &other) {
        Wipe();
        _refills = other._refills;
        other.Wipe();
    }
    return *this;
}

void MaskingRandom::Refill() {
    randombytes_buf(_block.data(), sizeof _block);
    _next = 0;
    ++_refills;
}

void MaskingRandom::Wipe() {
    // Keys not yet used are not left behind in freed memory.
    sodium_memzero(_block.data(), sizeof _block);
    _next = BlockSize;
}

}  // namespace Engine::SocketIO
