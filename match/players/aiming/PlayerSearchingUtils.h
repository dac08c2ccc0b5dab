#pragma once
// Finds enemy players around a point: a sphere overlap on the players' layers, nearest first,
// skipping the searcher, the dead, teammates, optionally the invulnerable, players hidden from
// the searcher and players out of sight.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace Engine {
class Transform;
}

namespace Ruvo::Match {

class Player;

struct PlayerRangeSearchProperties {
    Player* SearchingPlayer = nullptr;
    glm::vec3 SearchPosition{0.0f};
    float MaxSearchDistance = 0.0f;
    bool IncludeInvulnerable = false;
    // Return players hidden in grass even if the searcher did not see them go in.
    bool IgnoreInvisible = false;
    bool CheckLineOfSight = false;
    float LineOfSightSphereRadius = 0.0f;
    // The searcher's team; players of this team are never returned.
    int TeamId = -1;
};

class PlayerSearchingUtils {
public:
    static constexpr size_t MAX_PLAYER_SEARCH_ARRAY_SIZE = 128;

    // Fills the array from its start, nearest first; returns the count (at most its length).
    static int GetEnemiesInRangeNonAlloc(const PlayerRangeSearchProperties& properties, std::span<Player*> resultArray,
                                         bool onlyClosest = false);
    static std::vector<Player*> GetEnemiesInRange(const PlayerRangeSearchProperties& properties,
                                                  bool onlyClosest = false);
    static Player* GetClosestEnemyInRange(const PlayerRangeSearchProperties& properties);
    // Nothing on the vision blockers lies between the position and the transform.
    static bool CheckIfHasLineOfSightFromPosition(const glm::vec3& lookFromPosition,
                                                  const Engine::Transform& lookedAtTransform,
                                                  float lineOfSightThickness);
    // Players (of the match manager's list) whose authority surface area equals the mask.
    static std::vector<Player*> GetPlayersInSurfaceArea(const Player& searcher, uint32_t surfaceArea, bool enemiesOnly);
};

}  // namespace Ruvo::Match
