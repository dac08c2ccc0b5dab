/*
 * Picks an image format from a path's extension and packs RGBA pixels into a PNG held in memory.
 * EncodePng puts a filter byte before every row, deflates the lot with zlib and appends three
 * chunks after the signature. Nothing here touches the disk; the bytes go back to the caller.
 */
#include "engine/window/ImageFile.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG requires: 0x01020304 goes out as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    // The length counts the data alone, without the type or the checksum.
    PutU32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, uInt(out.size() - typeAt));
    PutU32(out, uint32_t(crc));
}

}  // namespace

std::optional<ImageFileFormat> ImageFileFormatOf(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: in "shots.png/a" the dot is at 5 and the
    // slash at 9, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "png") return ImageFileFormat::Png;
    if (ext == "bmp") return ImageFileFormat::Bmp;
    return std::nullopt;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t stride = size_t(width) * 4;
    // Each row starts with its filter type (0: none).
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgba.begin() + std::ptrdiff_t(stride * size_t(y));
        raw.insert(raw.end(), row, row + std::ptrdiff_t(stride));
    }
    // The worst-case size goes in as the capacity; compress2 replaces it with the real length,
    // hence the resize.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace Engine
