/*
 * Serialises the token classes field by field. The fields carry no names or tags, so each Read()
 * must take them in exactly the order and widths its Write() used; a change to one side needs the
 * same change on the other. Lists go out as a count followed by the elements, and reading replaces
 * the previous contents.
 */
#include "match/net/schema/ProtocolTokens.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Engine::Net::BitReader;
using Engine::Net::BitWriter;
using Engine::Net::WritePurpose;

void PlayerConnectionToken::Write(BitWriter& packet) const {
    packet.WriteInt(RuvanIndex);
    packet.WriteString(PlayerName);
    // An entity's attach token goes to clients: the secret never leaves the authority.
    packet.WriteString(packet.Context().purpose == WritePurpose::AttachToken ? std::string() : MatchSecret);
}

// Works for both forms of the token: the attach form has an empty text in the secret's place
// rather than a missing field.
void PlayerConnectionToken::Read(BitReader& packet) {
    RuvanIndex = packet.ReadInt();
    PlayerName = packet.ReadString();
    MatchSecret = packet.ReadString();
}

void PickupToken::Write(BitWriter& packet) const {
    packet.WriteFloat(SpawnPosition.x);
    packet.WriteFloat(SpawnPosition.y);
    packet.WriteFloat(SpawnPosition.z);
}

void PickupToken::Read(BitReader& packet) {
    SpawnPosition.x = packet.ReadFloat();
    SpawnPosition.y = packet.ReadFloat();
    SpawnPosition.z = packet.ReadFloat();
}

void DestructiblesIdsToken::Write(BitWriter& packet) const {
    packet.WriteInt(static_cast<int32_t>(Ids.size()));
    for (int32_t id : Ids) packet.WriteInt(id);
}

void DestructiblesIdsToken::Read(BitReader& packet) {
    // The 32 is the width in bits of one id as WriteInt() puts it, and has to change with it.
    const int32_t count = packet.ReadCount(32);
    Ids.clear();
    Ids.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) Ids.push_back(packet.ReadInt());
}

// 1.25 doubles to 2.5 and becomes 2, while 1.75 doubles to 3.5 and becomes 4.
int16_t PickupPositionsToken::ToHalfUnits(float coordinate) {
    // nearbyint rounds under the default mode, to nearest with halves to even.
    const double doubled = std::nearbyint(static_cast<double>(coordinate) * 2.0);
    // NaN would pass through the clamp, and casting it to an integer is undefined; infinities also
    // become 0 here, not a range limit.
    if (!std::isfinite(doubled)) return 0;
    // 20000 doubles to 40000 and is held at 32767, which reads back as 16383.5.
    return static_cast<int16_t>(std::clamp(doubled, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

static void WriteShorts(BitWriter& packet, const std::vector<int16_t>& values) {
    packet.WriteInt(static_cast<int32_t>(values.size()));
    for (int16_t v : values) packet.WriteShort(v);
}

static void ReadShorts(BitReader& packet, std::vector<int16_t>& values) {
    const int32_t count = packet.ReadCount(16);
    values.clear();
    values.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) values.push_back(packet.ReadShort());
}

// Each list has its own count, X first: two pickups take 2 × 32 + 4 × 16 = 128 bits.
void PickupPositionsToken::Write(BitWriter& packet) const {
    WriteShorts(packet, XPositions);
    WriteShorts(packet, ZPositions);
}

void PickupPositionsToken::Read(BitReader& packet) {
    ReadShorts(packet, XPositions);
    ReadShorts(packet, ZPositions);
}

namespace Ruvo::Data {

void MatchTeamDataConnectionToken::Write(BitWriter& packet) const {
    packet.WriteInt(Id);
    packet.WriteString(Name);
}

void MatchTeamDataConnectionToken::Read(BitReader& packet) {
    Id = packet.ReadInt();
    Name = packet.ReadString();
}

}  // namespace Ruvo::Data
