/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream held in a string. Samples pass
 * through the analysis state into blocks, blocks become packets, and the Ogg stream gathers
 * packets into pages that are appended to the result. The codec structures depend on one another,
 * so they are cleared in the reverse of their set-up order.
 */
#pragma once
// Encodes a short Ogg Vorbis file in memory (libvorbisenc) for the decoder tests.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace AudioTests {

// `samples` interleaved in -1..1.
inline std::string OggVorbis(int channels, int rate, const std::vector<float>& samples) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::string out;
    ogg_page page;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // A decoder needs these three headers before any audio, in this order. The flush that follows
    // ends their last page, so audio starts on a new one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    auto append = [&] {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    while (ogg_stream_flush(&os, &page)) append();
    const size_t frames = samples.size() / size_t(channels);
    float** buffer = vorbis_analysis_buffer(&vd, int(frames));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[f * size_t(channels) + size_t(c)];
    vorbis_analysis_wrote(&vd, int(frames));
    // A count of zero marks the end of input; without it the encoder would hold back the last
    // blocks.
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) append();
        }
    }
    while (ogg_stream_flush(&os, &page)) append();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace AudioTests
