#pragma once
// What the pickup halves need of the match around them. The match composition implements the
// hosts with the arena, the player entities and the match manager; the links are the network
// events (PickupsNetLink) or, in local play, direct calls into the client half.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "match/arena/pickups/PickupRecords.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IBotPlayer;

struct PickupSpawnPointInfo {
    glm::vec3 Position{0.0f};
    Data::PickupType Type = Data::PickupType::None;
    Data::PickupType TypeInTournament = Data::PickupType::None;
};

class IPickupsAuthorityHost {
public:
    virtual ~IPickupsAuthorityHost() = default;
    virtual double ServerTime() const = 0;
    virtual bool IsInMatch() const = 0;
    virtual bool MatchEnded() const = 0;
    virtual bool IsTournament() const = 0;
    // Base busters and quick and dirty: collected currency counts for the collector's team.
    virtual bool IsTeamCurrencyMatch() const = 0;
    virtual const CurrencySettings& GetCurrencySettings() = 0;
    // No walk obstacle within 0.5 of the position (Arena.IsPositionFreeForPickup).
    virtual bool IsPositionFreeForPickup(const glm::vec3& position) const = 0;
    virtual uint32_t SurfaceAreaAt(const glm::vec3& position) const = 0;
    // MatchManager.Players in list order (entries may be null).
    virtual std::vector<IBotPlayer*> Players() const = 0;
    virtual std::vector<PickupSpawnPointInfo> PickupSpawnPoints() const = 0;
    virtual std::vector<glm::vec3> CurrencySpawnDoors() const = 0;
    virtual glm::vec3 LastPositionInArena(IBotPlayer& player) const = 0;
    // The collector's effects (players' pickups, life, speed and super-shot managers).
    virtual void AddCurrency(IBotPlayer& player, int amount) = 0;
    virtual void AddTeamCurrency(IBotPlayer& player, int amount) = 0;
    virtual void AddToBuffPickupsCount(IBotPlayer& player, int count) = 0;
    virtual void Heal(IBotPlayer& player, int hp) = 0;
    virtual void IncreaseHPMax(IBotPlayer& player, int hp) = 0;
    virtual void ChangeDamageIncreaseRatio(IBotPlayer& player, int amount) = 0;
    virtual void ModifySpeed(IBotPlayer& player, float increase, float duration) = 0;
    virtual void FillSuperShotChargeBar(IBotPlayer& player, int points) = 0;
    virtual void AddKeys(IBotPlayer& player, int keys) = 0;
    // The network entity id of a player (0: none).
    virtual PlayerEntityRef EntityIdOf(const IBotPlayer* player) const = 0;
    // The arena's view of a player entity named in a shared request (null for none).
    virtual IBotPlayer* AsArenaPlayer(Player* player) const = 0;
};

// Authority to clients. `connection` null: local play's own client.
class IPickupsClientLink {
public:
    virtual ~IPickupsClientLink() = default;
    virtual void PickupLayoutCreated(const Engine::Net::Connection* connection, const std::vector<int16_t>& xPositions,
                                     const std::vector<int16_t>& zPositions, Data::PickupType type) = 0;
    virtual void PickupsCreated(const CreatePickupsData& data) = 0;
    virtual void PickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collectorId, float pickupTime) = 0;
    virtual void AutoCollectAllCurrency(const AutoCollectAllCurrencyData& data) = 0;
};

}  // namespace Ruvo::Match
