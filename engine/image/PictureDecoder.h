#pragma once
// Decodes PNG and JPEG files into textures (straight RGBA8, rows from the top).
//
//   auto decoded = DecodePicture(bytes, "Icons/Coin");
//   if (!decoded.Ok()) Log::Error(decoded.error);
//
// Pictures come from outside (content packages, downloads), so the decoder trusts nothing:
// the byte count and the size the header claims are checked against the limits before any
// pixel buffer is allocated, a cut-off file is refused before it is decoded, and a malformed
// one gives an error and no texture, never a crash or an exception. Decoding is safe to call
// from any thread, several at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/image/Texture.h"

namespace Engine::Image {

struct PictureLimits {
    static constexpr size_t DefaultMaxBytes = 32u * 1024 * 1024;
    static constexpr int DefaultMaxSide = 8192;
    static constexpr uint64_t DefaultMaxPixels = 4096ull * 4096;  // 64 MB of pixels

    size_t maxBytes = DefaultMaxBytes;    // of the file
    int maxSide = DefaultMaxSide;         // width and height each
    uint64_t maxPixels = DefaultMaxPixels;  // width * height
};

struct DecodedPicture {
    TexturePtr texture;  // null when the picture could not be decoded
    std::string error;   // names the picture and says why; empty on success

    bool Ok() const { return texture != nullptr; }
};

// `name` only goes into the error text (a content path, a download id, a file name).
DecodedPicture DecodePicture(std::string_view bytes, std::string_view name, const PictureLimits& limits = {});
// Reads the file (refusing one larger than the byte limit before reading it) and decodes it;
// the error names the path.
DecodedPicture DecodePictureFile(const std::string& path, const PictureLimits& limits = {});

// The image library keeps a little storage per thread (its error text). A worker thread that
// decoded pictures calls this before it ends, or that storage outlives it; never on the thread
// that runs the window, whose per-thread state the library shares.
void ReleasePictureDecoderThreadState();

}  // namespace Engine::Image
