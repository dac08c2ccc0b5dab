/*
 * Builds the PNG and JPEG files the picture tests decode, and damages them in controlled ways.
 * MakePng writes the chunks itself and uses zlib for the compression and checksums, while MakeJpeg
 * drives libjpeg. The With... functions take a finished file and patch its bytes in place; the PNG
 * ones then recompute the chunk's CRC, so that a decoder gets past the checksum to the damage
 * itself.
 */
#include "tests/engine/image/support/PictureFiles.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace Engine::Image::Testing {
namespace {

// Writes the highest byte first, as PNG stores its numbers: 300 becomes 00 00 01 2C.
void PutBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

uint32_t Crc(const std::string& bytes) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

uint32_t Be32(const std::string& b, size_t at) {
    // The casts to uint8_t keep bytes from 0x80 up from being sign-extended into the higher bits.
    // The caller makes sure that four bytes are there.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC covers the type and the data but not the
    // length.
    PutBe32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out, Crc(body));
}

// Samples per pixel for a PNG colour type: a palette pixel (3) is a single index, and the default
// covers RGBA (6).
int Channels(int colorType) {
    switch (colorType) {
        case 0:
        case 3: return 1;
        case 4: return 2;
        case 2: return 3;
        default: return 4;
    }
}

}  // namespace

std::string MakePng(const PngSpec& spec) {
    const size_t row = size_t(spec.width) * size_t(Channels(spec.colorType));
    if (spec.samples.size() != row * size_t(spec.height)) throw std::invalid_argument("MakePng: wrong sample count");
    std::string raw;
    for (int y = 0; y < spec.height; ++y) {
        // PNG puts a filter byte before each row, so 3x2 RGBA pixels make 2 * (1 + 12) = 26 raw
        // bytes.
        raw.push_back('\0');  // filter: none
        raw.append(reinterpret_cast<const char*>(spec.samples.data()) + size_t(y) * row, row);
    }
    std::string packed(compressBound(uLong(raw.size())), '\0');
    // Goes in as the room available, the worst case from compressBound, and comes back as the
    // bytes really written, to which packed is then cut.
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(packedSize);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBe32(ihdr, uint32_t(spec.width));
    PutBe32(ihdr, uint32_t(spec.height));
    // 8 bits per sample, the colour type, then zeros for compression, filter method and no
    // interlacing; with the two sizes that makes the 13 bytes of an IHDR.
    ihdr += {char(8), char(spec.colorType), 0, 0, 0};
    Chunk(out, "IHDR", ihdr);
    // The order matters in PNG: the palette comes before the transparency, and both before the
    // pixel data.
    if (!spec.palette.empty()) Chunk(out, "PLTE", std::string(spec.palette.begin(), spec.palette.end()));
    if (!spec.alphas.empty()) Chunk(out, "tRNS", std::string(spec.alphas.begin(), spec.alphas.end()));
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

std::string MakePngRgba(int width, int height, const std::vector<uint8_t>& rgba) {
    return MakePng(PngSpec{width, height, 6, rgba, {}, {}});
}

std::string MakeJpeg(const JpegSpec& spec) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // libjpeg needs its error handler in place before the compressor is created, and the input
    // colour space set before jpeg_set_defaults, which picks the file's components from it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(spec.width);
    c.image_height = JDIMENSION(spec.height);
    c.input_components = spec.grey ? 1 : 3;
    c.in_color_space = spec.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, spec.quality, TRUE);
    // Full-resolution colour, so a flat block keeps its colour up to its edge.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (spec.progressive) jpeg_simple_progression(&c);
    // Counted in rows of blocks: 1 puts a restart marker after each block row, 0 writes none.
    c.restart_in_rows = spec.restartRows;
    jpeg_start_compress(&c, TRUE);
    const size_t row = size_t(spec.width) * size_t(c.input_components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(spec.rgb.data() + size_t(c.next_scanline) * row);
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copies the bytes before freeing them: jpeg_mem_dest allocated the buffer, and destroying the
    // compressor does not release it.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

std::vector<uint8_t> Fill(int width, int height, std::vector<uint8_t> colour) {
    std::vector<uint8_t> out;
    out.reserve(size_t(width) * size_t(height) * colour.size());
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

std::string WithPngSize(std::string png, uint32_t width, uint32_t height) {
    std::string sized;
    PutBe32(sized, width);
    PutBe32(sized, height);
    // The width starts at byte 16, after the signature (8), the chunk length (4) and its type (4).
    // The CRC covers the 17 bytes of type and data from byte 12 and so sits at byte 29.
    png.replace(16, 8, sized);
    std::string crc;
    PutBe32(crc, Crc(png.substr(12, 17)));
    png.replace(29, 4, crc);
    return png;
}

std::string WithScrambledPixels(std::string png) {
    const size_t type = png.find("IDAT");
    if (type == std::string::npos) throw std::invalid_argument("WithScrambledPixels: no pixels");
    // The four bytes before the type hold the data length. It bounds the flipping below, which
    // inverts at most 8 bytes, and locates the CRC after the data.
    const size_t length = Be32(png, type - 4);
    // Past the two-byte zlib header, so the stream itself is what breaks.
    for (size_t i = type + 6; i < type + 4 + length && i < type + 14; ++i) png[i] = char(~png[i]);
    std::string crc;
    PutBe32(crc, Crc(png.substr(type, 4 + length)));
    png.replace(type + 4 + length, 4, crc);
    return png;
}

std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
    // Walks the segments from just behind the two-byte start marker until it meets a baseline (C0)
    // or progressive (C2) frame header.
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            // After the marker, the length and one precision byte come the height and then the
            // width, high byte first. JPEG has no checksum to update.
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            return jpeg;
        }
        // The length includes its own two bytes but not the marker's, which the 2 accounts for.
        at += 2 + length;
    }
    throw std::invalid_argument("WithJpegSize: no frame header");
}

}  // namespace Engine::Image::Testing
