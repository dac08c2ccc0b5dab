/*
 * Checks how TokenRegistry numbers token classes and frames tokens on the wire. Registering a
 * class gives it an id; Write puts that id and the body's length ahead of what the token writes
 * itself, and Read uses them to create the right class and confine it to its own body. Some tests
 * call a token's own Write or Read directly to pin the raw layout. Broken frames must fail the
 * read, while registering too many classes or writing an unregistered one throws.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/TokenRegistry.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using Testing::IdsToken;
using Testing::TestConnectToken;

// Read must take the fields in the order Write puts them, since nothing in the stream names them.
class NameToken : public IProtocolToken {
public:
    int32_t id = 0;
    std::string name;
    void Write(BitWriter& p) const override {
        p.WriteInt(id);
        p.WriteString(name);
    }
    void Read(BitReader& p) override {
        id = p.ReadInt();
        name = p.ReadString();
    }
};

// Each N gives a separate type, so one template supplies as many distinct classes as a test needs.
template <int N>
class Numbered : public IProtocolToken {
public:
    void Write(BitWriter&) const override {}
    void Read(BitReader&) override {}
};

// The token's own bytes, without the frame.
std::vector<uint8_t> Body(const IProtocolToken& token, WritePurpose purpose = WritePurpose::ConnectToken) {
    BitWriter w(WriteContext{purpose, nullptr});
    token.Write(w);
    // Copied into a vector because w ends with this function.
    return {w.Span().begin(), w.Span().end()};
}

TEST(TokenRegistry, ClassIdsFollowRegistrationOrderAndSurviveReRegistration) {
    TokenRegistry tokens;
    EXPECT_EQ(tokens.Register<TestConnectToken>("TestConnectToken"), 1);
    EXPECT_EQ(tokens.Register<IdsToken>("IdsToken"), 2);
    EXPECT_EQ(tokens.Register<NameToken>("NameToken"), 3);
    // A restarted layer registers again: same ids, nothing added.
    EXPECT_EQ(tokens.Register<TestConnectToken>("TestConnectToken"), 1);
    EXPECT_EQ(tokens.Register<NameToken>("NameToken"), 3);
    EXPECT_EQ(tokens.Count(), 3u);
    EXPECT_EQ(tokens.ClassIdOf(IdsToken{}), 2);
}

template <int... N>
void RegisterMany(TokenRegistry& tokens, std::integer_sequence<int, N...>) {
    (tokens.Register<Numbered<N>>("N" + std::to_string(N)), ...);
}

TEST(TokenRegistry, AcceptsAtMost254Classes) {
    TokenRegistry tokens;
    // Takes ids 1 to 254; the class after that must be refused.
    RegisterMany(tokens, std::make_integer_sequence<int, 254>{});
    EXPECT_EQ(tokens.Count(), 254u);
    EXPECT_THROW(tokens.Register<NameToken>("one too many"), std::logic_error);
}

TEST(TokenRegistry, FieldLayoutsAreByteExact) {
    // A connect token with no strings: an int and two zero counts.
    EXPECT_EQ(Body(TestConnectToken{}), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    NameToken team;
    team.id = 3;
    team.name = "Team 3";
    // The int is 4 bytes, lowest first; the string is a 2-byte length and then its characters,
    // with no terminator.
    EXPECT_EQ(Body(team), (std::vector<uint8_t>{3, 0, 0, 0, 6, 0, 'T', 'e', 'a', 'm', ' ', '3'}));
    // The attach form of the connect token leaves the secret out.
    TestConnectToken player(2, "Ann", "s3cret");
    // 4 for the int, 2 + 3 for the name, and 2 for a secret written with length 0. The full form
    // adds its 6 characters.
    EXPECT_EQ(Body(player, WritePurpose::AttachToken).size(), 4u + 2 + 3 + 2);
    EXPECT_EQ(Body(player, WritePurpose::ConnectToken).size(), 4u + 2 + 3 + 2 + 6);
}

TEST(TokenRegistry, FramedTokensRoundTripAndNoneStaysNone) {
    TokenRegistry tokens;
    Testing::RegisterTestTokens(tokens);
    IdsToken ids;
    ids.ids = {1, -2, 3};
    BitWriter w;
    // One leading bit keeps the frames off byte boundaries.
    w.WriteBool(true);
    tokens.Write(w, &ids);
    tokens.Write(w, nullptr);
    BitReader r(w.Span());
    r.ReadBool();
    // The second pointer starts non-null, so finding it null later proves that Read cleared it.
    TokenPtr first, second = std::make_shared<IdsToken>();
    ASSERT_TRUE(tokens.Read(r, first));
    ASSERT_TRUE(tokens.Read(r, second));
    EXPECT_EQ(dynamic_cast<IdsToken&>(*first).ids, ids.ids);
    EXPECT_EQ(second, nullptr);
    // The absent token costs 8 bits, and the 1 is the leading bool.
    EXPECT_EQ(w.BitCount(), tokens.BitSize(&ids, {}) + 8 + 1);
}

TEST(TokenRegistry, EmptyListReadIntoAFullTokenLeavesItEmpty) {
    IdsToken empty;
    BitWriter w;
    empty.Write(w);
    EXPECT_EQ(w.ByteCount(), 4u);
    IdsToken full;
    full.ids = {7, 8};
    BitReader r(w.Span());
    // Read has to replace the old ids, not append to them.
    full.Read(r);
    EXPECT_TRUE(full.ids.empty());
}

TEST(TokenRegistry, MalformedFramesFailWithoutReadingPastTheBody) {
    TokenRegistry tokens;
    Testing::RegisterTestTokens(tokens);
    struct Case {
        const char* label;
        std::function<void(BitWriter&)> write;
    };
    // A frame is a class id byte, the body length in bits, then the body. The second case
    // announces 4000 bits but writes 32; the third announces one byte more than the limit.
    const Case cases[] = {
        {"unknown class id", [](BitWriter& w) { w.WriteByte(9); w.WriteVarUInt(0); }},
        {"body longer than the packet", [](BitWriter& w) { w.WriteByte(2); w.WriteVarUInt(4000); w.WriteInt(0); }},
        {"body longer than the limit",
         [](BitWriter& w) { w.WriteByte(2); w.WriteVarUInt(TokenRegistry::MaxTokenBytes * 8 + 8); }},
        {"count beyond the body", [](BitWriter& w) {
             w.WriteByte(2);  // IdsToken whose count claims a million ids in 8 bytes
             // 64 bits hold the count and one id, so the 5 is inside the body and the 6 is
             // outside.
             w.WriteVarUInt(64);
             w.WriteInt(1000000);
             w.WriteInt(5);
             w.WriteInt(6);  // more bytes after the body: the token must not read them
         }},
        {"truncated frame", [](BitWriter& w) { w.WriteBits(1, 4); }},
    };
    for (const Case& c : cases) {
        BitWriter w;
        c.write(w);
        BitReader r(w.Span());
        TokenPtr token;
        // A failure must show in all three places: the return value, the reader's state and a
        // token left null.
        EXPECT_FALSE(tokens.Read(r, token)) << c.label;
        EXPECT_TRUE(r.Failed()) << c.label;
        EXPECT_EQ(token, nullptr) << c.label;
    }
}

TEST(TokenRegistry, WritingAnUnregisteredClassIsAProgrammingError) {
    TokenRegistry tokens;
    BitWriter w;
    NameToken t;
    EXPECT_THROW(tokens.Write(w, &t), std::logic_error);
}

}  // namespace
}  // namespace Engine::Net
