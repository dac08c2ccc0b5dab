// The byte layouts of the match's tokens and their registration.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/TokenRegistry.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match::Net {
namespace {

using Engine::Net::BitReader;
using Engine::Net::BitWriter;
using Engine::Net::WriteContext;
using Engine::Net::WritePurpose;
using Bytes = std::vector<uint8_t>;

// Serialises a token alone, with no count or class id around it, so the expected arrays are
// exactly what Write puts out. The purpose matters for tokens that write differently when
// attached.
Bytes Written(const Engine::Net::IProtocolToken& token, WritePurpose purpose = WritePurpose::ConnectToken) {
    BitWriter out(WriteContext{purpose, nullptr});
    token.Write(out);
    // Copies the bytes, because the span refers to a writer that ends with this function.
    return Bytes(out.Span().begin(), out.Span().end());
}

// Takes the target by value, so a test can pass a token that already holds data and see what Read
// does with it. The reader is local and its failure flag is lost; a test that needs the flag
// builds its own reader.
template <class T>
T ReadBack(const Bytes& bytes, T into = T()) {
    BitReader in(bytes.data(), bytes.size());
    into.Read(in);
    return into;
}

TEST(ProtocolTokens, PlayerConnectionTokenLayout) {
    PlayerConnectionToken empty;
    EXPECT_EQ(Written(empty), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));  // int and two zero counts
    PlayerConnectionToken back = ReadBack<PlayerConnectionToken>(Written(empty));
    EXPECT_EQ(back.PlayerName, "");
    EXPECT_EQ(back.MatchSecret, "");

    PlayerConnectionToken token(0x01020304, "Al", "s3");
    // Four bytes of index, then each string as a two-byte length and its characters: 4 + (2 + 2) +
    // (2 + 2) = 12 bytes.
    EXPECT_EQ(Written(token), (Bytes{4, 3, 2, 1, 2, 0, 'A', 'l', 2, 0, 's', '3'}));  // least significant byte first
    PlayerConnectionToken read = ReadBack<PlayerConnectionToken>(Written(token));
    EXPECT_EQ(read.RuvanIndex, 0x01020304);
    EXPECT_EQ(read.PlayerName, "Al");
    EXPECT_EQ(read.MatchSecret, "s3");
    EXPECT_EQ(token.ConnectSecret(), "s3");
}

TEST(ProtocolTokens, AnAttachTokenIsWrittenWithAnEmptySecret) {
    PlayerConnectionToken token(2, "Bo", "secret");
    // The secret's two-byte length is still written, as zero, so the same Read can parse both
    // purposes.
    EXPECT_EQ(Written(token, WritePurpose::AttachToken), (Bytes{2, 0, 0, 0, 2, 0, 'B', 'o', 0, 0}));
    EXPECT_EQ(token.MatchSecret, "secret");  // the authority's own copy keeps it
}

TEST(ProtocolTokens, TeamTokenLayout) {
    auto team = Ruvo::Data::MatchTeamDataConnectionToken::ForTeam(3);
    EXPECT_EQ(team.Name, "Team 3");
    // The name is built from the id, and its length of 6 counts the space.
    EXPECT_EQ(Written(team), (Bytes{3, 0, 0, 0, 6, 0, 'T', 'e', 'a', 'm', ' ', '3'}));
    auto back = ReadBack<Ruvo::Data::MatchTeamDataConnectionToken>(Written(team));
    EXPECT_EQ(back.Id, 3);
    EXPECT_EQ(back.Name, "Team 3");
}

