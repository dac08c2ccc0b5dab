/*
 * Builds and checks the two handshake messages and derives a pair of session keys from them. The
 * client's constructor makes an ephemeral key pair and the Hello; AnswerHello finds the accepted
 * key that verifies it, then returns a Welcome with the server's session keys. ReadWelcome checks
 * that answer and derives the client's matching pair. Both sides end in MixKeys, which hashes the
 * exact bytes of both messages, so the Hello must be kept unchanged until the Welcome has been
 * read.
 */
#include "engine/netcode/Handshake.h"

#include <cstring>
#include <stdexcept>

#include <sodium.h>

#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {
namespace {

// sodium_init returns 1 when the library is already initialised, so repeated calls pass and only a
// negative result throws.
void EnsureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("Netcode: libsodium failed to initialise");
}

// The parts are hashed as one continuous byte string with no lengths between them, so both sides
// must pass the same parts in the same order.
Key32 KeyedHash(const Key32& key, std::initializer_list<std::span<const uint8_t>> parts) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, key.data(), key.size(), 32);
    for (auto part : parts) crypto_generichash_update(&state, part.data(), part.size());
    Key32 out{};
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

std::span<const uint8_t> Text(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The MAC is the last 32 bytes: the Hello has 82, so its MAC starts at 50; the Welcome has 65, so
// its MAC starts at 33. The client's public key follows the frame byte, the version and the
// 16-byte schema hash, at offset 18.
constexpr size_t HelloMacOffset = HelloSize - 32;
constexpr size_t WelcomeMacOffset = WelcomeSize - 32;
constexpr size_t HelloKeyOffset = 1 + 1 + 16;

// clientTx and clientRx are named from the client's side on both ends. The same two direction keys
// come out everywhere, and forClient only decides which one sends and which one receives.
SessionKeys MixKeys(const Key32& psk, const Key32& clientTx, const Key32& clientRx, std::span<const uint8_t> hello,
                    std::span<const uint8_t> welcome, bool forClient) {
    Key32 c2s = KeyedHash(psk, {Text("c2s"), clientTx, hello, welcome});
    Key32 s2c = KeyedHash(psk, {Text("s2c"), clientRx, hello, welcome});
    SessionKeys keys;
    keys.send = forClient ? c2s : s2c;
    keys.receive = forClient ? s2c : c2s;
    // sodium_memzero is used because a compiler may drop an ordinary clearing of memory that is
    // not read again.
    sodium_memzero(c2s.data(), c2s.size());
    sodium_memzero(s2c.data(), s2c.size());
    return keys;
}

}  // namespace

Key32 PreSharedKeyOf(std::string_view secret) {
    EnsureSodium();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 32);
    std::string_view label = "ruvo-netcode-psk:";
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(label.data()), label.size());
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(secret.data()), secret.size());
    Key32 out{};
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

ClientHandshake::ClientHandshake(std::string_view secret, const SchemaHash& schemaHash) {
    EnsureSodium();
    _psk = PreSharedKeyOf(secret);
    crypto_kx_keypair(_publicKey.data(), _secretKey.data());
    _hello.reserve(HelloSize);
    _hello.push_back(static_cast<uint8_t>(Wire::Frame::Hello));
    _hello.push_back(Wire::ProtocolVersion);
    _hello.insert(_hello.end(), schemaHash.begin(), schemaHash.end());
    _hello.insert(_hello.end(), _publicKey.begin(), _publicKey.end());
    // Hello and Welcome use separate MAC keys derived from the same secret, so a MAC made for one
    // kind of message does not verify as the other.
    Key32 helloKey = KeyedHash(_psk, {Text("hello")});
    Key32 mac = KeyedHash(helloKey, {std::span<const uint8_t>(_hello.data(), _hello.size())});
    _hello.insert(_hello.end(), mac.begin(), mac.end());
    sodium_memzero(helloKey.data(), helloKey.size());
}

ClientHandshake::~ClientHandshake() {
    sodium_memzero(_psk.data(), _psk.size());
    sodium_memzero(_secretKey.data(), _secretKey.size());
}

