#pragma once
// Bit-level packet writer. Values are written at the current bit position with no
// alignment; bits fill each byte from the least significant one and multi-byte
// values go least significant byte first.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine::Net {

class Connection;

// Why a token or property is being written; lets a token blank fields for some
// recipients (an attach token written for clients, for example).
enum class WritePurpose : uint8_t { Local, ConnectToken, AttachToken, State, Event, Command };

struct WriteContext {
    WritePurpose purpose = WritePurpose::Local;
    // The connection the bytes are for; null when written for the server or locally.
    const Connection* recipient = nullptr;
};

class BitWriter {
public:
    BitWriter() = default;
    explicit BitWriter(WriteContext context) : _context(context) {}

    // Writes the low `bits` bits of `value` (0..64).
    void WriteBits(uint64_t value, int bits);
    void WriteBool(bool value) { WriteBits(value ? 1u : 0u, 1); }
    void WriteByte(uint8_t value) { WriteBits(value, 8); }
    void WriteUShort(uint16_t value) { WriteBits(value, 16); }
    void WriteShort(int16_t value) { WriteBits(static_cast<uint16_t>(value), 16); }
    void WriteUInt(uint32_t value) { WriteBits(value, 32); }
    void WriteInt(int32_t value) { WriteBits(static_cast<uint32_t>(value), 32); }
    void WriteFloat(float value);
    // 7 bits per group, a continuation bit after each group.
    void WriteVarUInt(uint32_t value);
    // An unsigned 16-bit byte count, then the UTF-8 bytes. Texts longer than 65535
    // bytes are cut at the last whole UTF-8 character that fits.
    void WriteString(std::string_view text);
    void WriteBytes(std::span<const uint8_t> bytes);
    // Appends every bit another writer holds.
    void Append(const BitWriter& other);

    size_t BitCount() const { return _bitCount; }
    size_t ByteCount() const { return (_bitCount + 7) / 8; }
    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::span<const uint8_t> Span() const { return {_bytes.data(), ByteCount()}; }
    void Clear();
    // Drops everything after `bitCount` (used to undo a partial write).
    void Truncate(size_t bitCount);

    const WriteContext& Context() const { return _context; }
    void SetContext(WriteContext context) { _context = context; }

private:
    std::vector<uint8_t> _bytes;
    size_t _bitCount = 0;
    WriteContext _context;
};

// Bits needed to hold every number from 0 to `maxValue` inclusive (0 needs 0 bits).
int BitsFor(uint64_t maxValue);
// Bits WriteVarUInt takes for `value`.
int VarUIntBits(uint32_t value);

}  // namespace Engine::Net
