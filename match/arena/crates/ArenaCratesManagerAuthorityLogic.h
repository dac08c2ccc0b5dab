#pragma once
// The authority half of the crates manager: the crates of the arena's spawn points (a share of
// them, in a random order), their drops (currency totals shared among the currency crates),
// the golden crates, HP and destruction reports, drops through the pickups, the snapshot for
// a joining client, and per-team visibility reports. Crate ids and HP stay within what the
// crate events carry: at most 51 crates (ids 0..50) and HP 8000.
#include <memory>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "match/arena/crates/AuthorityArenaCrate.h"
#include "match/arena/crates/CratesPorts.h"

namespace Ruvo::Match {

class ArenaCratesManagerAuthorityLogic : public IArenaCratesManagerAuthorityLogic {
public:
    static constexpr int GOLDEN_CRATES_CREATION_TRIES_MULTIPLIER = 10;
    static constexpr float GOLDEN_CRATES_MIN_DISTANCE_FROM_WALLS = 2.0f;

    ArenaCratesManagerAuthorityLogic(ICratesAuthorityHost& host, ICratesClientLink& link) : _host(host), _link(link) {}

    void ArenaLoadedCallback();
    // Null when the crate ids are used up (logged).
    AuthorityArenaCrate* CreateSingleCrate(const glm::vec3& position, Data::ArenaCrateType type, ArenaRoom* room);
    void SetRegularCrateDrops();
    void CreateGoldenCrates();
    void SetGoldenCrateDrops();
    void SendInitialCratesLayoutToPlayer(const Engine::Net::Connection* connection);
    void SetPlayersSurfaceLayerMask();
    void RemoveCrateFromList(int crateId, bool destroy);
    // Whether nothing that blocks sight stands between the search point and the crate (both at
    // the target searches' height; the crate's own body does not count).
    static bool InFiringSight(const glm::vec3& from, const AuthorityArenaCrate& crate);
    // The crate searches' order: nearest to `position` first, equals in their list order.
    static void SortNearestFirst(std::vector<IAuthorityArenaCrate*>& crates, const glm::vec3& position);

    const std::vector<AuthorityArenaCrate*>& Crates() const { return _crates; }
    AuthorityArenaCrate* FindCrate(int id) const;

    // IArenaCratesManagerAuthorityLogic
    void GetArenaCratesInRange(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                               std::vector<IAuthorityArenaCrate*>& out) const override;
    void GetCratesBehindLockedDoors(std::vector<IAuthorityArenaCrate*>& out) const override;
    float CratesGreatestDistanceFromCenter() const override { return _cratesGreatestDistanceFromCenter; }

private:
    void DamageTaken(AuthorityArenaCrate& crate);
    void CrateDestroyed(AuthorityArenaCrate& crate, IBotPlayer* destroyer);
    void SendVisibilityToTeam(AuthorityArenaCrate& crate, int teamId, bool isVisible);
    void SendVisibilityToAll(AuthorityArenaCrate& crate);
    void AddHidingIfNeeded(AuthorityArenaCrate& crate);
    // The connection of a player, or none; a player without match data is skipped with a
    // warning (it must not throw out of a crate's damage).
    const Engine::Net::Connection* HumanConnection(int playerId, bool& isHuman) const;
    int HpFor(Data::ArenaCrateType type) const;

    ICratesAuthorityHost& _host;
    ICratesClientLink& _link;
    std::vector<CrateSpawnPointInfo> _spawnPoints;
    std::vector<AuthorityArenaCrate*> _crates;
    float _cratesGreatestDistanceFromCenter = 0.0f;
    int _nextCrateId = 0;
    bool _idsExhaustedLogged = false;
};

}  // namespace Ruvo::Match
