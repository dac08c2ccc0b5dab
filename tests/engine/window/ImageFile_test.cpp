// Image files: the format an extension names, and PNG files read back with zlib.
#include "engine/window/ImageFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace Engine::Tests {
namespace {

TEST(ImageFile, TheExtensionNamesTheFormat) {
    const struct {
        const char* path;
        std::optional<ImageFileFormat> format;
    } cases[] = {
        {"a.png", ImageFileFormat::Png}, {"/tmp/x/Shot.PNG", ImageFileFormat::Png},
        {"a.bmp", ImageFileFormat::Bmp}, {"a.BmP", ImageFileFormat::Bmp},
        {"a.jpg", std::nullopt},         {"png", std::nullopt},
        {"dir.png/shot", std::nullopt},  {"a.png.txt", std::nullopt},
    };
    // Letter case is ignored and only the last extension of the file name counts: a dot in a
    // directory name does not help, a.png.txt is not a PNG, and a bare "png" without a dot names
    // no format.
    for (const auto& c : cases) EXPECT_EQ(ImageFileFormatOf(c.path), c.format) << c.path;
}

// Reads four bytes with the highest first, the byte order PNG uses for chunk lengths, sizes and
// checksums.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(ImageFile, PngHoldsThePixelsRowByRowWithValidChecksums) {
    const int w = 3, h = 2;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h * 4; ++i) rgba.push_back(uint8_t(i * 7));
    const std::vector<uint8_t> png = EncodePng(w, h, rgba);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    std::vector<std::string> types;
    std::vector<uint8_t> idat;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so it takes 12
    // bytes more than its data. The walk starts after the 8-byte signature.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = U32(png, at);
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        types.push_back(type);
        // The checksum covers the type and the data but not the length field, hence the start at
        // at + 4 and the len + 4 bytes.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, uInt(len + 4));
        EXPECT_EQ(U32(png, at + 8 + len), uint32_t(crc)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(U32(png, at + 8), uint32_t(w));
            EXPECT_EQ(U32(png, at + 12), uint32_t(h));
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], 6);  // RGBA
        }
        if (type == "IDAT") idat.insert(idat.end(), png.begin() + long(at) + 8, png.begin() + long(at) + 8 + len);
        at += 12 + len;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row is stored behind one filter byte, so the 3×2 picture unpacks to 2 × (3 × 4 + 1) =
    // 26 bytes.
    std::vector<uint8_t> raw(size_t(h) * (size_t(w) * 4 + 1));
    // uncompress reads this as the room available and writes back the bytes produced, so the size
    // check below catches a stream that is too short.
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y) * (size_t(w) * 4 + 1);
        EXPECT_EQ(raw[row], 0) << "filter of row " << y;
        EXPECT_EQ(std::vector<uint8_t>(raw.begin() + long(row) + 1, raw.begin() + long(row) + 1 + w * 4),
                  std::vector<uint8_t>(rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4))
            << "row " << y;
    }
}

}  // namespace
}  // namespace Engine::Tests
