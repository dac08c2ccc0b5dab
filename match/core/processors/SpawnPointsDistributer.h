#pragma once
// Gives every player entity of a match one spawn point of the arena on the authority and keeps
// it for that player for the whole match: the first free point in the arena's order (per team
// in a team match). Points are never released. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "contracts/match/SpawnPointWorldData.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Ruvo::Match {

class IArenaSpawnPoints;
class IPlayer;

class SpawnPointsDistributer {
public:
    struct PlayerSpawnPointData {
        bool Occupied = false;
        uint64_t NetworkId = 0;
        Engine::Transform* SpawnPosition = nullptr;
    };
    static constexpr SpawnPointWorldData DefaultSpawnPointWorldData{};

    SpawnPointsDistributer() = default;
    SpawnPointsDistributer(const SpawnPointsDistributer&) = delete;
    SpawnPointsDistributer& operator=(const SpawnPointsDistributer&) = delete;
    // Stops a set-up still waiting: the routine outlives no match.
    ~SpawnPointsDistributer();

    // Starts the set-up routine on the persistent runner; a second call logs "Already initialized".
    void Initialize();
    bool IsReady() const { return _ready; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player);

    // The set-up steps (the routine runs them once the processor and its arena are ready).
    void SetDefaultSpawnPoints(const IArenaSpawnPoints& arena);
    void SetTeamSpawnPoints(const IArenaSpawnPoints& arena);
    void MarkReady() { _ready = true; }

private:
    Engine::Routine SetUp();
    Engine::RoutineHandle _setUpRoutine;

    std::vector<PlayerSpawnPointData> _defaultSpawnPointsData;
    std::map<int, std::vector<PlayerSpawnPointData>> _teamSpawnPointsData;
    bool _initialized = false;
    bool _ready = false;
    bool _teams = false;
};

}  // namespace Ruvo::Match
