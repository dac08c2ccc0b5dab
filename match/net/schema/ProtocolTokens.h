#pragma once
// The five token classes of the match. Each writes and reads its own fields, in a
// fixed order, with the packet writer and reader (ints 32 bits, shorts 16 bits,
// floats IEEE single, strings a 16-bit byte count and UTF-8 bytes). Lists are
// count-prefixed; a reader trusts a count only as far as the packet can hold it.
// A text has no null form here: a missing text is the empty text, which is also
// what a null one reads back as.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/netcode/ProtocolToken.h"

// The connect token of a client's connection, and the attach token of every player
// entity. Written as an attach token (for clients) it carries an empty secret.
class PlayerConnectionToken : public Engine::Net::IProtocolToken, public Engine::Net::IConnectSecret {
public:
    int32_t RuvanIndex = 0;
    std::string PlayerName;
    std::string MatchSecret;

    PlayerConnectionToken() = default;
    PlayerConnectionToken(int32_t ruvanIndex, std::string playerName, std::string matchSecret)
        : RuvanIndex(ruvanIndex), PlayerName(std::move(playerName)), MatchSecret(std::move(matchSecret)) {}

    void Write(Engine::Net::BitWriter& packet) const override;
    void Read(Engine::Net::BitReader& packet) override;
    std::string ConnectSecret() const override { return MatchSecret; }
};

// Registered and never created.
class PickupToken : public Engine::Net::IProtocolToken {
public:
    glm::vec3 SpawnPosition{0.0f};

    void Write(Engine::Net::BitWriter& packet) const override;
    void Read(Engine::Net::BitReader& packet) override;
};

// Destructible ids (indexes into the arena's list of all destructibles).
class DestructiblesIdsToken : public Engine::Net::IProtocolToken {
public:
    std::vector<int32_t> Ids;

    DestructiblesIdsToken() = default;
    explicit DestructiblesIdsToken(int32_t id) : Ids{id} {}

    void Write(Engine::Net::BitWriter& packet) const override;
    void Read(Engine::Net::BitReader& packet) override;
};

// One pair of signed 16-bit values per pickup, in half units.
class PickupPositionsToken : public Engine::Net::IProtocolToken {
public:
    std::vector<int16_t> XPositions;
    std::vector<int16_t> ZPositions;

    PickupPositionsToken() = default;
    // Takes the lists as they are.
    PickupPositionsToken(std::vector<int16_t> xPositions, std::vector<int16_t> zPositions)
        : XPositions(std::move(xPositions)), ZPositions(std::move(zPositions)) {}

    // A world coordinate × 2, rounded to the nearest integer (a half to the even
    // neighbour), held to the 16-bit range.
    static int16_t ToHalfUnits(float coordinate);
    static float FromHalfUnits(int16_t halfUnits) { return static_cast<float>(halfUnits) * 0.5f; }

    void Write(Engine::Net::BitWriter& packet) const override;
    void Read(Engine::Net::BitReader& packet) override;
};

namespace Ruvo::Data {

// The attach token of each team entity: team i is created with Id i and the name
// "Team i".
class MatchTeamDataConnectionToken : public Engine::Net::IProtocolToken {
public:
    int32_t Id = 0;
    std::string Name;

    MatchTeamDataConnectionToken() = default;
    MatchTeamDataConnectionToken(int32_t id, std::string name) : Id(id), Name(std::move(name)) {}
    // The token of team `teamIndex`.
    static MatchTeamDataConnectionToken ForTeam(int32_t teamIndex) {
        return MatchTeamDataConnectionToken(teamIndex, "Team " + std::to_string(teamIndex));
    }

    void Write(Engine::Net::BitWriter& packet) const override;
    void Read(Engine::Net::BitReader& packet) override;
};

}  // namespace Ruvo::Data
