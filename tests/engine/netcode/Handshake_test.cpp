/*
 * Runs the key exchange in memory, passing byte vectors between the two sides without sockets. A
 * ClientHandshake built from a secret and a schema hash produces a hello; AnswerHello checks it
 * against the server's own hash and list of secrets and returns an outcome and, on acceptance, the
 * slot, the keys and a welcome; ReadWelcome then gives the client its keys or nothing. The tests
 * cover agreement, the reason given for each kind of refusal, and altered messages in both
 * directions.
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

TEST(Handshake, BothSidesDeriveMatchingKeysForTheSlotWhoseSecretMatches) {
    auto keys = Keys({"alpha-secret", "bravo-secret", "charlie-secret"});
    ClientHandshake client("bravo-secret", HashOf(1));
    ServerHandshakeResult server = AnswerHello(client.Hello(), HashOf(1), keys);
    ASSERT_EQ(server.outcome, HelloOutcome::Accepted);
    EXPECT_EQ(server.secretIndex, 1u);
    auto clientKeys = client.ReadWelcome(server.welcome);
    ASSERT_TRUE(clientKeys.has_value());
    // The keys are crossed: what one side sends with, the other receives with. The two directions
    // must also differ from each other.
    EXPECT_EQ(clientKeys->send, server.keys.receive);
    EXPECT_EQ(clientKeys->receive, server.keys.send);
    EXPECT_NE(clientKeys->send, clientKeys->receive);
}

TEST(Handshake, TheSecretNeverAppearsOnTheWire) {
    const std::string secret = "bravo-secret";
    ClientHandshake client(secret, HashOf(1));
    auto server = AnswerHello(client.Hello(), HashOf(1), Keys({"bravo-secret"}));
    for (const auto& bytes : {client.Hello(), server.welcome})
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end()), bytes.end());
}

TEST(Handshake, RefusesWrongSecretsSchemasAndVersions) {
    auto keys = Keys({"alpha-secret"});
    EXPECT_EQ(AnswerHello(ClientHandshake("wrong", HashOf(1)).Hello(), HashOf(1), keys).outcome,
              HelloOutcome::UnknownSecret);
    // A server with no secrets configured refuses everyone; an empty list does not mean open
    // access.
    EXPECT_EQ(AnswerHello(ClientHandshake("alpha-secret", HashOf(1)).Hello(), HashOf(1), {}).outcome,
              HelloOutcome::UnknownSecret);
    EXPECT_EQ(AnswerHello(ClientHandshake("alpha-secret", HashOf(2)).Hello(), HashOf(1), keys).outcome,
              HelloOutcome::SchemaMismatch);
    std::vector<uint8_t> hello = ClientHandshake("alpha-secret", HashOf(1)).Hello();
    // Byte 1 belongs to the version. The secret and schema are right here, so only the version can
    // be the reported cause.
    hello[1] ^= 0x7F;
    EXPECT_EQ(AnswerHello(hello, HashOf(1), keys).outcome, HelloOutcome::VersionMismatch);
    hello = ClientHandshake("alpha-secret", HashOf(1)).Hello();
    hello.pop_back();
    EXPECT_EQ(AnswerHello(hello, HashOf(1), keys).outcome, HelloOutcome::Malformed);
    EXPECT_EQ(AnswerHello({}, HashOf(1), keys).outcome, HelloOutcome::Malformed);
}

TEST(Handshake, AnyTamperedByteOfTheKeyOrMacIsRefused) {
    auto keys = Keys({"alpha-secret"});
    const std::vector<uint8_t> hello = ClientHandshake("alpha-secret", HashOf(1)).Hello();
    // Earlier bytes are left out because changing them can be refused for other reasons, such as
    // the version.
    for (size_t i = 18; i < hello.size(); ++i) {  // the public key and the MAC
        std::vector<uint8_t> tampered = hello;
        tampered[i] ^= 0x01;
        EXPECT_NE(AnswerHello(tampered, HashOf(1), keys).outcome, HelloOutcome::Accepted) << "byte " << i;
    }
}

TEST(Handshake, ClientRejectsATamperedWelcomeOrOneFromAServerWithoutTheSecret) {
    ClientHandshake client("alpha-secret", HashOf(1));
    auto genuine = AnswerHello(client.Hello(), HashOf(1), Keys({"alpha-secret"}));
    ASSERT_EQ(genuine.outcome, HelloOutcome::Accepted);
    for (size_t i = 0; i < genuine.welcome.size(); ++i) {
        std::vector<uint8_t> tampered = genuine.welcome;
        tampered[i] ^= 0x80;
        EXPECT_FALSE(client.ReadWelcome(tampered).has_value()) << "byte " << i;
    }
    // A man in the middle answering with its own secret gets nowhere.
    auto impostor = AnswerHello(ClientHandshake("other", HashOf(1)).Hello(), HashOf(1), Keys({"other"}));
    EXPECT_FALSE(client.ReadWelcome(impostor.welcome).has_value());
}

}  // namespace
}  // namespace Engine::Net
