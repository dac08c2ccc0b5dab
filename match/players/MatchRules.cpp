#include "match/players/MatchRules.h"

#include "match/core/MatchService.h"

namespace Ruvo::Match {

IMatchManagerPlayers* MatchRules::Manager() { return dynamic_cast<IMatchManagerPlayers*>(MatchService::Manager()); }

float MatchRules::MatchSpeedMultiplier() {
    if (MatchService::EnvironmentIsClientOnly()) return 1.0f;
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->MatchSpeedMultiplier() : 1.0f;
}

bool MatchRules::IsRespawnMatch() {
    IMatchManagerPlayers* manager = Manager();
    return manager && manager->IsRespawnMatch();
}

const Data::MatchTypeData* MatchRules::MatchType() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->MatchType() : nullptr;
}

IPlayerEntitiesManager* MatchRules::PlayerEntitiesManager() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->PlayerEntitiesManager() : nullptr;
}

IPlayerTeleportManager* MatchRules::PlayerTeleportManager() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->PlayerTeleportManager() : nullptr;
}

IPickupsManager* MatchRules::PickupsManager() {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->PickupsManager() : nullptr;
}

int MatchRules::SurfaceAreaAt(const glm::vec3& position) {
    IMatchManagerPlayers* manager = Manager();
    return manager ? manager->GetNavMeshSurfaceAreaAtPosition(position) : 0;
}

}  // namespace Ruvo::Match
