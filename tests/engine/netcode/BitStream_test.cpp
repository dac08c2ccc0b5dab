/*
 * Pins down the bit-level wire format of the writer and checks that the reader takes it back or
 * fails cleanly. Values go into a BitWriter, whose bytes are either compared with literals or
 * handed to a BitReader that must read the same types in the same order, as the stream carries no
 * type marks. Reader errors do not throw: they set a failed flag that stays, so tests look at the
 * flag as well as the values.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"

namespace Engine::Net {
namespace {

// A last byte that is only partly filled is included, with its unused high bits zero: 12 bits give
// two bytes.
std::vector<uint8_t> BytesOf(const BitWriter& w) { return {w.Span().begin(), w.Span().end()}; }

TEST(BitWriter, FillsBytesFromTheLeastSignificantBitAndWritesLittleEndian) {
    BitWriter w;
    w.WriteBool(true);      // bit 0
    w.WriteBits(0b101, 3);  // bits 1..3
    w.WriteBits(0xAB, 8);   // bits 4..11
    EXPECT_EQ(w.BitCount(), 12u);
    // The first four bits are 1 and then 101 above it, giving 1011 or 0xB; 0xAB shifted up by 4
    // joins it to make 0xABB, which is BB 0A with the low byte first.
    EXPECT_EQ(BytesOf(w), (std::vector<uint8_t>{0xBB, 0x0A}));

    BitWriter aligned;
    aligned.WriteInt(0x01020304);
    aligned.WriteShort(-2);
    EXPECT_EQ(BytesOf(aligned), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF}));

    BitWriter shifted;  // unaligned: the int starts at bit 1
    shifted.WriteBool(false);
    shifted.WriteInt(-1);
    // 33 bits in all: a zero followed by 32 ones, so the last one spills into a fifth byte.
    EXPECT_EQ(BytesOf(shifted), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(BitStream, RoundTripsEveryPrimitiveAtAnyBitOffset) {
    for (int offset = 0; offset < 8; ++offset) {
        BitWriter w;
        // Shifts all that follows by 0 to 7 bits. The value is wider than the count, so only its
        // low bits may be written: offset 3 puts down 101, and offset 0 nothing.
        w.WriteBits(0x55, offset);
        w.WriteInt(-123456789);
        w.WriteShort(-32768);
        w.WriteUShort(65535);
        w.WriteFloat(-1.5e-7f);
        w.WriteVarUInt(0);
        // 127 is the largest value that fits one group of 7 bits, 128 the first to need two, and
        // the 32-bit maximum takes five.
        w.WriteVarUInt(127);
        w.WriteVarUInt(128);
        w.WriteVarUInt(0xFFFFFFFFu);
        w.WriteString("héllo");
        w.WriteBits(0x1FFFFFFFFFull, 37);
        // At the full width a mask made by shifting 1 by the bit count would be undefined in C++,
        // and off a byte boundary the value touches nine bytes.
        w.WriteBits(~0ull, 64);

        BitReader r(w.Span());
        r.ReadBits(offset);
        EXPECT_EQ(r.ReadInt(), -123456789);
        EXPECT_EQ(r.ReadShort(), -32768);
        EXPECT_EQ(r.ReadUShort(), 65535);
        EXPECT_EQ(r.ReadFloat(), -1.5e-7f);
        EXPECT_EQ(r.ReadVarUInt(), 0u);
        EXPECT_EQ(r.ReadVarUInt(), 127u);
        EXPECT_EQ(r.ReadVarUInt(), 128u);
        EXPECT_EQ(r.ReadVarUInt(), 0xFFFFFFFFu);
        EXPECT_EQ(r.ReadString(), "héllo");
        EXPECT_EQ(r.ReadBits(37), 0x1FFFFFFFFFull);
        EXPECT_EQ(r.ReadBits(64), ~0ull);
        EXPECT_FALSE(r.Failed()) << "offset " << offset;
        EXPECT_TRUE(r.OnlyPaddingLeft());
    }
}

TEST(BitStream, EmptyStringIsACountOfZero) {
    BitWriter w;
    w.WriteString("");
    EXPECT_EQ(BytesOf(w), (std::vector<uint8_t>{0, 0}));
    BitReader r(w.Span());
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_FALSE(r.Failed());
}

TEST(BitStream, LongStringIsCutAtACharacterBoundary) {
    std::string text(65534, 'a');
    // The length prefix has 16 bits, so at most 65535 bytes fit. Cutting there would keep half of
    // the last character, so the cut falls back to 65534.
    text += "é";  // two bytes: 65536 in all; the cut must not split it
    BitWriter w;
    w.WriteString(text);
    BitReader r(w.Span());
    std::string read = r.ReadString();
    EXPECT_EQ(read.size(), 65534u);
    EXPECT_FALSE(r.Failed());
}

TEST(BitReader, ReadingPastTheEndFailsAndYieldsZeros) {
    const uint8_t data[] = {0xFF, 0xFF};
    BitReader r(data, sizeof(data));
    EXPECT_EQ(r.ReadBits(12), 0xFFFu);
    // An int needs 32 bits, so the read gives 0 and not the 4 bits that remain. The failure also
    // uses up those bits, which is why even a single-bit read afterwards yields 0.
    EXPECT_EQ(r.ReadInt(), 0);  // 4 bits left
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.ReadBits(1), 0u);
    EXPECT_EQ(r.BitsLeft(), 0u);
}

TEST(BitReader, CountsAreBoundByTheBytesLeft) {
    struct Case {
        int32_t count;
        size_t bytesAfter;
        size_t elementBits;
        int32_t expected;
        bool fails;
    };
    // The bytes are those after the count itself. 12 bytes are 96 bits, room for 3 elements of 32
    // bits but not 4. In the last row each element is charged one bit, and 100 exceeds the 16
    // there are.
    const Case cases[] = {
        {3, 12, 32, 3, false},           // exactly fits
        {4, 12, 32, 0, true},            // one more than fits
        {0x7FFFFFFF, 8, 32, 0, true},    // forged huge count
        {-5, 0, 32, 0, false},           // negative: an empty list
        {0, 0, 32, 0, false},
        {100, 2, 0, 0, true},            // zero-width elements still take a bit each
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.WriteInt(c.count);
        for (size_t i = 0; i < c.bytesAfter; ++i) w.WriteByte(0);
        BitReader r(w.Span());
        EXPECT_EQ(r.ReadCount(c.elementBits), c.expected) << c.count;
        EXPECT_EQ(r.Failed(), c.fails) << c.count;
    }
}

TEST(BitReader, StringCountBeyondThePacketFails) {
    BitWriter w;
    // The prefix promises 500 bytes but 10 follow; the reader returns an empty string, not the
    // part that is there.
    w.WriteUShort(500);
    w.WriteBytes(std::vector<uint8_t>(10, 'x'));
    BitReader r(w.Span());
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_TRUE(r.Failed());
}

TEST(BitReader, OverlongVarUIntFails) {
    // The first four bytes carry 28 bits, leaving room for 4 in a 32-bit value, while the fifth
    // brings 7. In the second array both bytes announce another one that never comes.
    const uint8_t tooWide[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};  // 35 bits of payload
    BitReader a(tooWide, sizeof(tooWide));
    a.ReadVarUInt();
    EXPECT_TRUE(a.Failed());
    const uint8_t unterminated[] = {0x80, 0x80};
    BitReader b(unterminated, sizeof(unterminated));
    b.ReadVarUInt();
    EXPECT_TRUE(b.Failed());
}

TEST(BitReader, SubReaderSeesOnlyItsBits) {
    BitWriter w;
    w.WriteBits(0b1, 3);
    w.WriteBits(0xABCD, 16);
    w.WriteBits(0x3, 2);
    BitReader r(w.Span());
    r.ReadBits(3);
    // Taking the sub-reader moves the parent past those 16 bits at once, so the two can be read in
    // either order. A failure inside the sub-reader stays there, whereas asking for more bits than
    // remain fails both.
    BitReader sub = r.Sub(16);
    EXPECT_EQ(r.ReadBits(2), 0x3u);
    EXPECT_EQ(sub.ReadUShort(), 0xABCD);
    sub.ReadBits(1);
    EXPECT_TRUE(sub.Failed());
    EXPECT_FALSE(r.Failed());
    BitReader tooLong = r.Sub(100);
    EXPECT_TRUE(r.Failed());
    EXPECT_TRUE(tooLong.Failed());
}

TEST(BitWriter, AppendAndTruncateKeepBitPositions) {
    BitWriter a;
    a.WriteBits(0b101, 3);
    BitWriter b;
    b.WriteBits(0x1FF, 9);
    a.Append(b);
    EXPECT_EQ(a.BitCount(), 12u);
    BitReader r(a.Span());
    EXPECT_EQ(r.ReadBits(3), 0b101u);
    EXPECT_EQ(r.ReadBits(9), 0x1FFu);
    a.Truncate(3);
    // Before the cut the bytes are FD 0F. Writing zeros over the removed part must give 05 00, so
    // bits left from the appended data may not show through.
    a.WriteBits(0, 9);
    EXPECT_EQ(BytesOf(a), (std::vector<uint8_t>{0x05, 0x00}));
}

}  // namespace
}  // namespace Engine::Net
