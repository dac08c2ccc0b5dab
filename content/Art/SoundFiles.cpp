/*
 * Builds whole sound files in memory, appending bytes to a vector that the caller receives. For
 * WAV the sizes are known beforehand, so the header is written complete and the samples follow.
 * For Vorbis the samples pass through the encoder in chunks: samples become blocks, blocks become
 * packets, and packets gather into Ogg pages that are copied out. The three header packets must go
 * in before any audio, and the end mark must come before the last flush.
 */
#include "content/Art/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Ruvo::Art {
namespace {

// Low byte first whatever the host's byte order, as RIFF needs: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

void PutTag(std::vector<uint8_t>& out, const char tag[4]) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// The page points into memory the stream owns and reuses, so its bytes are copied before the next
// call on the stream.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The stream's serial number: fixed, so that the file is the same on every run.
constexpr int OggSerial = 0x52757630;

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size leaves out the tag and this field, 8 of the header's 44 bytes: 100 samples give 200
    // data bytes and 236 here.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, uint32_t(sampleRate));
    PutU32(out, uint32_t(sampleRate) * 2);  // bytes a second
    PutU16(out, 2);                         // bytes a frame
    PutU16(out, 16);                        // bits a sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, uint16_t(s));
    return out;
}

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int sampleRate, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses these settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, OggSerial);

    std::vector<uint8_t> out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, so that audio starts on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Takes out every block that is ready. Pages leave only once full, so a remainder stays in the
    // stream for a later call or the final flush.
    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    };
    constexpr size_t Chunk = 4096;
    for (size_t at = 0; at < samples.size(); at += Chunk) {
        const size_t n = std::min(Chunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        // Scales to -1 up to just under 1: -32768 becomes -1.0.
        for (size_t i = 0; i < n; ++i) buffer[0][i] = float(samples[at + i]) / 32768.0f;
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // Lets the encoder release the samples it still holds, hence the second drain. Empty input
    // skips the loop and arrives here directly.
    vorbis_analysis_wrote(&dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Reverse order of set-up: the block refers to the encoder state, which refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace Ruvo::Art
