/*
 * Exercises sealing and opening of packets between two PacketCipher ends whose keys come from a
 * real handshake. The client end seals, the server end opens, and each attempt is judged by its
 * OpenResult. Both ends are stateful: each Seal uses up a counter of its channel and a successful
 * Open moves that channel's receive state, so the order of calls in a test decides the expected
 * results. The reliable channel is checked for strict order and its count of skipped packets, the
 * state channel for a sliding replay window.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/Handshake.h"
#include "engine/netcode/PacketCipher.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using Testing::HashOf;
using Testing::Keys;

// Both ends must come from one exchange: the server takes its keys from AnswerHello, the client
// from ReadWelcome on the same handshake object, with the same hash and secret on both sides.
class CipherPair : public ::testing::Test {
protected:
    void SetUp() override {
        ClientHandshake hs("alpha-secret", HashOf(1));
        auto server = AnswerHello(hs.Hello(), HashOf(1), Keys({"alpha-secret"}));
        serverCipher = PacketCipher(server.keys);
        clientCipher = PacketCipher(*hs.ReadWelcome(server.welcome));
    }
    PacketCipher clientCipher;
    PacketCipher serverCipher;
    std::vector<uint8_t> plain{1, 2, 3, 4, 5};
    std::vector<uint8_t> out;
};

TEST_F(CipherPair, SealedPacketsOpenOnlyOnTheOtherSideAndOnlyOnce) {
    for (uint8_t channel : {Wire::ReliableChannel, Wire::StateChannel, Wire::CommandChannel}) {
        auto sealed = clientCipher.Seal(channel, plain);
        // The reliable channel costs one byte more: 5 plain bytes seal to 6 + SealOverhead there
        // and to 5 + SealOverhead on the other two.
        EXPECT_EQ(sealed.size(), plain.size() + Wire::SealOverhead + (channel == Wire::ReliableChannel ? 1 : 0));
        ASSERT_EQ(serverCipher.Open(channel, sealed, out), OpenResult::Ok);
        EXPECT_EQ(out, plain);
        EXPECT_EQ(serverCipher.Open(channel, sealed, out), OpenResult::Replayed);
        EXPECT_NE(clientCipher.Open(channel, sealed, out), OpenResult::Ok);  // not its own direction
    }
}

TEST_F(CipherPair, TamperedPacketsAreDropped) {
    auto sealed = clientCipher.Seal(Wire::CommandChannel, plain);
    for (size_t i = 0; i < sealed.size(); ++i) {
        auto tampered = sealed;
        tampered[i] ^= 0x04;
        // The error may depend on which byte was hit, so only Ok is ruled out.
        EXPECT_NE(serverCipher.Open(Wire::CommandChannel, tampered, out), OpenResult::Ok) << "byte " << i;
    }
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed, out), OpenResult::Forged);  // other channel
    EXPECT_EQ(serverCipher.Open(Wire::CommandChannel, std::vector<uint8_t>(10, 0), out), OpenResult::Malformed);
    // This also proves that failed opens leave the replay state alone: had an altered counter been
    // recorded, the genuine packet could come back as Replayed.
    ASSERT_EQ(serverCipher.Open(Wire::CommandChannel, sealed, out), OpenResult::Ok);  // the genuine one still opens
}

TEST_F(CipherPair, UnsequencedChannelsAcceptReorderingWithinTheWindow) {
    std::vector<std::vector<uint8_t>> sealed;
    for (int i = 0; i < 70; ++i) sealed.push_back(clientCipher.Seal(Wire::StateChannel, plain));
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[5], out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[3], out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[4], out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[3], out), OpenResult::Replayed);
    // Opening 69 pulls the window up with it: 69 - 6 = 63 back is still tracked, 69 - 2 = 67 back
    // is not.
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[69], out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[2], out), OpenResult::Replayed);  // 67 back: beyond
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[6], out), OpenResult::Ok);        // 63 back: inside
    // 69 - 5 = 64 back and also opened before, so either reason gives Replayed.
    EXPECT_EQ(serverCipher.Open(Wire::StateChannel, sealed[5], out), OpenResult::Replayed);

    auto first = clientCipher.Seal(Wire::ReliableChannel, plain);
    auto second = clientCipher.Seal(Wire::ReliableChannel, plain);
    EXPECT_EQ(serverCipher.Open(Wire::ReliableChannel, second, out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.Open(Wire::ReliableChannel, first, out), OpenResult::Replayed);  // ordered channel
}

// The reliable channel delivers in order, so a skipped counter is a lost packet; the
// unsequenced channels lose packets by design and count nothing.
TEST_F(CipherPair, SkippedReliableCountersCountAsMissingPackets) {
    std::vector<std::vector<uint8_t>> reliable, state;
    for (int i = 0; i < 6; ++i) {
        reliable.push_back(clientCipher.Seal(Wire::ReliableChannel, plain));
        state.push_back(clientCipher.Seal(Wire::StateChannel, plain));
    }
    for (int i : {1, 2, 5}) ASSERT_EQ(serverCipher.Open(Wire::ReliableChannel, reliable[i], out), OpenResult::Ok);
    EXPECT_EQ(serverCipher.MissingReliable(), 3u);  // 0 before the first, then 3 and 4
    EXPECT_EQ(serverCipher.Open(Wire::ReliableChannel, reliable[4], out), OpenResult::Replayed);
    EXPECT_EQ(serverCipher.MissingReliable(), 3u);  // a late one does not count again
    // Counters 1 to 4 are skipped here, yet the missing count must stay at 3.
    for (int i : {0, 5}) ASSERT_EQ(serverCipher.Open(Wire::StateChannel, state[i], out), OpenResult::Ok);
    // Uses up reliable counter 6, so the next sealed packet carries 7.
    auto forged = clientCipher.Seal(Wire::ReliableChannel, plain);
    forged.back() ^= 1;
    EXPECT_EQ(serverCipher.Open(Wire::ReliableChannel, forged, out), OpenResult::Forged);
    EXPECT_EQ(serverCipher.MissingReliable(), 3u);  // only authentic packets count

    // The move must carry the keys, the receive counters and the missing count, or the next open
    // would fail or count from the start again.
    PacketCipher moved = std::move(serverCipher);
    EXPECT_EQ(moved.MissingReliable(), 3u);
    ASSERT_EQ(moved.Open(Wire::ReliableChannel, clientCipher.Seal(Wire::ReliableChannel, plain), out), OpenResult::Ok);
    EXPECT_EQ(moved.MissingReliable(), 4u);  // the forged one's counter never arrived authentic
}

}  // namespace
}  // namespace Engine::Net
