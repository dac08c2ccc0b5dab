/*
 * Packs values into a byte buffer bit by bit and takes them out again. Writer and reader each keep
 * a bit position and split a value at byte borders, low bits first, so a reader must ask for the
 * same widths in the same order as they were written. The typed calls end in the two bit loops,
 * apart from runs of bytes that start on a byte border, which are copied whole. A failed read
 * leaves the position where it was and sets a flag that stops later reads.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"

namespace Engine::Net {

// 255 has 56 leading zeros and gives 8 bits; 256 has 55 and gives 9.
int BitsFor(uint64_t maxValue) { return maxValue == 0 ? 0 : 64 - std::countl_zero(maxValue); }

// Counts the groups WriteVarUInt emits, so the two must change together: 127 takes one group (8
// bits), 128 takes two (16 bits).
int VarUIntBits(uint32_t value) {
    int groups = 1;
    while (value >= 0x80u) {
        value >>= 7;
        ++groups;
    }
    return groups * 8;
}

// ---------------------------------------------------------------- writer

void BitWriter::WriteBits(uint64_t value, int bits) {
    if (bits <= 0) return;
    // A width of 64 skips the mask, because shifting a 64-bit value by 64 is undefined.
    if (bits < 64) value &= (uint64_t{1} << bits) - 1;
    size_t needed = (_bitCount + static_cast<size_t>(bits) + 7) / 8;
    if (_bytes.size() < needed) _bytes.resize(needed, 0);
    while (bits > 0) {
        size_t byteIndex = _bitCount / 8;
        int bitOffset = static_cast<int>(_bitCount % 8);
        int take = std::min(bits, 8 - bitOffset);
        uint8_t part = static_cast<uint8_t>(value & ((1u << take) - 1));
        // The part is merged with OR, so bits past _bitCount in the last byte must be zero.
        // Truncate clears them for this reason.
        _bytes[byteIndex] = static_cast<uint8_t>(_bytes[byteIndex] | (part << bitOffset));
        value >>= take;
        bits -= take;
        _bitCount += static_cast<size_t>(take);
    }
}

void BitWriter::WriteFloat(float value) { WriteBits(std::bit_cast<uint32_t>(value), 32); }

void BitWriter::WriteVarUInt(uint32_t value) {
    do {
        uint32_t group = value & 0x7Fu;
        value >>= 7;
        // 300 goes out as 0xAC (its low 7 bits, 0x2C, plus the continuation bit) and then 0x02.
        WriteBits(group | (value != 0 ? 0x80u : 0u), 8);
    } while (value != 0);
}

void BitWriter::WriteString(std::string_view text) {
    size_t length = text.size();
    if (length > 0xFFFF) {
        // text[length] is the first byte left out. If a three-byte character starts at 65534, byte
        // 65535 is a continuation byte, so the length drops to 65534 and the whole character goes.
        length = 0xFFFF;
        // Back off to the start of a UTF-8 character so the cut text stays valid.
        while (length > 0 && (static_cast<uint8_t>(text[length]) & 0xC0u) == 0x80u) --length;
    }
    WriteUShort(static_cast<uint16_t>(length));
    WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), length});
}

void BitWriter::WriteBytes(std::span<const uint8_t> bytes) {
    if (_bitCount % 8 == 0) {
        _bytes.resize(_bitCount / 8);
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        _bitCount += bytes.size() * 8;
        return;
    }
    for (uint8_t b : bytes) WriteBits(b, 8);
}

void BitWriter::Append(const BitWriter& other) {
    size_t full = other._bitCount / 8;
    WriteBytes({other._bytes.data(), full});
    int rest = static_cast<int>(other._bitCount % 8);
    // The last partial byte goes out as bits, so the other writer's padding does not end up
    // between two messages.
    if (rest > 0) WriteBits(other._bytes[full], rest);
}

void BitWriter::Clear() {
    _bytes.clear();
    _bitCount = 0;
}

void BitWriter::Truncate(size_t bitCount) {
    if (bitCount >= _bitCount) return;
    _bitCount = bitCount;
    _bytes.resize((bitCount + 7) / 8);
    if (bitCount % 8 != 0) _bytes.back() = static_cast<uint8_t>(_bytes.back() & ((1u << (bitCount % 8)) - 1));
}

// ---------------------------------------------------------------- reader

BitReader::BitReader(const uint8_t* data, size_t byteCount, size_t bitCount)
    : _data(data), _bitCount(std::min(bitCount, byteCount * 8)) {
    // With zero bits, a read from a null buffer fails before the pointer is used.
    if (data == nullptr) _bitCount = 0;
}

uint64_t BitReader::ReadBits(int bits) {
    if (bits <= 0 || _failed) return 0;
    // _position stays at or below _bitCount, so this subtraction cannot wrap.
    if (bits > 64 || static_cast<size_t>(bits) > _bitCount - _position) {
        _failed = true;
        return 0;
    }
    uint64_t result = 0;
    int shift = 0;
    while (bits > 0) {
        size_t byteIndex = _position / 8;
        int bitOffset = static_cast<int>(_position % 8);
        int take = std::min(bits, 8 - bitOffset);
        uint64_t part = (static_cast<uint64_t>(_data[byteIndex]) >> bitOffset) & ((1u << take) - 1);
        result |= part << shift;
        shift += take;
        bits -= take;
        _position += static_cast<size_t>(take);
    }
    return result;
}

float BitReader::ReadFloat() { return std::bit_cast<float>(static_cast<uint32_t>(ReadBits(32))); }

uint32_t BitReader::ReadVarUInt() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint64_t group = ReadBits(8);
        if (_failed) return 0;
        // The fifth group supplies bits 28 to 31, so only its low four payload bits fit. A
        // continuation bit here ends the loop and fails the reader as well.
        if (shift == 28 && (group & 0x70u) != 0) {  // more than 32 bits of payload
            _failed = true;
            return 0;
        }
        value |= static_cast<uint32_t>(group & 0x7Fu) << shift;
        if ((group & 0x80u) == 0) return value;
    }
    _failed = true;
    return 0;
}

std::string BitReader::ReadString() {
    uint16_t count = ReadUShort();
    if (_failed || count == 0) return {};
    // The length is checked before the string is allocated, so a false count costs no memory.
    if (static_cast<size_t>(count) * 8 > BitsLeft()) {
        _failed = true;
        return {};
    }
    std::string text(count, '\0');
    ReadBytes(reinterpret_cast<uint8_t*>(text.data()), count);
    return text;
}

bool BitReader::ReadBytes(uint8_t* out, size_t count) {
    if (_failed) return false;
    if (count * 8 > BitsLeft()) {
        _failed = true;
        return false;
    }
    if (_position % 8 == 0) {
        std::memcpy(out, _data + _position / 8, count);
        _position += count * 8;
        return true;
    }
    for (size_t i = 0; i < count; ++i) out[i] = ReadByte();
    return true;
}

int32_t BitReader::ReadCount(size_t minBitsPerElement) {
    int32_t count = ReadInt();
    if (_failed || count <= 0) return 0;
    size_t bits = std::max<size_t>(1, minBitsPerElement);
    // Dividing avoids the overflow that count * bits could have. With 100 bits left and 8 per
    // element, 12 elements pass and 13 fail.
    if (static_cast<size_t>(count) > BitsLeft() / bits) {
        _failed = true;
        return 0;
    }
    return count;
}

void BitReader::Skip(size_t bits) {
    if (_failed) return;
    if (bits > BitsLeft()) {
        _failed = true;
        return;
    }
    _position += bits;
}

BitReader BitReader::Sub(size_t bits) {
    if (_failed || bits > BitsLeft()) {
        _failed = true;
        BitReader empty;
        empty._failed = true;
        return empty;
    }
    // The sub-reader sees the same buffer but starts at our position; build it over
    // the bytes from our current byte and skip the leading bit offset.
    size_t startByte = _position / 8;
    size_t offset = _position % 8;
    // At position 13, a request for 10 bits starts at byte 1 with offset 5 and a limit of 15 bits.
    // The sub-reader's Position() therefore starts at 5, not 0.
    BitReader sub(_data + startByte, (_bitCount + 7) / 8 - startByte, offset + bits);
    sub._position = offset;
    _position += bits;
    return sub;
}

bool BitReader::OnlyPaddingLeft() {
    size_t left = BitsLeft();
    if (_failed || left >= 8) return false;
    // This consumes the padding, so call it last. With no bits left, ReadBits(0) yields 0 and the
    // answer is true.
    return ReadBits(static_cast<int>(left)) == 0 && !_failed;
}

}  // namespace Engine::Net
