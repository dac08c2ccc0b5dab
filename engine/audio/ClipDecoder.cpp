/*
 * Turns a sound file held in memory into a clip of interleaved float samples. DecodeClip checks
 * the size, picks a decoder by the leading bytes and catches a failed allocation from either path.
 * The WAV path caps the declared lengths in a copy, lets SDL parse it and converts the result in
 * one pass; the Ogg path feeds libvorbisfile through memory callbacks and appends block after
 * block. Both finish in Made or Failure, and nothing is kept between calls.
 */
#include "engine/audio/ClipDecoder.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace Engine::Audio {
namespace {

constexpr int MaxSampleRate = 768000;

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

DecodedClip Failure(std::string why) { return DecodedClip{nullptr, std::move(why)}; }

DecodedClip Made(std::string name, std::vector<float> samples, int channels, int rate) {
    if (samples.empty()) return Failure("it holds no samples");
    return DecodedClip{AudioClip::FromSamples(std::move(name), std::move(samples), channels, rate), ""};
}

// Each byte goes through uint8_t first: a plain char may be signed, and 0x80 or above would then
// spread its sign into the higher bits. The bytes 10 01 00 00 (hex) give 0x110, which is 272.
uint32_t ReadLE32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

void WriteLE32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

// SDL allocates a chunk's declared length before reading it: a header claiming gigabytes in
// a small file would allocate them. The copy handed to SDL declares no more than the file
// holds (a cut-off chunk then reads as the truncated file it is).
std::string WithBoundedChunks(std::string_view bytes) {
    std::string copy(bytes);
    const size_t size = copy.size();
    // The RIFF length at offset 4 counts what follows the first 8 bytes: a 100-byte file claiming
    // 4000 gets 92. DecodeClip has made sure of at least 12 bytes, so size - 8 cannot wrap.
    if (ReadLE32(copy.data() + 4) > size - 8) WriteLE32(copy.data() + 4, uint32_t(size - 8));
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t length = ReadLE32(copy.data() + at + 4);
        const size_t room = size - at - 8;
        if (length > room) {
            WriteLE32(copy.data() + at + 4, uint32_t(room));
            break;
        }
        // A chunk of length 5 moves on by 8 + 5 + 1 = 14. The padding may carry the position one
        // past the end; the loop condition then stops before room is computed.
        at += 8 + size_t(length) + (length & 1);  // chunks are padded to even sizes
    }
    return copy;
}

DecodedClip DecodeWav(std::string name, std::string_view original) {
    const std::string bounded = WithBoundedChunks(original);
    const std::string_view bytes = bounded;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Failure(std::string("cannot read the WAV data: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw on success and on failure alike, so no path here has to.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return Failure(std::string("not a readable WAV file: ") + SDL_GetError());
    struct Free {
        Uint8* b;
        ~Free() { SDL_FreeWAV(b); }
    } freeBuffer{buffer};
    if (spec.channels < 1 || spec.freq < 1 || spec.freq > MaxSampleRate)
        return Failure("the WAV file has " + std::to_string(int(spec.channels)) + " channels at " +
                       std::to_string(spec.freq) + " Hz");
    const int channels = spec.channels > 2 ? 2 : spec.channels;
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frameBytes == 0) return Failure("the WAV file's sample format is unknown");
    // The division drops an incomplete last frame: with 16-bit stereo a frame is 4 bytes, so 10
    // bytes give 2 frames. The limit below is tested on output samples, before the conversion
    // takes any memory.
    const size_t frames = length / frameBytes;
    if (frames * size_t(channels) > MaxDecodedSamples) return Failure("the WAV file is too long");
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, Uint8(channels),
                                                 spec.freq);
    if (!stream) return Failure(std::string("cannot convert the WAV file's samples: ") + SDL_GetError());
    std::vector<float> samples;
    // Without the flush the stream could hold back its last samples, and the count of available
    // bytes would come out short.
    bool ok = SDL_AudioStreamPut(stream, buffer, int(frames * frameBytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        samples.resize(size_t(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, samples.data(), int(samples.size() * sizeof(float)));
        ok = got >= 0;
        if (ok) samples.resize(size_t(got) / sizeof(float));
    }
    std::string problem = ok ? "" : std::string("cannot convert the WAV file's samples: ") + SDL_GetError();
    SDL_FreeAudioStream(stream);
    if (!ok) return Failure(problem);
    return Made(std::move(name), std::move(samples), channels, spec.freq);
}

// libvorbisfile reads the file through these, from memory.
struct MemoryFile {
    std::string_view bytes;
    size_t at = 0;
};

// Follows fread: only whole items are copied and their count is returned, so 10 bytes left with
// items of 4 yield 2, and 0 marks the end. The subtraction cannot wrap because MemSeek never lets
// the position pass the size.
size_t MemRead(void* out, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (f->bytes.size() - f->at) / size);
    std::memcpy(out, f->bytes.data() + f->at, n * size);
    f->at += n * size;
    return n;
}

// Going exactly to the end is allowed, as libvorbisfile does so to learn the length; a refused
// seek leaves the position as it was.
int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(f->at);
    else if (whence == SEEK_END) base = ogg_int64_t(f->bytes.size());
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->bytes.size())) return -1;
    f->at = size_t(to);
    return 0;
}

