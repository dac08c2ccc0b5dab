// The wire codec: Engine.IO packets, the handshake, Socket.IO packets, addresses, backoff.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/Backoff.h"
#include "engine/socketio/protocol/EnginePacket.h"
#include "engine/socketio/protocol/SocketPacket.h"
#include "engine/socketio/protocol/Url.h"

using namespace Engine::SocketIO;
using nlohmann::json;

namespace {

// Feeds one text frame to a fresh decoder and expects a whole packet straight away, so it fits
// only packets without attachments. The check is an EXPECT because a fatal ASSERT cannot be used
// in a function that returns a value; after a failure the caller goes on with whatever p holds.
SocketPacket DecodeOne(const std::string& text) {
    SocketPacketDecoder d;
    SocketPacket p;
    std::string error;
    auto r = d.AddText(text, p, error);
    EXPECT_EQ(r, SocketPacketDecoder::Result::Packet) << text << ": " << error;
    return p;
}

// A refusal counts only if the decoder also filled in the error text, so a silent failure returns
// false here. The decoder is new for each call, which keeps one bad input from affecting the next.
bool Refused(const std::string& text) {
    SocketPacketDecoder d;
    SocketPacket p;
    std::string error;
    return d.AddText(text, p, error) == SocketPacketDecoder::Result::Error && !error.empty();
}

}  // namespace

