#pragma once
// Bit-level packet reader, the mirror of BitWriter. Reading past the end never
// touches memory outside the buffer: it marks the reader failed and yields zeros,
// and every later read yields zeros too. Callers check Failed() once at the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Engine::Net {

class BitReader {
public:
    BitReader() = default;
    BitReader(const uint8_t* data, size_t byteCount) : BitReader(data, byteCount, byteCount * 8) {}
    explicit BitReader(std::span<const uint8_t> bytes) : BitReader(bytes.data(), bytes.size()) {}
    // A reader limited to the first `bitCount` bits of the buffer.
    BitReader(const uint8_t* data, size_t byteCount, size_t bitCount);

    uint64_t ReadBits(int bits);
    bool ReadBool() { return ReadBits(1) != 0; }
    uint8_t ReadByte() { return static_cast<uint8_t>(ReadBits(8)); }
    uint16_t ReadUShort() { return static_cast<uint16_t>(ReadBits(16)); }
    int16_t ReadShort() { return static_cast<int16_t>(ReadBits(16)); }
    uint32_t ReadUInt() { return static_cast<uint32_t>(ReadBits(32)); }
    int32_t ReadInt() { return static_cast<int32_t>(ReadBits(32)); }
    float ReadFloat();
    uint32_t ReadVarUInt();
    // A 16-bit byte count and the bytes; a count beyond the bytes left fails the reader.
    std::string ReadString();
    bool ReadBytes(uint8_t* out, size_t count);

    // Reads a signed 32-bit element count of a list whose elements take at least
    // `minBitsPerElement` bits each. A count the remaining bits cannot hold fails the
    // reader and yields 0; a negative count yields 0. Token readers must read list
    // sizes through this so that a forged count can never make them loop or allocate
    // beyond the packet.
    int32_t ReadCount(size_t minBitsPerElement);

    // Skips `bits` bits; fails when fewer are left.
    void Skip(size_t bits);
    // A reader over the next `bits` bits, which this reader skips.
    BitReader Sub(size_t bits);

    bool Failed() const { return _failed; }
    void Fail() { _failed = true; }
    size_t BitsLeft() const { return _failed ? 0 : _bitCount - _position; }
    size_t Position() const { return _position; }
    bool AtEnd() const { return BitsLeft() == 0; }
    // True when no more than 7 padding bits, all zero, are left (the end of a byte
    // stream written by BitWriter).
    bool OnlyPaddingLeft();

private:
    const uint8_t* _data = nullptr;
    size_t _bitCount = 0;
    size_t _position = 0;
    bool _failed = false;
};

}  // namespace Engine::Net
