#pragma once
// Bot path following on the arena's navigation mesh: every fixed step it steers the entity to
// the next path corner, adds a safety vector away from dangerous enemies and area attacks,
// slides along walls and repairs paths without progress. It moves the entity itself (position
// and rotation); the mesh only supplies paths. The owning client uses only the wall slide.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Object.h"
#include "foundation/game/SeededRandom.h"

namespace Ruvo::Match::Bots {

class PlayerNavigator : public Engine::Component, public IPlayerNavigator {
public:
    static constexpr float STOP_DISTANCE = 0.1f;
    static constexpr float MOVEMENT_LERP_POWER = 0.15f;
    static constexpr float ROTATION_LERP_POWER = 0.15f;
    static constexpr float SAFETY_VECTOR_LERP_POWER = 0.15f;
    static constexpr float SAFETY_CALCULATION_COOLDOWN_MIN = 0.35f;
    static constexpr float SAFETY_CALCULATION_COOLDOWN_ADDON = 0.3f;
    static constexpr float RECALCULATE_DESTINATION_CHECK_COOLDOWN = 3.0f;
    static constexpr float MAX_PROGRESS_TO_RECALCULATE_DESTINATION = 0.5f;
    static constexpr float ENEMIES_SEARCH_RANGE = 20.0f;
    static constexpr float FLEEING_DISTANCE_FROM_ENEMY_BUFFER = 7.0f;
    static constexpr float MAX_HP_RATIO_TO_FLEE = 0.3f;
    static constexpr int SAFETY_VECTOR_RANDOM_ROTATION = 35;
    static constexpr float MY_ATTACK_RANGE_OPTIMAL_RANGE_RATIO = 0.75f;
    static constexpr float ATTACK_OVER_AREA_SAFE_RADIUS_BUFFER = 1.0f;
    static constexpr float LERP_ACTIVATION_SWAP_COOLDOWN = 2.0f;
    static constexpr float ENEMY_DEFAULT_PROXIMITY_DANGER_MAGNITUDE = 2.0f;
    static constexpr float IS_IN_STORM_CHECK_COOLDOWN = 1.0f;
    static constexpr float DANGER_VEC_IGNORE_TIME_AFTER_TOUCHING_STORM = 3.0f;
    static constexpr float NAVIGATION_COOLDOWN_TIME = 1.0f;
    static constexpr float VALID_DESTINATION_SEARCH_RADIUS_ADDON_PER_LOOP = 0.5f;
    static constexpr float ALTERNATE_DESTINATION_SEARCH_RADIUS_ADDON_PER_LOOP = 1.0f;
    static constexpr float EXTRACT_BOT_COLLIDER_NEGATIVE_BUFFER = 0.1f;
    static constexpr float EXTRACT_BOT_SPHERE_CAST_MAX_DISTANCE = 0.5f;
    static constexpr float EXTRACT_BOT_CHECK_ROTATION_IN_DEGREES = 5.0f;
    static constexpr float CAST_HEIGHT = 0.5f;

    // Binds to the player (authority: sets up; client-only: wall slide only).
    void Bind(IBotPlayer& player);

    // IPlayerNavigator
    bool IsEnabled() const override { return _isEnabled; }
    bool IsNavigating() const override;
    glm::vec3 Velocity() const override { return _velocity; }
    void Enable() override;
    void Disable() override;
    glm::vec3 MutateMoveDirectionIfWalkingIntoWall(glm::vec3 wantedDirection, glm::vec3 playerPosition, float speed,
                                                   float playerColliderRadius) override;
    void PrintPath() const override;

    bool NavigationCooldownActive() const;
    // The final destination; logs "Should not call Destination if not navigating" when idle.
    glm::vec3 Destination() const;
    // The same without the log (the go-to base only reads it while navigating).
    glm::vec3 DestinationQuiet() const { return _finalDestination; }
    bool SetDestination(glm::vec3 destination, bool addRandomDeviation = false, float randomDeviationRadius = 0.0f);

    // Read by tests and debugging.
    const std::vector<glm::vec3>& PathXZ() const { return _pathXZ; }
    const std::vector<std::string>& PathReason() const { return _pathReason; }
    int PathIndex() const { return _pathIndex; }
    int LastPathQueries() const { return _pathQueries; }
    glm::vec3 SafetyMoveVec() const { return _lastCalculataedSafetyMoveVec; }
    float LastTimeInStorm() const { return _lastTimeInStorm; }

    // The danger of one enemy and of the current surroundings (public for tests).
    glm::vec3 GetEnemyDangerVector(IBotPlayer& enemy, float myAttackRange);
    void CalculateSafetyVector();

    void FixedUpdate() override;

private:
    bool HasAuthorityOrLog() const;
    glm::vec3 FindValidDestination(glm::vec3 destination, bool addRandomDeviation, float randomDeviationRadius);
    bool ComputePath(glm::vec3 destination);
    glm::vec3 GetAlternateDestination(glm::vec3 originDestination, float radiusAddon, bool randomizeRadius);
    void StartNavigation();
    void StopNavigation(float navigationCooldownTime = 0.0f);
    void ProgressCheck();
    void MovementStep();
    bool CornerReached();
    void AdvanceCorner();
    void Divert();
    void ResetSafetyVector();
    void StormCheck();
    bool Flees() const;
    float Difficulty01() const;
    std::optional<float> Cast(glm::vec3 origin, float radius, glm::vec3 direction, float distance,
                              glm::vec3* normal = nullptr) const;

    std::array<glm::vec3, 4> _extendedDestinationChecks = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0),
                                                           glm::vec3(0, 0, -1), glm::vec3(-1, 0, 1)};
    std::vector<glm::vec3> _pathXZ;
    std::vector<std::string> _pathReason;
    std::vector<glm::vec3> _corners;  // the mesh query's output, reused
    int _pathIndex = 0;
    bool _abilityToReachCurrentPathCornerChecked = false;
    IBotPlayer* _player = nullptr;
    bool _setUp = false;
    glm::vec3 _currentDestination{0.0f};
    glm::vec3 _velocity{0.0f};
    bool _isEnabled = false;
    bool _navigationActive = false;
    float _navigationCooldownEndTime = 0.0f;
    glm::vec3 _safetyMoveVec{0.0f};
    glm::vec3 _lastCalculataedSafetyMoveVec{0.0f};
    float _nextUpdateSafetyVectorTime = 0.0f;
    glm::vec3 _recalculateDestinationCheckLastPosition{0.0f};
    float _nextRecalculateDestinationCheckTime = 0.0f;
    glm::vec3 _finalDestination{0.0f};
    float _nextLerpActivationSwapTime = 0.0f;
    bool _ignorePositionLerp = false;
    float _maxRollToCheckEnemies = 0.0f;
    float _lastTimeInStorm = -1000.0f;
    float _nextStormCheckTime = 0.0f;
    uint32_t _walkObstacleLayerMask = 0xFFFFFFFFu;
    int _pathQueries = 0;
    std::unique_ptr<SeededRandom> _random;
    std::vector<IBotPlayer*> _enemies;
    std::vector<AreaAttackInfo> _areaAttacks;
};

}  // namespace Ruvo::Match::Bots
