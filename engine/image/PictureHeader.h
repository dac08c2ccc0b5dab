#pragma once
// What a picture file says about itself before any pixel is decoded: its format (PNG or
// JPEG, told by the first bytes) and its size. The reader also walks the file's structure
// (PNG chunks up to IEND, JPEG segments and scans up to EOI), so a cut-off file is refused
// here instead of decoding into a half-grey picture. It reads only the bytes it is given and
// allocates nothing, so it can vet a picture from outside before the decoder sizes a buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Image {

enum class PictureFormat { Png, Jpeg };

const char* PictureFormatName(PictureFormat format);

// More scans than any encoder writes (a progressive file has about ten): each one costs the
// decoder a pass over the whole picture, so a file of thousands is refused.
inline constexpr int MaxJpegScans = 100;

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
};

// The header, or nothing with the reason in `error` (when given): not a PNG or JPEG file,
// a header that does not fit in the bytes, a zero size, a structure that runs past the end,
// more than MaxJpegScans scans.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string* error = nullptr);

}  // namespace Engine::Image
