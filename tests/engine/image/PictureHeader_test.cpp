// The header reader: the format and size a file claims, read without decoding it.
#include "engine/image/PictureHeader.h"

#include <gtest/gtest.h>

#include "tests/engine/image/support/PictureFiles.h"

namespace Engine::Image {
namespace {

using namespace Testing;

// The huge PNG is a 1x1 picture with a rewritten header: its claimed 70000x90000 must come back as
// it stands, which shows that the reader neither looks at the pixels nor applies a size limit.
TEST(PictureHeader, ReadsTheFormatAndSizeOfEachKind) {
    const struct {
        const char* name;
        std::string file;
        PictureFormat format;
        int width, height;
    } cases[] = {
        {"png", MakePngRgba(5, 3, Fill(5, 3, {1, 2, 3, 4})), PictureFormat::Png, 5, 3},
        {"huge png", WithPngSize(MakePngRgba(1, 1, {0, 0, 0, 0}), 70000, 90000), PictureFormat::Png, 70000, 90000},
        {"jpeg", MakeJpeg({24, 9, Fill(24, 9, {9, 9, 9})}), PictureFormat::Jpeg, 24, 9},
        {"progressive jpeg", MakeJpeg({9, 24, Fill(9, 24, {9, 9, 9}), false, true}), PictureFormat::Jpeg, 9, 24},
        {"jpeg with restarts", MakeJpeg({40, 40, Fill(40, 40, {9, 9, 9}), false, false, 90, 1}), PictureFormat::Jpeg, 40, 40},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto header = ReadPictureHeader(c.file, &error);
        ASSERT_TRUE(header) << c.name << ": " << error;
        EXPECT_EQ(header->format, c.format) << c.name;
        EXPECT_EQ(header->width, c.width) << c.name;
        EXPECT_EQ(header->height, c.height) << c.name;
    }
}

TEST(PictureHeader, RefusesAJpegWhoseStructureDoesNotHold) {
    const std::string jpeg = MakeJpeg({8, 8, Fill(8, 8, {1, 1, 1})});
    // Finds the start-of-scan marker, and below it the baseline frame header; the broken files are
    // cut and joined at these two places.
    const size_t sos = jpeg.find("\xFF\xDA");
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sos, std::string::npos);
    ASSERT_NE(sof, std::string::npos);
    // The length is big-endian and counts its own two bytes but not the marker, hence the 2 added
    // below. With three components it is 8 + 3 * 3 = 17, so the frame segment is 19 bytes.
    const size_t sofLength = size_t(uint8_t(jpeg[sof + 2])) << 8 | uint8_t(jpeg[sof + 3]);
    const std::string frame = jpeg.substr(sof, 2 + sofLength);
    const std::string scan = jpeg.substr(sos, jpeg.size() - 2 - sos);  // up to EOI
    std::string manyScans = jpeg.substr(0, sos);
    // Runs to MaxJpegScans inclusive, which makes one scan more than allowed.
    for (int i = 0; i <= MaxJpegScans; ++i) manyScans += scan;
    manyScans += "\xFF\xD9";
    // The inserted segments go right after the two-byte start marker. Length 1 is impossible, as
    // the length field itself takes 2 bytes, and 0x7FFF promises 32767 bytes where the file ends.
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"two frame headers", jpeg.substr(0, sos) + frame + jpeg.substr(sos), "more than one frame header"},
        {"scan before the frame", jpeg.substr(0, sof) + jpeg.substr(sof + frame.size()), "before its frame header"},
        {"segment length below two", jpeg.substr(0, 2) + std::string("\xFF\xE0\x00\x01", 4) + jpeg.substr(2),
         "broken segment"},
        {"segment running past the end", jpeg.substr(0, 2) + std::string("\xFF\xE0\x7F\xFF", 4), "cut off"},
        {"too many scans", manyScans, "too many scans"},
        {"a second start of image", jpeg.substr(0, 2) + std::string("\xFF\xD8", 2) + jpeg.substr(2), "broken segment"},
    };
    std::string error;
    std::string enough = jpeg.substr(0, sos);
    // Exactly MaxJpegScans scans must still be accepted, which pins the limit from the other side.
    for (int i = 0; i < MaxJpegScans; ++i) enough += scan;
    EXPECT_TRUE(ReadPictureHeader(enough + "\xFF\xD9", &error)) << error;
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadPictureHeader(c.file, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace Engine::Image
