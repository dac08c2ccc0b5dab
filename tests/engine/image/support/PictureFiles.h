#pragma once
// Small picture files made in the tests: PNG in every colour type the decoder meets, JPEG
// (baseline, progressive, grey) through libjpeg, and the size fields of either rewritten.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Image::Testing {

// An 8-bit PNG. `samples` are the rows without filter bytes: 1 (grey, palette index),
// 2 (grey and alpha), 3 (RGB) or 4 (RGBA) bytes a pixel by `colorType` 0, 4, 2, 3 or 6.
struct PngSpec {
    int width = 0;
    int height = 0;
    int colorType = 6;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> palette;  // RGB triples (colour type 3)
    std::vector<uint8_t> alphas;   // the tRNS chunk's bytes, when not empty
};
std::string MakePng(const PngSpec& spec);
std::string MakePngRgba(int width, int height, const std::vector<uint8_t>& rgba);

struct JpegSpec {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, or 1 when `grey`
    bool grey = false;
    bool progressive = false;
    int quality = 95;
    int restartRows = 0;  // a restart marker every this many rows of blocks (0: none)
};
std::string MakeJpeg(const JpegSpec& spec);

// `width` x `height` copies of `colour` (as many bytes a pixel as it has).
std::vector<uint8_t> Fill(int width, int height, std::vector<uint8_t> colour);

// The same file with the size in its header (PNG IHDR, with its CRC; JPEG frame header) changed.
std::string WithPngSize(std::string png, uint32_t width, uint32_t height);
std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height);
// The PNG with the first bytes of its compressed pixels inverted, the chunk's CRC made to match.
std::string WithScrambledPixels(std::string png);

}  // namespace Engine::Image::Testing
