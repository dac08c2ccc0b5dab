/*
 * Hands out arena spawn points and remembers which player holds which. Initialize starts a routine
 * that waits for the processor and its arena, fills either the single list or the lists per team,
 * and then sets _ready. GetPlayerSpawnPoint answers with the default data until then and
 * afterwards searches the list that fits the player by network id.
 */
#include "match/core/processors/SpawnPointsDistributer.h"

#include "contracts/arena/IArenaSpawnPoints.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

using Engine::Log;

void SpawnPointsDistributer::Initialize() {
    if (_initialized) {
        Log::Error("Already initialized");
        return;
    }
    _initialized = true;
    _setUpRoutine = Pemrik::Utils::CoroutineUtils::RunCoroutine(SetUp());
}

SpawnPointsDistributer::~SpawnPointsDistributer() {
    // The routine writes to this object's members, so it must not resume once the object is gone.
    if (_setUpRoutine.IsRunning()) Engine::Routines::Stop(_setUpRoutine);
}

Engine::Routine SpawnPointsDistributer::SetUp() {
    while (!MatchService::AreProcessorAndArenaReady()) co_await Engine::NextFrame{};
    MatchManager* manager = MatchManager::Current();
    auto* processor = manager ? manager->Processor() : nullptr;
    auto* arenaObject = processor ? processor->ArenaObject() : nullptr;
    // Ends up null if no component matches, because each failed cast writes null into it; the
    // first component that matches stops the search.
    const IArenaSpawnPoints* points = nullptr;
    if (arenaObject)
        for (const auto& c : arenaObject->Components())
            if ((points = dynamic_cast<const IArenaSpawnPoints*>(c.get()))) break;
    // Points can only have been found through the manager, which is why the branches below use it
    // without a null check.
    if (!points) {
        Log::Error("SpawnPointsDistributer: the arena offers no spawn points");
    } else if (manager->IsTeamsMatch()) {
        SetTeamSpawnPoints(*points);
    } else {
        SetDefaultSpawnPoints(*points);
    }
    // Set even when the arena offered no points: later requests then pass the readiness check and
    // end at the "No spawn point available" error.
    _ready = true;
}

void SpawnPointsDistributer::SetDefaultSpawnPoints(const IArenaSpawnPoints& arena) {
    _teams = false;
    // Rebuilds the list with free entries, so a run after players have asked would forget the
    // points they hold.
    _defaultSpawnPointsData.clear();
    for (Engine::Transform* point : arena.PlayerSpawnPoints()) _defaultSpawnPointsData.push_back({false, 0, point});
}

void SpawnPointsDistributer::SetTeamSpawnPoints(const IArenaSpawnPoints& arena) {
    _teams = true;
    _teamSpawnPointsData.clear();
    for (const TeamSpawnPointRef& point : arena.TeamPlayerSpawnPoints())
        _teamSpawnPointsData[point.TeamId].push_back({false, 0, point.Point});
}

SpawnPointWorldData SpawnPointsDistributer::GetPlayerSpawnPoint(IPlayer& player) {
    if (!_ready) {
        Log::Error("Not ready yet. Arena did not complete loading.");
        return DefaultSpawnPointWorldData;
    }
    const int teamId = player.TeamId();
    const uint64_t networkId = player.Entity() ? player.Entity()->Id() : 0;
    std::vector<PlayerSpawnPointData>* list = &_defaultSpawnPointsData;
    if (_teams) {
        // Uses find rather than the index operator, so asking for a team without points does not
        // add an empty list for it.
        auto it = _teamSpawnPointsData.find(teamId);
        list = it == _teamSpawnPointsData.end() ? nullptr : &it->second;
    }
    // The transform is read at each request, so a point that has moved since it was reserved gives
    // its present place. An entry with a null transform still counts as taken and answers with the
    // default data.
    auto answer = [](const PlayerSpawnPointData& entry) {
        if (!entry.SpawnPosition) return DefaultSpawnPointWorldData;
        return SpawnPointWorldData{entry.SpawnPosition->Position(), entry.SpawnPosition->Rotation()};
    };
    if (list) {
        // The whole list is searched for a held point before a free one is taken; otherwise a
        // repeated request would use up a second point. Requests from ids 7, 9 and 7 again get the
        // first, the second and the first point.
        for (const PlayerSpawnPointData& entry : *list)
            if (entry.Occupied && entry.NetworkId == networkId) return answer(entry);
        for (PlayerSpawnPointData& entry : *list) {
            if (entry.Occupied) continue;
            entry = {true, networkId, entry.SpawnPosition};
            return answer(entry);
        }
    }
    Log::Error("No spawn point available for player " + std::to_string(networkId) + "(connection Id) in team " +
               std::to_string(teamId));
    return DefaultSpawnPointWorldData;
}

}  // namespace Ruvo::Match