TEST(ProtocolTokens, PickupPositionsTravelInHalfUnits) {
    // The value is doubled and rounded to the nearest integer: 12.3 gives 24.6 and so 25, while
    // -4.26 gives -8.52 and so -9.
    EXPECT_EQ(PickupPositionsToken::ToHalfUnits(12.3f), 25);
    EXPECT_EQ(PickupPositionsToken::ToHalfUnits(-4.26f), -9);
    EXPECT_EQ(PickupPositionsToken::ToHalfUnits(1.25f), 2);   // 2.5: a half goes to the even neighbour
    EXPECT_EQ(PickupPositionsToken::ToHalfUnits(1.75f), 4);   // 3.5
    // Doubling gives two billion, far beyond 16 bits; the result is held at the largest int16
    // value instead of wrapping.
    EXPECT_EQ(PickupPositionsToken::ToHalfUnits(1e9f), 32767);
    PickupPositionsToken token({PickupPositionsToken::ToHalfUnits(12.3f)}, {PickupPositionsToken::ToHalfUnits(-4.26f)});
    // Each list has a four-byte count, unlike the two-byte length of strings. -9 is 0xFFF7 in
    // two's complement, hence F7 FF.
    EXPECT_EQ(Written(token), (Bytes{1, 0, 0, 0, 25, 0, 1, 0, 0, 0, 0xF7, 0xFF}));
    PickupPositionsToken back = ReadBack<PickupPositionsToken>(Written(token));
    ASSERT_EQ(back.XPositions.size(), 1u);
    // The rounding is not undone: 12.3 comes back as 12.5. Within the 16-bit range the error is at
    // most a quarter unit.
    EXPECT_FLOAT_EQ(PickupPositionsToken::FromHalfUnits(back.XPositions[0]), 12.5f);
    EXPECT_FLOAT_EQ(PickupPositionsToken::FromHalfUnits(back.ZPositions[0]), -4.5f);
}

TEST(ProtocolTokens, DestructibleIdsAndPickupLayout) {
    DestructiblesIdsToken none;
    EXPECT_EQ(Written(none), (Bytes{0, 0, 0, 0}));
    DestructiblesIdsToken held;
    held.Ids = {4, 5, 6};
    EXPECT_TRUE(ReadBack(Written(none), held).Ids.empty());  // reading replaces what it held
    DestructiblesIdsToken one(1000);
    // A count of 1, then the id in four bytes: 1000 is 0x03E8, low byte first.
    EXPECT_EQ(Written(one), (Bytes{1, 0, 0, 0, 0xE8, 0x03, 0, 0}));

    PickupToken pickup;
    pickup.SpawnPosition = {1.0f, 0.0f, -2.0f};
    // Three IEEE floats without a count, low byte first: 1.0 is 0x3F800000 and -2.0 is 0xC0000000.
    EXPECT_EQ(Written(pickup), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    EXPECT_EQ(ReadBack<PickupToken>(Written(pickup)).SpawnPosition, pickup.SpawnPosition);
}

TEST(ProtocolTokens, ForgedCountsNeverReadBeyondThePacket) {
    // A count of two billion ids with four bytes behind it.
    const Bytes forged = {0x00, 0x94, 0x35, 0x77, 1, 0, 0, 0};
    BitReader in(forged.data(), forged.size());
    DestructiblesIdsToken ids;
    ids.Read(in);
    EXPECT_TRUE(in.Failed());
    // One whole id does follow the count, yet it is not kept: a failed read leaves the list empty,
    // not partly filled.
    EXPECT_TRUE(ids.Ids.empty());
    // Read as a signed 32-bit count this is -1, which must yield empty lists and not a huge size.
    const Bytes negative = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    PickupPositionsToken positions = ReadBack<PickupPositionsToken>(negative);
    EXPECT_TRUE(positions.XPositions.empty());
    EXPECT_TRUE(positions.ZPositions.empty());
}

TEST(ProtocolTokens, RegistrationOrderFixesTheClassIdsAndARestartKeepsThem) {
    Engine::Net::TokenRegistry tokens;
    NetworkTokenRegistrer::RegisterTokens(tokens);
    NetworkTokenRegistrer::RegisterTokens(tokens);  // the layer started again
    // The second call adds nothing. Ids start at 1 and follow the order inside RegisterTokens, so
    // inserting or moving a type there shifts the ids after it.
    EXPECT_EQ(tokens.Count(), 5u);
    EXPECT_EQ(tokens.ClassIdOf<PlayerConnectionToken>(), 1);
    EXPECT_EQ(tokens.ClassIdOf<PickupToken>(), 2);
    EXPECT_EQ(tokens.ClassIdOf<DestructiblesIdsToken>(), 3);
    EXPECT_EQ(tokens.ClassIdOf<Ruvo::Data::MatchTeamDataConnectionToken>(), 4);
    EXPECT_EQ(tokens.ClassIdOf<PickupPositionsToken>(), 5);
}

}  // namespace
}  // namespace Ruvo::Match::Net