long MemTell(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

std::string VorbisError(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "the Ogg stream is not Vorbis";
        case OV_EVERSION: return "the Vorbis version is not supported";
        case OV_EBADHEADER: return "the Vorbis headers are broken";
        case OV_EBADLINK: return "a link of the Ogg stream is broken";
        case OV_EREAD: return "the Ogg data cannot be read";
        case OV_EFAULT: return "the Vorbis decoder failed";
        default: return "the Ogg Vorbis data is broken (" + std::to_string(code) + ")";
    }
}

DecodedClip DecodeOgg(std::string name, std::string_view bytes) {
    MemoryFile file{bytes, 0};
    // No close callback: the file object lives on this stack and owns nothing. It is declared
    // before the guard below, so it still exists when ov_clear runs.
    ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); rc != 0)
        return Failure("not a readable Ogg Vorbis file: " + VorbisError(rc));
    struct Clear {
        OggVorbis_File* vf;
        ~Clear() { ov_clear(vf); }
    } clear{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > MaxSampleRate)
        return Failure("the Ogg Vorbis file has no usable channel count or sample rate");
    const int inChannels = info->channels;
    const long rate = info->rate;
    const int channels = inChannels > 2 ? 1 : inChannels;
    std::vector<float> samples;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&vf, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (frames < 0) return Failure(VorbisError(int(frames)));
        // A chained Ogg file may switch format from one link to the next, but a clip has a single
        // channel count and rate.
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != inChannels || now->rate != rate)
            return Failure("the Ogg Vorbis file changes its channels or sample rate midway");
        if (samples.size() + size_t(frames) * size_t(channels) > MaxDecodedSamples)
            return Failure("the Ogg Vorbis file is too long");
        for (long f = 0; f < frames; ++f) {
            if (channels == inChannels) {
                for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][f]);
            } else {
                // The average, not the sum, keeps the mix within the range of its inputs: 0.9, 0.3
                // and 0.0 become 0.4.
                float sum = 0.0f;
                for (int c = 0; c < inChannels; ++c) sum += pcm[c][f];
                samples.push_back(sum / float(inChannels));
            }
        }
    }
    return Made(std::move(name), std::move(samples), channels, int(rate));
}

}  // namespace

DecodedClip DecodeClip(std::string name, std::string_view bytes) try {
    if (bytes.size() > MaxInputBytes) return Failure("the file is larger than " + std::to_string(MaxInputBytes) + " bytes");
    // The length test comes before substr(8, 4), which throws on fewer than 8 bytes, and the chunk
    // walk relies on it too.
    if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WAVE") return DecodeWav(std::move(name), bytes);
    if (StartsWith(bytes, "OggS")) return DecodeOgg(std::move(name), bytes);
    return Failure("neither a WAV nor an Ogg Vorbis file");
} catch (const std::bad_alloc&) {
    return Failure("out of memory while decoding");
}

}  // namespace Engine::Audio
