// Server addresses and the Engine.IO address built from them.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/Url.h"

using namespace Engine::SocketIO;

// Checks how a server address is split into its parts, and how those parts become the WebSocket
// address for Engine.IO.
TEST(SocketIOUrl, ParsesServerAddresses) {
    ServerUrl u;
    std::string error;
    ASSERT_TRUE(ParseServerUrl("http://127.0.0.1:8080/mm", u, error)) << error;
    EXPECT_FALSE(u.secure);
    EXPECT_EQ(u.host, "127.0.0.1");
    EXPECT_EQ(u.port, 8080);
    EXPECT_EQ(u.path, "/mm");
    ASSERT_TRUE(ParseServerUrl("HTTPS://Example.COM?x=1", u, error));
    EXPECT_TRUE(u.secure);
    // The scheme and host are lowercased, and a missing port follows from the scheme: 443 for
    // https.
    EXPECT_EQ(u.host, "example.com");
    EXPECT_EQ(u.port, 443);
    EXPECT_EQ(u.path, "/");
    EXPECT_EQ(u.query, "x=1");
    ASSERT_TRUE(ParseServerUrl("ws://[::1]:9/a?b=c#frag", u, error));
    // The brackets are stripped from the host, and the fragment is left out of the query.
    EXPECT_EQ(u.host, "::1");
    EXPECT_EQ(u.port, 9);
    EXPECT_EQ(u.query, "b=c");
    for (const char* bad : {"127.0.0.1:80", "ftp://x", "http://", "http://:80", "http://h:0", "http://h:65536",
                            "http://h:8x", "http://u@h", "http://[::1", "http://h h"}) {
        EXPECT_FALSE(ParseServerUrl(bad, u, error)) << bad;
    }
}

TEST(SocketIOUrl, BuildsTheEngineAddress) {
    ServerUrl u;
    std::string error;
    ASSERT_TRUE(ParseServerUrl("https://h:444/mm?k=v", u, error));
    // The /mm path is not used here. The address's own query comes first, then the percent-encoded
    // parameters, then the protocol's own.
    EXPECT_EQ(BuildEngineUrl(u, "/socket.io/", {{"token", "a b&c"}}),
              "wss://h:444/socket.io/?k=v&token=a%20b%26c&EIO=4&transport=websocket");
    ASSERT_TRUE(ParseServerUrl("http://[::1]:80", u, error));
    // The IPv6 host gets its brackets back.
    EXPECT_EQ(BuildEngineUrl(u, "/socket.io/", {}), "ws://[::1]:80/socket.io/?EIO=4&transport=websocket");
}
