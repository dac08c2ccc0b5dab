/*
 * Stands in for the match as the crates see it: a test fills public fields with settings, spawn
 * points, drops and players, and the overrides answer from them with no real arena behind. What
 * the crates do in return lands in public lists, which the test reads afterwards. Client messages
 * go to one list of uniform records, while door openings and destructions also share a list of
 * words so their relative order can be checked. Callbacks handed in by the crates are kept, so a
 * test can fire them at the moment it chooses.
 */
#pragma once
// The match around the crates' authority half (also its client link, recording what it sends).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "match/arena/crates/CratesPorts.h"
#include "match/core/AuthorityMatchPlayerManager.h"

namespace Ruvo::Match::Testing {

using Data::ArenaCrateType;
using Data::PickupType;

// A detector the test drives by hand. The map holds three states per team: no entry means not yet
// seen, false means seen but not near now, true means near.
struct FakeDetector : ICrateTeamDetector {
    std::map<int, bool> near;
    std::function<void(int)> added;
    bool deactivated = false;
    float suspended = 0.0f;
    bool IsTeamIdInProximity(int t) const override { return near.count(t) && near.at(t); }
    bool WasTeamIdEverDetected(int t) const override { return near.count(t) > 0; }
    // A team already near is skipped, so {1, 1} on an empty map calls the callback once. The map
    // is written before the call, so code inside the callback already sees the team as near.
    void ManuallyAddTeamIdsAsDetected(const std::vector<int>& teams) override {
        for (int t : teams)
            if (!IsTeamIdInProximity(t)) {
                near[t] = true;
                if (added) added(t);
            }
    }
    void SuspendDetection(float s) override { suspended = s; }
    void Deactivate() override { deactivated = true; }
};

// One shape for the four client messages. Whatever a message does not carry is filled with null, 0
// or false, so an HP update has a null connection and visible false.
struct Sent {
    std::string what;
    const Engine::Net::Connection* connection;
    int id, hp;
    bool visible;
};

class FakeCratesHost : public ICratesAuthorityHost, public ICratesClientLink {
public:
    ArenaCrateSettings settings;
    int totalCurrency = 100;
    bool tournament = false, localPlay = false, grassAround = true;
    std::vector<CrateSpawnPointInfo> points;
    std::map<ArenaCrateType, Data::ArenaCrateData> data;
    std::map<ArenaCrateType, Data::DropResult> rolls;
    std::map<int, std::vector<int>> teams;                 // team -> player ids
    std::map<int, const Engine::Net::Connection*> humans;  // player id -> connection
    // Ids listed here make the connection lookup throw, which differs from an id missing from
    // humans, where the lookup returns null.
    std::vector<int> unknownPlayers;
    int grassTries = 0;
    std::optional<glm::vec3> grassPosition;
    std::vector<FakeDetector*> detectors;
    std::vector<std::function<void()>> grassWatchers;
    std::vector<PickupBurstRequest> drops;
    // Holds "doors" and "destroyed" in call order, so a test can tell which of the two came first.
    std::vector<std::string> order;
    std::vector<Sent> sent;

    bool IsLocalPlay() const override { return localPlay; }
    bool IsTournament() const override { return tournament; }
    ArenaCrateSettings GetCrateSettings() const override { return settings; }
    int TotalCurrencyInCrates() const override { return totalCurrency; }
    std::vector<CrateSpawnPointInfo> CrateSpawnPoints() const override { return points; }
    // Points into the map itself, so the result stays valid while that entry exists, even if other
    // types are added later.
    const Data::ArenaCrateData* GetArenaCrateData(ArenaCrateType t) const override {
        auto it = data.find(t);
        return it == data.end() ? nullptr : &it->second;
    }
    // Looked up by the crate's type alone. A type without an entry in rolls drops nothing.
    std::optional<Data::DropResult> RollDrop(const Data::ArenaCrateData& d) override {
        auto it = rolls.find(d.Type());
        return it == rolls.end() ? std::nullopt : std::optional<Data::DropResult>(it->second);
    }
    // Leaves the order alone, so a test knows which spawn points come first.
    void Shuffle(std::vector<CrateSpawnPointInfo>&) override {}
    std::vector<int> PlayerIdsOfTeam(int team) const override { return teams.count(team) ? teams.at(team) : std::vector<int>{}; }
    std::vector<int> AllTeamIds() const override { return {0, 1}; }
    std::vector<IBotPlayer*> Players() const override { return {}; }
    // Three outcomes: an exception for a listed unknown player, null for one without a human
    // connection, and otherwise the stored connection. The unknown list is checked first and wins
    // if an id is in both.
    const Engine::Net::Connection* HumanConnectionOfPlayer(int id) const override {
        for (int u : unknownPlayers)
            if (u == id) throw NoSuchPlayerException("No such player");
        return humans.count(id) ? humans.at(id) : nullptr;
    }
    int TeamOfConnection(const Engine::Net::Connection*) const override { return 1; }
    // The caller owns the detector and the list keeps a bare pointer to it, so a test may use that
    // pointer only while the crates still hold the detector. The last callback is dropped, so the
    // fake reports arrivals alone.
    std::unique_ptr<ICrateTeamDetector> MakeTeamDetector(AuthorityArenaCrate&, float, float, std::function<void(int)> added,
                                                         std::function<void(int)>) override {
        auto d = std::make_unique<FakeDetector>();
        d->added = std::move(added);
        detectors.push_back(d.get());
        return d;
    }
    // The callback is kept only when grass is reported. Calling an entry of grassWatchers plays
    // the part of the grass being destroyed.
    bool WatchGrassAround(const glm::vec3&, std::function<void()> destroyed) override {
        if (grassAround) grassWatchers.push_back(std::move(destroyed));
        return grassAround;
    }
    // Counts failed tries too, so with no position set a test can still see how often the crates
    // asked.
    std::optional<glm::vec3> RandomGrassPosition(float, float) override {
        ++grassTries;
        return grassPosition;
    }
    bool SolidWithin(const glm::vec3&, float) const override { return false; }
    void OpenAllLockedDoors(ArenaRoom&) override { order.push_back("doors"); }
    void CreateMultiplePickups(const PickupBurstRequest& r) override { drops.push_back(r); }
    // Splits into tens and remainder: 37 gives 3 of the first type and 7 of the second. A total of
    // 0 still gives both entries, with counts of 0.
    CurrencySplit GetCurrencyTypeDistribution(int total) override {
        return {{PickupType::RuvoCoin10, total / 10}, {PickupType::RuvoCoin1, total % 10}};
    }
    uint32_t SurfaceAreaAt(const glm::vec3&) const override { return 1; }
    // Any player that is not null gets the same 7, so this tells a player from none but not one
    // player from another.
    PlayerEntityRef EntityIdOf(const IBotPlayer* p) const override { return p ? 7 : 0; }

    void CrateCreated(const Engine::Net::Connection* c, int id, const glm::vec3&, int hp, int, ArenaCrateType, bool v) override {
        sent.push_back({"created", c, id, hp, v});
    }
    void CrateHpUpdate(int id, int hp) override { sent.push_back({"hp", nullptr, id, hp, false}); }
    void CrateDestroyed(int id, PlayerEntityRef) override {
        order.push_back("destroyed");
        sent.push_back({"destroyed", nullptr, id, 0, false});
    }
    void CrateVisibilityUpdate(const Engine::Net::Connection* c, int id, bool v) override {
        sent.push_back({"visibility", c, id, 0, v});
    }
};


}  // namespace Ruvo::Match::Testing
