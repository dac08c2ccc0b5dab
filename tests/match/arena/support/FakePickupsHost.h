/*
 * Gives the pickup code a match made of plain fields and writes down the outcome on both sides.
 * The host answers questions about time, match state, free ground and players from what the test
 * has set, and turns the rewards it is asked to give into short text entries. The link keeps the
 * messages meant for clients in one list per kind, in the order they were sent. Time moves only
 * when the test changes the clock field, so delays can be checked exactly.
 */
#pragma once
// The match around the pickup halves: a server clock, walls as discs that block the free test,
// the players, and a record of what each collector received and what reached the clients.
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "match/arena/pickups/PickupsPorts.h"
#include "tests/match/arena/support/FakeArenaPlayer.h"

namespace Ruvo::Match::Testing {

class FakePickupsHost : public IPickupsAuthorityHost {
public:
    double serverTime = 10.0;
    bool inMatch = true, ended = false, tournament = false, teamCurrency = false;
    CurrencySettings currency;
    // World x sits in the vector's x, world z in its y and the radius in its z; w is not read.
    std::vector<glm::vec4> walls;  // x, z, radius (y unused)
    std::vector<IBotPlayer*> players;
    std::vector<PickupSpawnPointInfo> spawnPoints;
    std::vector<glm::vec3> doors;
    std::map<const IBotPlayer*, glm::vec3> lastPositions;
    std::vector<std::string> effects;  // "player:effect:value"

    double ServerTime() const override { return serverTime; }
    bool IsInMatch() const override { return inMatch; }
    bool MatchEnded() const override { return ended; }
    bool IsTournament() const override { return tournament; }
    bool IsTeamCurrencyMatch() const override { return teamCurrency; }
    const CurrencySettings& GetCurrencySettings() override { return currency; }
    // Adds a margin of 0.5 to the radius and ignores height. A wall of radius 2 blocks points
    // nearer than 2.5 to its centre, and a point at exactly 2.5 is free.
    bool IsPositionFreeForPickup(const glm::vec3& p) const override {
        for (const glm::vec4& w : walls)
            if (glm::length(glm::vec2(p.x - w.x, p.z - w.y)) < w.z + 0.5f) return false;
        return true;
    }
    // Height picks the surface: above 2 is area 2, and 2.0 itself is still area 1. A test can so
    // place two players on different surfaces by y alone.
    uint32_t SurfaceAreaAt(const glm::vec3& p) const override { return p.y > 2.0f ? 2u : 1u; }
    std::vector<IBotPlayer*> Players() const override { return players; }
    std::vector<PickupSpawnPointInfo> PickupSpawnPoints() const override { return spawnPoints; }
    std::vector<glm::vec3> CurrencySpawnDoors() const override { return doors; }
    // Falls back to the current position, so a test sets an entry only for a player whose last
    // place in the arena must differ from where he is now.
    glm::vec3 LastPositionInArena(IBotPlayer& p) const override {
        const auto it = lastPositions.find(&p);
        return it == lastPositions.end() ? p.Position() : it->second;
    }
    // Builds one text per reward, so healing player 3 by 500 is recorded as "3:heal:500". The
    // reward overrides go through here, which keeps their relative order in one list.
    void Effect(IBotPlayer& p, const std::string& what, int value) {
        effects.push_back(std::to_string(p.Id()) + ":" + what + ":" + std::to_string(value));
    }
    // The one reward that also changes the player. The cast is unchecked, so players given to this
    // host must be FakeArenaPlayer objects.
    void AddCurrency(IBotPlayer& p, int amount) override {
        static_cast<FakeArenaPlayer&>(p).currency += amount;
        Effect(p, "currency", amount);
    }
    void AddTeamCurrency(IBotPlayer& p, int amount) override { Effect(p, "team", amount); }
    void AddToBuffPickupsCount(IBotPlayer& p, int n) override { Effect(p, "buff", n); }
    void Heal(IBotPlayer& p, int hp) override { Effect(p, "heal", hp); }
    void IncreaseHPMax(IBotPlayer& p, int hp) override { Effect(p, "hpmax", hp); }
    void ChangeDamageIncreaseRatio(IBotPlayer& p, int v) override { Effect(p, "damage", v); }
    // The value is cut to a whole number for the record, so 1.5 is listed as 1, and the second
    // float is not recorded.
    void ModifySpeed(IBotPlayer& p, float v, float) override { Effect(p, "speed", static_cast<int>(v)); }
    void FillSuperShotChargeBar(IBotPlayer& p, int v) override { Effect(p, "super", v); }
    void AddKeys(IBotPlayer& p, int v) override { Effect(p, "keys", v); }
    // The offset of 100 keeps a player with id 0 apart from null: he becomes 100, while null gives
    // 0. Player 3 becomes 103.
    PlayerEntityRef EntityIdOf(const IBotPlayer* p) const override {
        return p ? static_cast<PlayerEntityRef>(p->Id()) + 100 : 0;
    }
    IBotPlayer* AsArenaPlayer(Player*) const override { return nullptr; }
};

// Records what the authority half tells the clients.
class RecordingPickupsLink : public IPickupsClientLink {
public:
    // The two coordinate lists run in parallel: pickup i lies at xs[i], zs[i], and one type covers
    // the whole layout.
    struct Layout {
        std::vector<int16_t> xs, zs;
        Data::PickupType type;
    };
    struct Collected {
        int16_t x, z;
        int amount;
        PlayerEntityRef collector;
        float time;
    };
    std::vector<Layout> layouts;
    std::vector<CreatePickupsData> bursts;
    std::vector<Collected> collected;
    std::vector<AutoCollectAllCurrencyData> autoCollects;

    void PickupLayoutCreated(const Engine::Net::Connection*, const std::vector<int16_t>& xs, const std::vector<int16_t>& zs,
                             Data::PickupType type) override {
        layouts.push_back({xs, zs, type});
    }
    void PickupsCreated(const CreatePickupsData& data) override { bursts.push_back(data); }
    void PickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collector, float time) override {
        collected.push_back({x, z, amount, collector, time});
    }
    void AutoCollectAllCurrency(const AutoCollectAllCurrencyData& data) override { autoCollects.push_back(data); }
};

// A minimal asset for one type, with a worth of 0 unless given and a minimum of one coin per drop.
// Only Hp1 gets an HP bonus here, so a test of another healing type has to set its own.
inline Data::PickupData PickupAsset(Data::PickupType type, int worth = 0) {
    Data::PickupData d;
    d.Type = type;
    d.CurrencyValue = worth;
    d.CurrencyMinimumCoinsInDrop = 1;
    if (type == Data::PickupType::Hp1) d.HPBonus = 500;
    return d;
}

}  // namespace Ruvo::Match::Testing
