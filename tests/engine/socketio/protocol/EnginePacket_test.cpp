// Engine.IO packets and the handshake.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/EnginePacket.h"

using namespace Engine::SocketIO;

// Checks the outer Engine.IO layer: a packet is one type digit followed by its data, and the
// handshake is a JSON object that sets the ping timing. Failures come back as false with an error
// text, not as exceptions.
TEST(SocketIOEnginePacket, DecodesEveryType) {
    EnginePacket p;
    std::string error;
    ASSERT_TRUE(DecodeEnginePacket("2", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Ping);
    EXPECT_EQ(p.data, "");
    ASSERT_TRUE(DecodeEnginePacket("42[\"a\"]", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Message);
    // Only the first digit is removed; the 2 that remains is the Socket.IO type, left for the next
    // decoder.
    EXPECT_EQ(p.data, "2[\"a\"]");
    ASSERT_TRUE(DecodeEnginePacket("6", p, error));
    EXPECT_EQ(p.type, EnginePacketType::Noop);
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
    // The handshake gives milliseconds and the struct holds seconds, so 300 becomes 0.3.
    EXPECT_DOUBLE_EQ(h.pingIntervalSeconds, 0.3);
    EXPECT_DOUBLE_EQ(h.pingTimeoutSeconds, 0.2);
    EXPECT_EQ(h.maxPayload, 1000000u);
    // maxPayload and upgrades are optional.
    ASSERT_TRUE(ParseEngineHandshake(R"({"sid":"x","pingInterval":1,"pingTimeout":1})", h, error));
    // h still held 1000000 from the first parse, so this also shows that a missing field is reset
    // to 0.
    EXPECT_EQ(h.maxPayload, 0u);
}

TEST(SocketIOEnginePacket, RefusesBadHandshakes) {
    EngineHandshake h;
    std::string error;
    // Covers input that is not an object, a missing, empty or non-text sid, ping times that are
    // missing, non-numeric, zero, negative or huge, and malformed optional fields.
    for (const char* bad : {"", "[]", "{", R"({"pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"","pingInterval":1,"pingTimeout":1})", R"({"sid":5,"pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"a","pingTimeout":1})", R"({"sid":"a","pingInterval":"1","pingTimeout":1})",
                            R"({"sid":"a","pingInterval":0,"pingTimeout":1})", R"({"sid":"a","pingInterval":-5,"pingTimeout":1})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1e300})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":-1})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":"websocket"})",
                            R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":[1]})"}) {
        // Cleared each time so that a message from an earlier case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(ParseEngineHandshake(bad, h, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