TEST(SocketIOEnginePacket, DecodesEveryType) {
    EnginePacket p;
    std::string error;
    ASSERT_TRUE(DecodeEnginePacket("2", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Ping);
    EXPECT_EQ(p.data, "");
    // Only the leading 4 belongs to Engine.IO. The rest, 2["a"], is passed on unparsed and is
    // itself a Socket.IO event packet.
    ASSERT_TRUE(DecodeEnginePacket("42[\"a\"]", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Message);
    EXPECT_EQ(p.data, "2[\"a\"]");
    ASSERT_TRUE(DecodeEnginePacket("6", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Noop);
    // An empty frame has no type digit, 7 is one past the last type (6, noop), and x is not a
    // digit.
    EXPECT_FALSE(DecodeEnginePacket("", p, error));
    EXPECT_FALSE(DecodeEnginePacket("7", p, error));
    EXPECT_FALSE(DecodeEnginePacket("x", p, error));
    EXPECT_EQ(EncodeEnginePacket(EnginePacketType::Pong), "3");
    EXPECT_EQ(EncodeEnginePacket(EnginePacketType::Message, "0/mm,"), "40/mm,");
}

TEST(SocketIOEnginePacket, ParsesTheHandshake) {
    EngineHandshake h;
    std::string error;
    ASSERT_TRUE(ParseEngineHandshake(
        R"({"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000000})", h, error))
        << error;
    EXPECT_EQ(h.sid, "abc");
    // The handshake gives milliseconds and the struct holds seconds, so 300 becomes 0.3 and 200
    // becomes 0.2.
    EXPECT_DOUBLE_EQ(h.pingIntervalSeconds, 0.3);
    EXPECT_DOUBLE_EQ(h.pingTimeoutSeconds, 0.2);
    EXPECT_EQ(h.maxPayload, 1000000u);
    // maxPayload and upgrades are optional.
    ASSERT_TRUE(ParseEngineHandshake(R"({"sid":"x","pingInterval":1,"pingTimeout":1})", h, error));
    // h still held 1000000 from the first parse, so the 0 also shows that a field absent from the
    // JSON is reset rather than left over.
    EXPECT_EQ(h.maxPayload, 0u);
}

TEST(SocketIOEnginePacket, RefusesBadHandshakes) {
    EngineHandshake h;
    std::string error;
    // In order: text that is no JSON object, a sid that is missing, empty or not text, an interval
    // that is missing, text, zero or negative, a time-out too large to accept, a negative
    // maxPayload, and upgrades that are not an array of strings.
    for (const char* bad : {"", "[]", "{", R"({"pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"","pingInterval":1,"pingTimeout":1})", R"({"sid":5,"pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"a","pingTimeout":1})", R"({"sid":"a","pingInterval":"1","pingTimeout":1})",
                            R"({"sid":"a","pingInterval":0,"pingTimeout":1})", R"({"sid":"a","pingInterval":-5,"pingTimeout":1})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1e300})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":-1})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":"websocket"})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":[1]})"}) {
        // Cleared in each round, or the message from the previous input would satisfy the check
        // for a non-empty error.
        error.clear();
        EXPECT_FALSE(ParseEngineHandshake(bad, h, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SocketIOPacket, EncodesLikeTheJavaScriptClient) {
    SocketPacket p;
    p.type = SocketPacketType::Connect;
    // With nsp left at its default and no data set, neither is written, and the packet shrinks to
    // its type digit.
    EXPECT_EQ(EncodeSocketPacket(p).text, "0");
    p.nsp = "/mm";
    // The comma closes the namespace even when nothing follows it.
    EXPECT_EQ(EncodeSocketPacket(p).text, "0/mm,");
    p.data = json{{"token", "t"}};
    EXPECT_EQ(EncodeSocketPacket(p).text, "0/mm,{\"token\":\"t\"}");

    SocketPacket e;
    e.type = SocketPacketType::Event;
    e.data = json::array({"hello", 1, json{{"a", true}}});
    EXPECT_EQ(EncodeSocketPacket(e).text, "2[\"hello\",1,{\"a\":true}]");
    e.nsp = "/mm";
    e.id = 12;
    // The fields come in a fixed order: type 2, namespace /mm with its comma, id 12, then the JSON
    // data. The id needs no separator because the data of an event starts with a bracket.
    EXPECT_EQ(EncodeSocketPacket(e).text, "2/mm,12[\"hello\",1,{\"a\":true}]");
    // The second argument is put in front of the text. With "4", the Engine.IO message type, the
    // result is a complete frame and needs no second encoding step.
    EXPECT_EQ(EncodeSocketPacket(e, "4").text, "42/mm,12[\"hello\",1,{\"a\":true}]");

    SocketPacket a;
    a.type = SocketPacketType::Ack;
    a.id = 3;
    a.data = json::array({"ok"});
    // The first 3 is the ack type and the second is the id.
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
    // Without digits before the data the id stays unset, which is how an event that wants no reply
    // is told from one that does.
    EXPECT_FALSE(p.id);
    EXPECT_EQ(p.data, json::array({"hello", "world"}));

    p = DecodeOne("2/mm,7[\"ev\",{\"x\":1}]");
    EXPECT_EQ(p.nsp, "/mm");
    // Fatal, because the next line dereferences the id.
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

    // Connect error data may be plain text instead of an object. With no namespace in the packet,
    // the JSON follows the type digit directly.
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
    // The largest id must pass in both directions; a decoder limit one too low would show up here.
    e.id = MaxAckId;
    // Quotes and the backslash need JSON escapes, the accented letter is outside ASCII, and the
    // nested array and null check that values keep their types.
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
        // The input is printed on failure because the loop gives no other hint which one was
        // accepted. For the id limit, 9007199254740992 is 2^53, one more than the largest integer
        // up to which a JavaScript number is exact. In 51001- the type is 5 and the attachment
        // count 1001.
        EXPECT_TRUE(Refused(bad)) << "accepted: " << bad;
    }
}

// The brackets are balanced and the JSON is well formed, so depth is the only ground for refusal.
// A parser that recurses once per level could otherwise run out of stack on a short message.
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

// The encoder takes each binary value out of the data into a list of attachments, and the decoder
// holds the packet back until all of them have arrived, in order. Comparing the data at the end
// shows that each one returned to its own place, including the one nested in an object.
TEST(SocketIOPacket, BinaryAttachmentsRoundTrip) {
    SocketPacket e;
    e.type = SocketPacketType::Event;
    e.nsp = "/mm";
    e.id = 4;
    e.data = json::array({"upload", json::binary({1, 2, 3}), json{{"inner", json::binary({9})}}});
    auto encoded = EncodeSocketPacket(e);
    // rfind with position 0 tests for a prefix. Here 5 is the binary event type, 2- the number of
    // attachments, /mm, the namespace and 4 the id.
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
    // The binary type exists only on the wire; the caller gets an ordinary Event.
    EXPECT_EQ(out.type, SocketPacketType::Event);
    EXPECT_EQ(out.data, e.data);
}

// One decoder serves the whole test on purpose: each step also checks that the refusal before it
// left no half-built packet behind.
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
    // With one attachment the only valid index is 0. The text frame was still accepted, so the bad
    // index comes to light only when the last attachment is in and the placeholders are filled.
    EXPECT_EQ(d.AddBinary(&byte, 1, out, error), SocketPacketDecoder::Result::Error);
    // Zero attachments but a placeholder.
    EXPECT_EQ(d.AddText("50-[\"a\",{\"_placeholder\":true,\"num\":0}]", out, error), SocketPacketDecoder::Result::Error);
    // And the decoder still works afterwards.
    EXPECT_EQ(d.AddText("2[\"ok\"]", out, error), SocketPacketDecoder::Result::Packet);
}

TEST(SocketIOUrl, ParsesServerAddresses) {
    ServerUrl u;
    std::string error;
    ASSERT_TRUE(ParseServerUrl("http://127.0.0.1:8080/mm", u, error)) << error;
    EXPECT_FALSE(u.secure);
    EXPECT_EQ(u.host, "127.0.0.1");
    EXPECT_EQ(u.port, 8080);
    EXPECT_EQ(u.path, "/mm");
    // Scheme and host are matched without regard to case and the host is stored in lower case. The
    // missing port follows from the scheme (443) and the missing path becomes a slash.
    ASSERT_TRUE(ParseServerUrl("HTTPS://Example.COM?x=1", u, error));
    EXPECT_TRUE(u.secure);
    EXPECT_EQ(u.host, "example.com");
    EXPECT_EQ(u.port, 443);
    EXPECT_EQ(u.path, "/");
    EXPECT_EQ(u.query, "x=1");
    ASSERT_TRUE(ParseServerUrl("ws://[::1]:9/a?b=c#frag", u, error));
    // The brackets only mark off the IPv6 address and are not kept in host; the fragment is
    // dropped and does not end up in the query.
    EXPECT_EQ(u.host, "::1");
    EXPECT_EQ(u.port, 9);
    EXPECT_EQ(u.query, "b=c");
    // These lack a scheme, use an unknown one, have no host, give a port outside 1 to 65535 or
    // with a letter in it, carry a user name, leave a bracket open, or contain a space.
    for (const char* bad : {"127.0.0.1:80", "ftp://x", "http://", "http://:80", "http://h:0", "http://h:65536",
                            "http://h:8x", "http://u@h", "http://[::1", "http://h h"}) {
        EXPECT_FALSE(ParseServerUrl(bad, u, error)) << bad;
    }
}

TEST(SocketIOUrl, BuildsTheEngineAddress) {
    ServerUrl u;
    std::string error;
    ASSERT_TRUE(ParseServerUrl("https://h:444/mm?k=v", u, error));
    // The path /mm is not used, since it names a namespace and not an HTTP resource. The address's
    // own query comes first, then the extra parameters, then the protocol's. Without escaping, the
    // & in the token would start a new parameter.
    EXPECT_EQ(BuildEngineUrl(u, "/socket.io/", {{"token", "a b&c"}}),
              "wss://h:444/socket.io/?k=v&token=a%20b%26c&EIO=4&transport=websocket");
    ASSERT_TRUE(ParseServerUrl("http://[::1]:80", u, error));
    // The IPv6 host gets its brackets back, and the port is written even where it is the default.
    EXPECT_EQ(BuildEngineUrl(u, "/socket.io/", {}), "ws://[::1]:80/socket.io/?EIO=4&transport=websocket");
}

TEST(SocketIOBackoff, DoublesWithJitterUpToTheCap) {
    // The delays run 1, 2, 4 and then 5, because the doubled value 8 is cut to the cap.
    Backoff b(1.0, 5.0, 2.0, 0.5);
    // random 0.0: no deviation.
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 1.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 2.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 4.0);
    EXPECT_DOUBLE_EQ(b.Duration(0.0), 5.0);
    EXPECT_EQ(b.Attempts(), 4);
    // Puts the delay back to the base: 1.0 + 0.99 * 0.5 = 1.495. The second call starts from 2.0
    // and gives 2.0 - 0.2 * 0.5 * 2.0 = 1.8.
    b.Reset();
    // random 0.99: first digit 9 (odd) adds 0.99 * 0.5 of the delay.
    EXPECT_NEAR(b.Duration(0.99), 1.495, 1e-9);
    // random 0.2: first digit 2 (even) subtracts 0.2 * 0.5.
    EXPECT_NEAR(b.Duration(0.2), 1.8, 1e-9);
    // The cap also holds after jitter, which would otherwise lift 5.0 to 7.475. A hundred further
    // doublings check that a huge delay is still cut.
    for (int i = 0; i < 100; ++i) EXPECT_LE(b.Duration(0.99), 5.0);
}

TEST(SocketIOBackoff, StaysWithinHalfToOneAndAHalfOfTheBase) {
    // Sweeps the random value from 0.000 to 0.999 in fixed steps, so both directions of the jitter
    // are covered and a failure can be repeated.
    for (int i = 0; i < 1000; ++i) {
        Backoff b(1.0, 5.0, 2.0, 0.5);
        const double r = i / 1000.0;
        const double first = b.Duration(r);
        EXPECT_GE(first, 0.5);
        EXPECT_LE(first, 1.5);
        const double second = b.Duration(r);
        // The second delay is 2.0 give or take half, from 1.0 to 3.0. That stays below the cap of
        // 5.0, so the cap cannot hide jitter that is too large.
        EXPECT_GE(second, 1.0);
        EXPECT_LE(second, 3.0);
    }
}
