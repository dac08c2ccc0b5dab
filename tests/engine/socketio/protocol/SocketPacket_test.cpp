// Socket.IO packets: encoding, decoding, binary attachments, what is refused.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/SocketPacket.h"

using namespace Engine::SocketIO;
using nlohmann::json;

namespace {

SocketPacket DecodeOne(const std::string& text) {
    SocketPacketDecoder d;
    SocketPacket p;
    std::string error;
    auto r = d.AddText(text, p, error);
    EXPECT_EQ(r, SocketPacketDecoder::Result::Packet) << text << ": " << error;
    return p;
}

bool Refused(const std::string& text) {
    SocketPacketDecoder d;
    SocketPacket p;
    std::string error;
    return d.AddText(text, p, error) == SocketPacketDecoder::Result::Error && !error.empty();
}

}  // namespace

TEST(SocketIOPacket, EncodesLikeTheJavaScriptClient) {
    SocketPacket p;
    p.type = SocketPacketType::Connect;
    EXPECT_EQ(EncodeSocketPacket(p).text, "0");
    p.nsp = "/mm";
    EXPECT_EQ(EncodeSocketPacket(p).text, "0/mm,");
    p.data = json{{"token", "t"}};
    EXPECT_EQ(EncodeSocketPacket(p).text, "0/mm,{\"token\":\"t\"}");

    SocketPacket e;
    e.type = SocketPacketType::Event;
    e.data = json::array({"hello", 1, json{{"a", true}}});
    EXPECT_EQ(EncodeSocketPacket(e).text, "2[\"hello\",1,{\"a\":true}]");
    e.nsp = "/mm";
    e.id = 12;
    EXPECT_EQ(EncodeSocketPacket(e).text, "2/mm,12[\"hello\",1,{\"a\":true}]");
    EXPECT_EQ(EncodeSocketPacket(e, "4").text, "42/mm,12[\"hello\",1,{\"a\":true}]");

    SocketPacket a;
    a.type = SocketPacketType::Ack;
    a.id = 3;
    a.data = json::array({"ok"});
    EXPECT_EQ(EncodeSocketPacket(a).text, "33[\"ok\"]");

    SocketPacket d;
    d.type = SocketPacketType::Disconnect;
    d.nsp = "/mm";
    EXPECT_EQ(EncodeSocketPacket(d).text, "1/mm,");
}

TEST(SocketIOPacket, DecodesEventsAcksAndNamespaces) {
    auto p = DecodeOne("2[\"hello\",\"world\"]");
    EXPECT_EQ(p.type, SocketPacketType::Event);
    EXPECT_EQ(p.nsp, "/");
    EXPECT_FALSE(p.id);
    EXPECT_EQ(p.data, json::array({"hello", "world"}));

    p = DecodeOne("2/mm,7[\"ev\",{\"x\":1}]");
    EXPECT_EQ(p.nsp, "/mm");
    ASSERT_TRUE(p.id);
    EXPECT_EQ(*p.id, 7u);

    p = DecodeOne("3/mm,7[]");
    EXPECT_EQ(p.type, SocketPacketType::Ack);
    EXPECT_EQ(*p.id, 7u);
    EXPECT_TRUE(p.data.is_array());

    p = DecodeOne("0/mm,{\"sid\":\"abc\"}");
    EXPECT_EQ(p.type, SocketPacketType::Connect);
    EXPECT_EQ(p.data["sid"], "abc");

    p = DecodeOne("4/refuse,{\"message\":\"no\",\"data\":{\"reason\":\"test\"}}");
    EXPECT_EQ(p.type, SocketPacketType::ConnectError);
    EXPECT_EQ(p.data["message"], "no");

    p = DecodeOne("4\"legacy text\"");
    EXPECT_EQ(p.data, "legacy text");

    p = DecodeOne("1/mm,");
    EXPECT_EQ(p.type, SocketPacketType::Disconnect);
    EXPECT_TRUE(p.data.is_null());

    // A namespace at the very end needs no comma.
    p = DecodeOne("1/mm");
    EXPECT_EQ(p.nsp, "/mm");

    // A numeric event name is accepted (the JavaScript decoder allows it).
    p = DecodeOne("2[42,\"x\"]");
    EXPECT_EQ(p.data[0], 42);
}

TEST(SocketIOPacket, RoundTripsEncodedPackets) {
    SocketPacket e;
    e.type = SocketPacketType::Event;
    e.nsp = "/a/b";
    e.id = MaxAckId;
    e.data = json::array({"name", "with \"quotes\" and \\ and \u00e9", json::array({1, 2}), nullptr});
    auto p = DecodeOne(EncodeSocketPacket(e).text);
    EXPECT_EQ(p.nsp, e.nsp);
    EXPECT_EQ(*p.id, MaxAckId);
    EXPECT_EQ(p.data, e.data);
}

