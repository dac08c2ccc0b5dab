/*
 * Turns PNG or JPEG bytes into a tightly packed RGBA texture, or into an error text with no
 * texture. The file entry point checks the size and loads the bytes, then passes them to
 * DecodePicture, which wraps Decode and turns exceptions into errors. Decode checks the limits
 * against the parsed header first, then lets SDL_image decode, converts the surface to RGBA if
 * needed and copies its rows. The only state shared between calls is the decoder set-up in
 * DecoderFlags.
 */
#include "engine/image/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/image/PictureHeader.h"

namespace Engine::Image {
namespace {

// The image library's decoders are set up once for the process: setting them up is not
// safe from two threads at once, decoding afterwards is (each call has its own state, the
// library's error text is kept per thread, and the set-up check each decoding call makes
// only finds the flags already set).
int DecoderFlags() {
    static std::once_flag once;
    static int flags = 0;
    std::call_once(once, [] { flags = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    // The first call's result is kept for the process, so a decoder that was unavailable then is
    // not asked for again here.
    return flags;
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// Leaves the texture null, which is what makes Ok() false.
DecodedPicture Failed(std::string_view name, const std::string& why) {
    DecodedPicture out;
    out.error = "picture \"" + std::string(name) + "\" cannot be decoded: " + why;
    return out;
}

std::string LibraryError(const char* fallback) {
    const char* text = SDL_GetError();
    return text && *text ? std::string(text) : std::string(fallback);
}

DecodedPicture Decode(std::string_view bytes, std::string_view name, const PictureLimits& limits) {
    // SDL_RWFromConstMem takes its size as an int, so INT_MAX is a ceiling even when the caller's
    // limit is higher.
    if (bytes.size() > limits.maxBytes || bytes.size() > size_t(INT_MAX))
        return Failed(name, "it is " + std::to_string(bytes.size()) + " bytes, more than the " +
                                std::to_string(limits.maxBytes) + " allowed");
    std::string why;
    const auto header = ReadPictureHeader(bytes, &why);
    if (!header) return Failed(name, why);
    const std::string size = std::to_string(header->width) + "x" + std::to_string(header->height);
    if (header->width > limits.maxSide || header->height > limits.maxSide)
        return Failed(name, "it is " + size + " pixels, a side longer than the " + std::to_string(limits.maxSide) + " allowed");
    // Multiplied in 64 bits because two int sides can overflow an int. With the default limits
    // 8192x8192 passes the side check but is refused here: 67108864 pixels against 16777216.
    if (uint64_t(header->width) * uint64_t(header->height) > limits.maxPixels)
        return Failed(name, "it is " + size + " pixels, more than the " + std::to_string(limits.maxPixels) + " allowed");

    const int wanted = header->format == PictureFormat::Png ? IMG_INIT_PNG : IMG_INIT_JPG;
    if (!(DecoderFlags() & wanted))
        return Failed(name, std::string("no ") + PictureFormatName(header->format) + " decoder is available");

    // SDL keeps the last error until it is replaced, so an old message from this thread could
    // otherwise be reported as the reason for this failure.
    SDL_ClearError();
    // The stream reads straight from the caller's bytes without copying them, so they must stay in
    // place until it is closed.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return Failed(name, LibraryError("cannot read the bytes"));
    SurfacePtr decoded(header->format == PictureFormat::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source));
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(source);
    if (!decoded) return Failed(name, "malformed " + std::string(PictureFormatName(header->format)) + " data (" +
                                          LibraryError("the decoder refused it") + ")");
    // The limits were checked against the header's size, so a surface of any other size has not
    // been checked at all.
    if (decoded->w != header->width || decoded->h != header->height)
        return Failed(name, "the decoded size differs from the header's " + size);

    // Palettes, grey, RGB and colour keys become RGBA; RGBA rows are taken as they are.
    SurfacePtr rgba;
    // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in memory order on any platform. A colour
    // key marks transparency outside the alpha bytes, so such a surface must still be converted.
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(decoded.get())) {
        rgba = std::move(decoded);
    } else {
        rgba.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        // Frees the decoder's surface before the texture is allocated, so three copies of the
        // pixels never exist at once.
        decoded.reset();
        if (!rgba) return Failed(name, LibraryError("cannot convert the pixels"));
    }

    auto texture = std::make_shared<Texture>();
    texture->width = rgba->w;
    texture->height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    texture->pixels.resize(rowBytes * size_t(rgba->h));
    // The texture is resized before the lock is taken, so running out of memory there cannot leave
    // the surface locked.
    if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0)
        return Failed(name, LibraryError("cannot read the pixels"));
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    // A surface row may end in padding, so pitch can exceed the row's own bytes. The texture has
    // none: a picture 3 pixels wide takes exactly 12 bytes a row.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->pixels.data() + size_t(y) * rowBytes, rows + size_t(y) * size_t(rgba->pitch), rowBytes);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());

    DecodedPicture out;
    out.texture = std::move(texture);
    return out;
}

}  // namespace

DecodedPicture DecodePicture(std::string_view bytes, std::string_view name, const PictureLimits& limits) {
    try {
        return Decode(bytes, name, limits);
    } catch (const std::exception& e) {  // out of memory for the pixels, mostly
        return Failed(name, e.what());
    } catch (...) {
        return Failed(name, "unknown failure");
    }
}

DecodedPicture DecodePictureFile(const std::string& path, const PictureLimits& limits) {
    try {
        std::error_code ec;
        // The error_code form reports a missing or unreadable path through ec instead of throwing.
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) return Failed(path, "cannot read the file (" + ec.message() + ")");
        if (size > limits.maxBytes)
            return Failed(path, "it is " + std::to_string(size) + " bytes, more than the " +
                                    std::to_string(limits.maxBytes) + " allowed");
        std::ifstream in(path, std::ios::binary);
        std::string bytes(size_t(size), '\0');
        // A read that comes up short sets the fail state, so a file that shrank after its size was
        // taken is refused. An empty file passes with zero bytes and is refused by
        // ReadPictureHeader.
        if (!in || !in.read(bytes.data(), std::streamsize(bytes.size())))
            return Failed(path, "cannot read the file");
        return DecodePicture(bytes, path, limits);
    } catch (const std::exception& e) {
        return Failed(path, e.what());
    }
}

void ReleasePictureDecoderThreadState() { SDL_TLSCleanup(); }

}  // namespace Engine::Image
