/*
 * Finds a picture's format and size without decoding pixels, and walks its structure to the end
 * marker so that a cut-off file is refused early. ReadPictureHeader picks the parser by the
 * leading bytes, not by any file name. Both parsers move an offset that never passes the end of
 * the data, and compare lengths with the bytes left, so the subtractions cannot wrap. Failures go
 * through Fail, which returns no header and stores a reason if the caller wants one.
 */
#include "engine/image/PictureHeader.h"

#include <cstddef>

namespace Engine::Image {
namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Goes through an unsigned type so that bytes from 0x80 up do not turn negative in shifts and
// comparisons. There is no bounds check: callers test the size first.
uint8_t At(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }

// Most significant byte first: 00 00 01 00 reads as 256. Each byte is widened before its shift, so
// the top one cannot reach a sign bit.
uint32_t Be32(std::string_view b, size_t i) {
    return uint32_t(At(b, i)) << 24 | uint32_t(At(b, i + 1)) << 16 | uint32_t(At(b, i + 2)) << 8 | uint32_t(At(b, i + 3));
}

uint16_t Be16(std::string_view b, size_t i) { return uint16_t(At(b, i) << 8 | At(b, i + 1)); }

bool IsPng(std::string_view b) {
    if (b.size() < sizeof PngSignature) return false;
    for (size_t i = 0; i < sizeof PngSignature; ++i)
        if (At(b, i) != PngSignature[i]) return false;
    return true;
}

// The third byte already belongs to the next marker, which is why ReadJpeg starts at offset 2 and
// not 3.
bool IsJpeg(std::string_view b) { return b.size() >= 3 && At(b, 0) == 0xFF && At(b, 1) == 0xD8 && At(b, 2) == 0xFF; }

std::optional<PictureHeader> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

std::optional<PictureHeader> ReadPng(std::string_view b, std::string* error) {
    // Signature, then IHDR: length, type, width, height, depth, colour type, compression,
    // filter, interlace, CRC.
    constexpr size_t IhdrEnd = 8 + 4 + 4 + 13 + 4;
    // IhdrEnd comes to 33, so the fixed offsets read below (8, 12, 16 and 20) all lie inside the
    // data.
    if (b.size() < IhdrEnd) return Fail(error, "the PNG header is cut off");
    if (Be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return Fail(error, "the PNG file does not start with its header");
    const uint32_t width = Be32(b, 16), height = Be32(b, 20);
    if (width == 0 || height == 0) return Fail(error, "the PNG header gives a zero size");
    // PNG limits sizes to 31 bits, which also makes the casts to int at the end lossless.
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return Fail(error, "the PNG header gives an impossible size");
    // The chunks up to IEND must all be there.
    size_t at = IhdrEnd;
    for (;;) {
        // Every chunk has 12 bytes around its data: length, type and CRC, 4 each. A chunk with 10
        // data bytes therefore moves the offset by 22.
        if (b.size() - at < 12) return Fail(error, "the PNG data is cut off");
        const uint32_t length = Be32(b, at + 0);
        if (length > 0x7FFFFFFFu) return Fail(error, "a PNG chunk has an impossible length");
        if (b.size() - at - 12 < length) return Fail(error, "the PNG data is cut off");
        // Tested after the length check, so IEND itself must be complete; whatever follows it is
        // ignored.
        if (b.substr(at + 4, 4) == "IEND") break;
        at += 12 + size_t(length);
    }
    return PictureHeader{PictureFormat::Png, int(width), int(height)};
}

bool IsFrameMarker(uint8_t m) {
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<PictureHeader> ReadJpeg(std::string_view b, std::string* error) {
    std::optional<PictureHeader> header;
    int scans = 0;
    size_t at = 2;  // after SOI
    // Each pass starts where a marker's 0xFF must stand and consumes one marker with its segment,
    // plus the coded data when it is a scan.
    for (;;) {
        if (at >= b.size()) return Fail(error, "the JPEG data is cut off");
        if (At(b, at) != 0xFF) return Fail(error, "the JPEG data has a broken segment");
        while (at < b.size() && At(b, at) == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return Fail(error, "the JPEG data is cut off");
        const uint8_t marker = At(b, at++);
        if (marker == 0xD9) break;  // EOI
        if (marker == 0xD8 || marker == 0x00) return Fail(error, "the JPEG data has a broken segment");
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (b.size() - at < 2) return Fail(error, "the JPEG data is cut off");
        // The length counts its own two bytes but not the marker, so less than 2 is impossible,
        // and 17 means 15 bytes of content.
        const size_t length = Be16(b, at);
        if (length < 2) return Fail(error, "the JPEG data has a broken segment");
        if (b.size() - at < length) return Fail(error, "the JPEG data is cut off");
        if (IsFrameMarker(marker)) {
            if (header) return Fail(error, "the JPEG file has more than one frame header");
            if (length < 8) return Fail(error, "the JPEG frame header is cut off");
            // After the 2-byte length and 1-byte precision comes the height, then the width, which
            // is the reverse of the PNG order.
            const int height = Be16(b, at + 3), width = Be16(b, at + 5);
            if (width == 0 || height == 0) return Fail(error, "the JPEG frame header gives a zero size");
            header = PictureHeader{PictureFormat::Jpeg, width, height};
        }
        at += length;
        if (marker == 0xDA) {  // SOS: entropy-coded data up to the next real marker
            if (!header) return Fail(error, "the JPEG scan comes before its frame header");
            // A progressive JPEG spreads one picture over many scans, each costing the decoder
            // more work, so a small file could otherwise take very long.
            if (++scans > MaxJpegScans) return Fail(error, "the JPEG file has too many scans");
            for (;;) {
                while (at < b.size() && At(b, at) != 0xFF) ++at;
                // Needs the 0xFF and the byte after it, since only that second byte tells data
                // from a marker.
                if (b.size() - at < 2) return Fail(error, "the JPEG data is cut off");
                const uint8_t next = At(b, at + 1);
                // Coded data writes a literal 0xFF as FF 00, and restart markers sit inside the
                // scan, so neither ends it.
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    at += 2;  // a stuffed byte or a restart marker
                    continue;
                }
                if (next == 0xFF) {
                    ++at;  // fill before a marker
                    continue;
                }
                // Leaves the offset on the marker's 0xFF, where the outer loop expects it.
                break;
            }
        }
    }
    if (!header) return Fail(error, "the JPEG file has no frame header");
    return header;
}

}  // namespace

const char* PictureFormatName(PictureFormat format) { return format == PictureFormat::Png ? "PNG" : "JPEG"; }

// The error text is written only on failure; on success the caller's string is left as it was.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string* error) {
    if (bytes.empty()) return Fail(error, "the picture has no bytes");
    if (IsPng(bytes)) return ReadPng(bytes, error);
    if (IsJpeg(bytes)) return ReadJpeg(bytes, error);
    return Fail(error, "not a PNG or JPEG file");
}

}  // namespace Engine::Image