TEST(SocketIOPacket, RefusesMalformedPackets) {
    for (const char* bad : {
             "",                          // empty
             "7",                         // unknown type
             "x[]",                       // not a digit
             "2",                         // event without data
             "2[]",                       // event without a name
             "2{\"a\":1}",                // event data not an array
             "2[\"connect\"]",            // reserved name
             "2[\"disconnect\",1]",       // reserved name
             "2[true]",                   // name neither text nor number
             "2[\"a\"",                   // broken JSON
             "2[\"a\"]junk",              // trailing junk
             "3[]",                       // ack without id
             "31{}",                      // ack data not an array
             "0[]",                       // connect data not an object
             "05{\"sid\":\"a\"}",         // id on a connect
             "1/mm,{}",                   // disconnect with data
             "4[1]",                      // connect error data neither object nor text
             "2/mm,99999999999999999[\"a\"]",  // id too long
             "2/mm,9007199254740992[\"a\"]",   // id above 2^53 - 1
             "5[\"a\"]",                  // binary without attachment count
             "5x-[\"a\"]",                // bad attachment count
             "51001-[\"a\"]",             // too many attachments
         }) {
        EXPECT_TRUE(Refused(bad)) << "accepted: " << bad;
    }
}

TEST(SocketIOPacket, RefusesDeepNesting) {
    std::string deep = "2[\"a\",";
    for (int i = 0; i < 10000; ++i) deep += '[';
    for (int i = 0; i < 10000; ++i) deep += ']';
    deep += ']';
    EXPECT_TRUE(Refused(deep));
    // Brackets inside strings do not count.
    std::string text = "2[\"a\",\"" + std::string(10000, '[') + "\"]";
    auto p = DecodeOne(text);
    EXPECT_EQ(p.data[1].get<std::string>().size(), 10000u);
}

TEST(SocketIOPacket, BinaryAttachmentsRoundTrip) {
    SocketPacket e;
    e.type = SocketPacketType::Event;
    e.nsp = "/mm";
    e.id = 4;
    e.data = json::array({"upload", json::binary({1, 2, 3}), json{{"inner", json::binary({9})}}});
    auto encoded = EncodeSocketPacket(e);
    EXPECT_EQ(encoded.text.rfind("52-/mm,4[", 0), 0u) << encoded.text;
    ASSERT_EQ(encoded.attachments.size(), 2u);

    SocketPacketDecoder d;
    SocketPacket out;
    std::string error;
    ASSERT_EQ(d.AddText(encoded.text, out, error), SocketPacketDecoder::Result::NeedMore) << error;
    EXPECT_TRUE(d.AwaitingAttachments());
    ASSERT_EQ(d.AddBinary(encoded.attachments[0].data(), encoded.attachments[0].size(), out, error),
              SocketPacketDecoder::Result::NeedMore);
    ASSERT_EQ(d.AddBinary(encoded.attachments[1].data(), encoded.attachments[1].size(), out, error),
              SocketPacketDecoder::Result::Packet)
        << error;
    EXPECT_EQ(out.type, SocketPacketType::Event);
    EXPECT_EQ(out.data, e.data);
}

TEST(SocketIOPacket, RefusesBadBinarySequences) {
    SocketPacketDecoder d;
    SocketPacket out;
    std::string error;
    const uint8_t byte = 7;
    EXPECT_EQ(d.AddBinary(&byte, 1, out, error), SocketPacketDecoder::Result::Error);
    // A text frame while attachments are awaited.
    ASSERT_EQ(d.AddText("51-[\"a\",{\"_placeholder\":true,\"num\":0}]", out, error), SocketPacketDecoder::Result::NeedMore);
    EXPECT_EQ(d.AddText("2[\"b\"]", out, error), SocketPacketDecoder::Result::Error);
    // A placeholder pointing past the attachments.
    ASSERT_EQ(d.AddText("51-[\"a\",{\"_placeholder\":true,\"num\":1}]", out, error), SocketPacketDecoder::Result::NeedMore);
    EXPECT_EQ(d.AddBinary(&byte, 1, out, error), SocketPacketDecoder::Result::Error);
    // Zero attachments but a placeholder.
    EXPECT_EQ(d.AddText("50-[\"a\",{\"_placeholder\":true,\"num\":0}]", out, error), SocketPacketDecoder::Result::Error);
    // And the decoder still works afterwards.
    EXPECT_EQ(d.AddText("2[\"ok\"]", out, error), SocketPacketDecoder::Result::Packet);
}

TEST(SocketIOPacket, AnUnpairedSurrogateInAnEventReadsAsTheReplacementCharacter) {
    // What a JavaScript server sends for the string "x\ud800y": valid JSON.
    auto p = DecodeOne(R"(2/mm,["t","x\ud800y",{"k":"\udc00"}])");
    EXPECT_EQ(p.data, json::array({"t", "x\xEF\xBF\xBDy", json{{"k", "\xEF\xBF\xBD"}}}));
    // And it survives our own encoder (as UTF-8).
    EXPECT_EQ(DecodeOne(EncodeSocketPacket(p).text).data, p.data);
}