std::optional<SessionKeys> ClientHandshake::ReadWelcome(std::span<const uint8_t> welcome) const {
    // The size is tested before the first byte is read, and the fixed offsets used below rely on
    // it.
    if (welcome.size() != WelcomeSize || welcome[0] != static_cast<uint8_t>(Wire::Frame::Welcome)) return std::nullopt;
    Key32 welcomeKey = KeyedHash(_psk, {Text("welcome")});
    // The MAC also covers this client's own Hello, so a Welcome made for another attempt, with
    // another ephemeral key, does not verify here.
    Key32 expected = KeyedHash(welcomeKey, {_hello, welcome.first(WelcomeMacOffset)});
    sodium_memzero(welcomeKey.data(), welcomeKey.size());
    if (crypto_verify_32(expected.data(), welcome.data() + WelcomeMacOffset) != 0) return std::nullopt;
    Key32 rx{}, tx{};
    // Fails for a server public key that gives no usable shared secret; it is reported like a bad
    // MAC. The key sits right after the frame byte.
    if (crypto_kx_client_session_keys(rx.data(), tx.data(), _publicKey.data(), _secretKey.data(), welcome.data() + 1) !=
        0)
        return std::nullopt;
    SessionKeys keys = MixKeys(_psk, tx, rx, _hello, welcome, true);
    sodium_memzero(rx.data(), rx.size());
    sodium_memzero(tx.data(), tx.size());
    return keys;
}

ServerHandshakeResult AnswerHello(std::span<const uint8_t> hello, const SchemaHash& schemaHash,
                                  std::span<const Key32> acceptedKeys) {
    EnsureSodium();
    ServerHandshakeResult result;
    if (hello.size() < 2 || hello[0] != static_cast<uint8_t>(Wire::Frame::Hello)) return result;
    // Compared before the full size, so a peer whose version uses a Hello of another length is
    // told of the version mismatch instead of being called malformed.
    if (hello[1] != Wire::ProtocolVersion) {
        result.outcome = HelloOutcome::VersionMismatch;
        return result;
    }
    if (hello.size() != HelloSize) return result;
    if (std::memcmp(hello.data() + 2, schemaHash.data(), schemaHash.size()) != 0) {
        result.outcome = HelloOutcome::SchemaMismatch;
        return result;
    }
    // Every candidate is checked, so the time taken does not depend on which matched.
    std::optional<size_t> match;
    for (size_t i = 0; i < acceptedKeys.size(); ++i) {
        Key32 helloKey = KeyedHash(acceptedKeys[i], {Text("hello")});
        Key32 mac = KeyedHash(helloKey, {hello.first(HelloMacOffset)});
        // The compare stands left of !match so that it still runs after a match. If the same key
        // is listed twice, the lowest index wins.
        if (crypto_verify_32(mac.data(), hello.data() + HelloMacOffset) == 0 && !match) match = i;
    }
    if (!match) {
        result.outcome = HelloOutcome::UnknownSecret;
        return result;
    }
    const Key32& psk = acceptedKeys[*match];
    Key32 publicKey{}, secretKey{};
    crypto_kx_keypair(publicKey.data(), secretKey.data());
    std::vector<uint8_t> welcome;
    welcome.reserve(WelcomeSize);
    welcome.push_back(static_cast<uint8_t>(Wire::Frame::Welcome));
    welcome.insert(welcome.end(), publicKey.begin(), publicKey.end());
    Key32 welcomeKey = KeyedHash(psk, {Text("welcome")});
    // Covers all 82 bytes of the Hello, its MAC included, and the 33 bytes of the Welcome written
    // so far.
    Key32 mac = KeyedHash(welcomeKey, {hello, std::span<const uint8_t>(welcome)});
    welcome.insert(welcome.end(), mac.begin(), mac.end());

    Key32 rx{}, tx{};
    int failed = crypto_kx_server_session_keys(rx.data(), tx.data(), publicKey.data(), secretKey.data(),
                                               hello.data() + HelloKeyOffset);
    // Wiped before the result is tested, so the failure path clears it too.
    sodium_memzero(secretKey.data(), secretKey.size());
    if (failed != 0) return result;  // a low-order client key: malformed
    // The server's rx is the client's tx.
    result.keys = MixKeys(psk, rx, tx, hello, welcome, false);
    sodium_memzero(rx.data(), rx.size());
    sodium_memzero(tx.data(), tx.size());
    // Set last: an earlier return leaves the default Malformed or the specific refusal, and the
    // caller reads keys and welcome only when Accepted.
    result.outcome = HelloOutcome::Accepted;
    result.secretIndex = *match;
    result.welcome = std::move(welcome);
    return result;
}

}  // namespace Engine::Net
