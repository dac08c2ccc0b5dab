// libFuzzer target for the picture decoder (pictures from content packages and downloads).
//
// Any bytes either decode to a texture or give an error naming the picture, never a crash, an
// exception or an allocation past the limits. A texture that decodes has the size the
// header reader found, within the limits, and exactly four bytes a pixel; a picture the header
// reader refuses never decodes. The limits are small so that each input stays fast; the checks
// before the decoder are the same at any size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/image/PictureDecoder.h"
#include "engine/image/PictureHeader.h"

using namespace Engine::Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PictureLimits limits{1u << 20, 1024, 512u * 512u};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string headerError;
    const auto header = ReadPictureHeader(bytes, &headerError);
    if (!header && headerError.empty()) __builtin_trap();

    const DecodedPicture decoded = DecodePicture(bytes, "fuzz", limits);
    if (!decoded.Ok()) {
        if (decoded.error.find("picture \"fuzz\"") == std::string::npos) __builtin_trap();
        return 0;
    }
    const Texture& t = *decoded.texture;
    if (!header || !decoded.error.empty()) __builtin_trap();
    if (t.width != header->width || t.height != header->height) __builtin_trap();
    if (t.width > limits.maxSide || t.height > limits.maxSide) __builtin_trap();
    if (uint64_t(t.width) * uint64_t(t.height) > limits.maxPixels) __builtin_trap();
    if (t.pixels.size() != size_t(t.width) * size_t(t.height) * 4 || t.Empty()) __builtin_trap();
    return 0;
}
