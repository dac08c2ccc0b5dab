#pragma once
// The player entities' view of the running match (IMatchManagerPlayers) over
// MatchManager::Current(): its rules, its player list, the processor's pickups manager, the
// surface teleports and the arena's surfaces and grass. One view serves every match of the
// process. Main thread only.
#include <vector>

#include "contracts/match/IMatchManagerPlayers.h"

namespace Ruvo::Match {

class PlayersMatchView final : public IMatchManagerPlayers {
public:
    // The view while a match manager runs, else null.
    static IMatchManagerPlayers* Current();

    bool IsRespawnMatch() const override;
    bool MatchFightingEnabled() const override;
    float ClientGameStartTime() const override;
    const std::vector<Player*>& Players() const override;
    const ::Ruvo::Data::MatchTypeData* MatchType() const override;
    IPlayerTeleportManager* PlayerTeleportManager() override;
    IPickupsManager* PickupsManager() override;
    int GetNavMeshSurfaceAreaAtPosition(const glm::vec3& position) const override;
    IArenaGrassManager* GrassManager() override;
    bool IsEntireArenaVisibleToPlayers() const override;
    bool IsBaseBustersMatch() const override;
    void AddTeamCurrency(int teamId, int amount) override;

private:
    mutable std::vector<Player*> _players;
};

}  // namespace Ruvo::Match
