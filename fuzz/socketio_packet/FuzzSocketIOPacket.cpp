// libFuzzer target for the socket.io client's wire decoder.
//
// The input is a stream of frames as the WebSocket transport would deliver them, each a
// record [kind: 1 byte][length: 2 bytes, little endian][payload]; an odd kind is a binary
// frame, an even one a text frame (a final record may be short). Text frames go through
// the Engine.IO decoder and then, for message packets, the Socket.IO decoder; open
// packets through the handshake parser. Every packet the decoder accepts must survive
// encode -> decode unchanged. The raw input is also parsed as a server address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/socketio/protocol/EnginePacket.h"
#include "engine/socketio/protocol/SocketPacket.h"
#include "engine/socketio/protocol/Url.h"

using namespace Engine::SocketIO;

namespace {

void CheckRoundTrip(const SocketPacket& p) {
    EncodedSocketPacket encoded = EncodeSocketPacket(p);
    SocketPacketDecoder d;
    SocketPacket again;
    std::string error;
    auto r = d.AddText(encoded.text, again, error);
    for (const auto& a : encoded.attachments) {
        if (r != SocketPacketDecoder::Result::NeedMore) std::abort();
        r = d.AddBinary(a.data(), a.size(), again, error);
    }
    if (r != SocketPacketDecoder::Result::Packet) std::abort();
    if (again.type != p.type || again.nsp != p.nsp || again.id != p.id || again.data != p.data) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        ServerUrl url;
        std::string error;
        if (ParseServerUrl(std::string_view(reinterpret_cast<const char*>(data), size), url, error))
            (void)BuildEngineUrl(url, "/socket.io/", {{"k", url.host}});
    }

    SocketPacketDecoder decoder;
    size_t at = 0;
    while (at < size) {
        const uint8_t kind = data[at++];
        size_t length = 0;
        if (at + 2 <= size) {
            length = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
            at += 2;
        } else {
            at = size;
        }
        if (length > size - at) length = size - at;
        const uint8_t* payload = data + at;
        at += length;

        SocketPacket packet;
        std::string error;
        SocketPacketDecoder::Result result;
        if (kind & 1) {
            result = decoder.AddBinary(payload, length, packet, error);
        } else {
            EnginePacket frame;
            if (!DecodeEnginePacket(std::string_view(reinterpret_cast<const char*>(payload), length), frame, error))
                continue;
            if (frame.type == EnginePacketType::Open) {
                EngineHandshake h;
                (void)ParseEngineHandshake(frame.data, h, error);
                continue;
            }
            if (frame.type != EnginePacketType::Message) continue;
            result = decoder.AddText(frame.data, packet, error);
        }
        if (result == SocketPacketDecoder::Result::Error && error.empty()) std::abort();
        if (result == SocketPacketDecoder::Result::Packet) CheckRoundTrip(packet);
    }
    return 0;
}
