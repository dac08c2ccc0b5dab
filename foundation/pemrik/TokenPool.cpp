/*
 * Builds random tokens and keeps each in a set until it is returned, so one borrow allows one
 * return.
 */
#include "foundation/pemrik/TokenPool.h"

#include <cstdio>
#include <stdexcept>

#include "foundation/pemrik/RandomSource.h"

namespace Pemrik::Utils {

std::string TokenPool::NewUuid() {
    // Seeded once, on the first call, and shared by every pool.
    static RandomSource random(RandomSource::TimeSeed());
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t r = random.NextUInt32();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF and the fourth group
    // starts with 8, 9, a or b.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 36 characters plus the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

void TokenPool::Borrow(std::string& token, const std::string& prefix) {
    token = _poolPrefix + prefix + NewUuid();
    _tokens.insert(token);
}

void TokenPool::Return(const std::string& token) {
    // A second return of the same token throws too, since the first one erased it.
    if (!TryReturn(token)) throw std::logic_error("Attempt to return a token that was never borrowed: " + token);
}

}  // namespace Pemrik::Utils
