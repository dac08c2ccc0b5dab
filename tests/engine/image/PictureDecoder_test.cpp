// The picture decoder on files made here: every PNG colour type and JPEG kind decodes to the
// right RGBA pixels; malformed, cut-off, unknown and oversized files give an error naming the
// picture and no texture.
#include "engine/image/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "tests/engine/image/support/PictureFiles.h"
#include "tests/support/TempDir.h"

namespace Engine::Image {
namespace {

using namespace Testing;
using Rgba = std::vector<uint8_t>;

// 3 x 2 pixels, each different, alphas included.
const Rgba SmallRgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  //
                        10, 20, 30, 255, 200, 100, 50, 64, 255, 255, 255, 255};

// One picture and the pixels it must decode to. file is a function, so the picture is built when
// its test runs and not while the suite is being registered. pixels holds width * height * 4
// bytes, and a tolerance of 0 asks for an exact match.
struct GoodCase {
    const char* name;
    std::function<std::string()> file;
    int width, height;
    Rgba pixels;       // what the texture holds, row by row
    int tolerance = 0; // per channel (lossy files)
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoodCase> GoodCases() {
    // A JPEG of two flat halves, left orange and right blue; 16 pixels each side so the halves
    // fill whole blocks.
    Rgba halves, halvesRgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // The same colour goes into the RGB input for the encoder and, with alpha 255 added,
            // into the RGBA pixels expected back.
            const Rgba c = x < 16 ? Rgba{240, 130, 20} : Rgba{20, 60, 220};
            halves.insert(halves.end(), c.begin(), c.end());
            halvesRgba.insert(halvesRgba.end(), c.begin(), c.end());
            halvesRgba.push_back(255);
        }
    // PNG specs list width, height, colour type, samples, palette and alphas. Palette samples are
    // indices: 2, 0, 1 into red, green, blue gives blue, red, green. Palette entries beyond the
    // end of the alpha list are opaque, so {0, 128} leaves the third at 255. For RGB the alphas
    // are one colour in 16-bit values: 0, 250, 0, 251, 0, 252 makes the pixel 250, 251, 252
    // transparent. JPEG specs go on after the pixels with grey, progressive, quality and restart
    // rows.
    return {
        {"PngRgba", [] { return MakePngRgba(3, 2, SmallRgba); }, 3, 2, SmallRgba},
        {"PngRgbIsOpaque", [] { return MakePng({2, 1, 2, {1, 2, 3, 250, 251, 252}, {}, {}}); }, 2, 1,
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"PngRgbWithATransparentColour",
         [] { return MakePng({2, 1, 2, {1, 2, 3, 250, 251, 252}, {}, {0, 250, 0, 251, 0, 252}}); }, 2, 1,
         {1, 2, 3, 255, 250, 251, 252, 0}},
        {"PngPalette",
         [] { return MakePng({3, 1, 3, {2, 0, 1}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {}}); }, 3, 1,
         {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        {"PngPaletteWithAlphas",
         [] { return MakePng({3, 1, 3, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}}); }, 3, 1,
         {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}},
        {"PngPaletteWithOneTransparentEntry",
         [] { return MakePng({2, 1, 3, {0, 1}, {9, 9, 9, 200, 100, 0}, {0}}); }, 2, 1,
         {9, 9, 9, 0, 200, 100, 0, 255}},
        {"PngGrey", [] { return MakePng({3, 1, 0, {0, 128, 255}, {}, {}}); }, 3, 1,
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"PngGreyAlpha", [] { return MakePng({2, 1, 4, {90, 0, 200, 77}, {}, {}}); }, 2, 1,
         {90, 90, 90, 0, 200, 200, 200, 77}},
        {"JpegBaseline", [halves] { return MakeJpeg({32, 16, halves}); }, 32, 16, halvesRgba, 12},
        {"JpegProgressive", [halves] { return MakeJpeg({32, 16, halves, false, true}); }, 32, 16, halvesRgba, 12},
        {"JpegWithRestartMarkers", [halves] { return MakeJpeg({32, 16, halves, false, false, 95, 1}); }, 32, 16,
         halvesRgba, 12},
        {"JpegGrey", [] { return MakeJpeg({8, 8, Fill(8, 8, {77}), true}); }, 8, 8, Fill(8, 8, {77, 77, 77, 255}), 2},
    };
}

class GoodPicture : public ::testing::TestWithParam<GoodCase> {};

// Compares channel by channel, so a failure names the place: index 6 is channel 2 of pixel 1. The
// ASSERTs on success, size and pixel count come first because the loop dereferences the texture
// and indexes both arrays.
TEST_P(GoodPicture, DecodesToStraightRgbaRowsFromTheTop) {
    const auto& c = GetParam();
    const DecodedPicture decoded = DecodePicture(c.file(), c.name);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.error.empty());
    ASSERT_EQ(decoded.texture->width, c.width);
    ASSERT_EQ(decoded.texture->height, c.height);
    ASSERT_EQ(decoded.texture->pixels.size(), c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i)
        ASSERT_NEAR(int(decoded.texture->pixels[i]), int(c.pixels[i]), c.tolerance)
            << "pixel " << i / 4 << " channel " << i % 4;
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Files, GoodPicture, ::testing::ValuesIn(GoodCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// One file that must be refused. reason needs to be only a part of the message, and a case that
// sets no limits runs with the default ones.
struct BadCase {
    const char* name;
    std::function<std::string()> file;
    const char* reason;  // part of the error
    PictureLimits limits{};
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::string Png() { return MakePngRgba(3, 2, SmallRgba); }
std::string Jpeg() { return MakeJpeg({16, 8, Fill(16, 8, {10, 200, 30})}); }

// The scrambling helper recomputes the chunk's checksum, so it is the compressed data that breaks
// here and not the CRC.
std::string PngWithBrokenPixels() { return WithScrambledPixels(MakePng({8, 8, 6, Fill(8, 8, {1, 2, 3, 4}), {}, {}})); }

// Each case aims at one check. Cutting 12 bytes off a PNG removes exactly its IEND chunk (length,
// type and CRC, 4 bytes each), and 2 bytes off a JPEG its end marker. A size of 8000x8000 is
// 64000000 pixels, over the 16777216 allowed. A header claiming 300x200 promises far more rows
// than the 3x2 pixels stored. The side limit of 2 is broken by the width of 3 alone. Strings
// holding zero bytes are given an explicit length, or they would end at the first one.
std::vector<BadCase> BadCases() {
    return {
        {"ZeroBytes", [] { return std::string(); }, "no bytes"},
        {"Garbage", [] { return std::string("this is not a picture at all"); }, "not a PNG or JPEG file"},
        {"Bitmap", [] { return std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14); }, "not a PNG or JPEG file"},
        {"PngSignatureOnly", [] { return Png().substr(0, 8); }, "cut off"},
        {"PngCutInHalf", [] { return Png().substr(0, Png().size() / 2); }, "cut off"},
        {"PngWithoutEnd", [] { return Png().substr(0, Png().size() - 12); }, "cut off"},
        {"PngZeroSize", [] { return WithPngSize(Png(), 0, 2); }, "zero size"},
        {"PngHugeInHeader", [] { return WithPngSize(Png(), 100000, 100000); }, "100000x100000 pixels"},
        {"PngTooManyPixels", [] { return WithPngSize(Png(), 8000, 8000); }, "more than the 16777216 allowed"},
        {"PngSizeDisagreesWithPixels", [] { return WithPngSize(Png(), 300, 200); }, "malformed PNG data"},
        {"PngBrokenPixels", PngWithBrokenPixels, "malformed PNG data"},
        {"JpegCutInHalf", [] { return Jpeg().substr(0, Jpeg().size() / 2); }, "cut off"},
        {"JpegWithoutEnd", [] { return Jpeg().substr(0, Jpeg().size() - 2); }, "cut off"},
        {"JpegHugeInHeader", [] { return WithJpegSize(Jpeg(), 65535, 65535); }, "65535x65535 pixels"},
        {"JpegZeroSize", [] { return WithJpegSize(Jpeg(), 16, 0); }, "zero size"},
        {"JpegWithoutFrame", [] { return std::string("\xFF\xD8\xFF\xD9", 4); }, "no frame header"},
        {"OverTheByteLimit", Png, "bytes, more than the 64 allowed", PictureLimits{64}},
        {"OverASideLimit", Png, "a side longer than the 2 allowed", PictureLimits{PictureLimits::DefaultMaxBytes, 2}},
    };
}

class BadPicture : public ::testing::TestWithParam<BadCase> {};

// The picture is decoded under a fixed name rather than the case's own, so the message must carry
// the name passed in.
TEST_P(BadPicture, GivesAnErrorNamingThePictureAndNoTexture) {
    const auto& c = GetParam();
    const DecodedPicture decoded = DecodePicture(c.file(), "Icons/Coin", c.limits);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ(decoded.texture, nullptr);
    EXPECT_NE(decoded.error.find("picture \"Icons/Coin\" cannot be decoded"), std::string::npos) << decoded.error;
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
}

INSTANTIATE_TEST_SUITE_P(Files, BadPicture, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tries each length from 0 to one byte short of the file, for a PNG, a baseline JPEG and a
// progressive one. The whole file has to decode first, otherwise refusing its prefixes would prove
// nothing.
TEST(PictureDecoder, EveryCutOffPrefixIsRefused) {
    for (const std::string& file : {Png(), Jpeg(), MakeJpeg({16, 16, Fill(16, 16, {1, 2, 3}), false, true})}) {
        ASSERT_TRUE(DecodePicture(file, "whole").Ok());
        for (size_t n = 0; n < file.size(); ++n)
            ASSERT_FALSE(DecodePicture(std::string_view(file).substr(0, n), "prefix").Ok()) << n << " of " << file.size();
    }
}

// Decoding has to stop at the picture's own end, the IEND chunk or the JPEG end marker, whatever
// follows it.
TEST(PictureDecoder, BytesAfterTheEndAreIgnored) {
    for (const std::string& file : {Png(), Jpeg()}) {
        const DecodedPicture decoded = DecodePicture(file + "trailing bytes", "padded");
        EXPECT_TRUE(decoded.Ok()) << decoded.error;
    }
}

TEST(PictureDecoder, DecodesOnSeveralThreadsAtOnce) {
    const std::string png = MakePngRgba(64, 64, Fill(64, 64, {10, 20, 30, 40}));
    const std::string jpeg = MakeJpeg({64, 64, Fill(64, 64, {200, 100, 50})});
    // Decoded on this thread before the others start, as the reference for their PNG results.
    const std::vector<uint8_t> expected = DecodePicture(png, "png").texture->pixels;
    // One slot per thread, so the workers count without a lock; the slots are read only after the
    // joins.
    std::vector<int> ok(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                auto a = DecodePicture(png, "png");
                auto b = DecodePicture(jpeg, "jpeg");
                // The signature and IHDR take 33 bytes, so 40 cuts into the header of the next
                // chunk. Each round thus mixes a failing decode with the good ones.
                auto bad = DecodePicture(png.substr(0, 40), "bad");
                if (a.Ok() && a.texture->pixels == expected && b.Ok() && !bad.Ok()) ++ok[size_t(t)];
            }
            // Each worker makes this call itself, after its last decode.
            ReleasePictureDecoderThreadState();
        });
    for (auto& t : threads) t.join();
    for (int n : ok) EXPECT_EQ(n, 20);
}

TEST(PictureDecoder, DecodesAFileAndNamesThePathWhenItCannot) {
    Engine::Testing::TempDir dir("ruvo-pictures");
    const std::string path = dir.File("coin.png");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is decoded. Binary mode keeps newline bytes in the PNG from being translated.
    std::ofstream(path, std::ios::binary) << Png();
    const DecodedPicture decoded = DecodePictureFile(path);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.texture->width, 3);

    // The first limit is the byte count, and the signature and IHDR alone already exceed 16 bytes.
    // The error has to name the path as well as the limit.
    const DecodedPicture tooLarge = DecodePictureFile(path, PictureLimits{16});
    EXPECT_FALSE(tooLarge.Ok());
    EXPECT_NE(tooLarge.error.find(path), std::string::npos) << tooLarge.error;
    EXPECT_NE(tooLarge.error.find("more than the 16 allowed"), std::string::npos) << tooLarge.error;

    const DecodedPicture missing = DecodePictureFile(dir.File("none.png"));
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find(dir.File("none.png")), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace Engine::Image
