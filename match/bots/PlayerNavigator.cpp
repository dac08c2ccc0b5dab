/*
 * Walks a player along a navigation mesh path while steering it away from enemies and area
 * attacks. SetDestination finds a path and starts the walk; FixedUpdate then checks storm and
 * progress, refreshes the avoidance vector at intervals and moves one step toward the current
 * corner. A step that meets a wall slides along it, and when that fails the current corner is
 * replaced by a detour or a new destination is searched. The path, its reasons and the corner
 * index are shared by these methods and must stay in step. Bind comes first; without authority it
 * sets up just the obstacle mask for wall sliding.
 */
#include "match/bots/PlayerNavigator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"

namespace Ruvo::Match::Bots {

namespace {
float Length(glm::vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
glm::vec3 ClampLength(glm::vec3 v, float max) {
    const float l = Length(v);
    return l > max && l > 0.0f ? v * (max / l) : v;
}
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

void PlayerNavigator::Bind(IBotPlayer& player) {
    _player = &player;
    // Both halves slide along the walk obstacles only: the client's own slide must let through
    // what the authority lets through (other players' bodies).
    if (const auto* settings = MatchService::LayerMaskSettings())
        _walkObstacleLayerMask = settings->GetMask(Core::RuvoLayerMaskType::PlayerMovementBlockes);
    if (!MatchService::EnvironmentHasAuthority()) return;  // the client only slides along walls
    _random = BotRandom::NewNavigatorStream(player.Id());
    _pathXZ.clear();
    _pathReason.clear();
    _velocity = _safetyMoveVec = _lastCalculataedSafetyMoveVec = glm::vec3(0.0f);
    // A random first swap time keeps navigators created together from switching their smoothing in
    // the same tick.
    _nextLerpActivationSwapTime = Now() + BotRandom::Range(*_random, 0.0f, LERP_ACTIVATION_SWAP_COOLDOWN);
    _nextStormCheckTime = Now();
    // Set last, and only with authority; FixedUpdate and the public commands check it before they
    // use the random stream.
    _setUp = true;
}

// Also fails, with the same message, on the authority when Bind has not run yet.
bool PlayerNavigator::HasAuthorityOrLog() const {
    if (MatchService::EnvironmentHasAuthority() && _setUp) return true;
    Engine::Log::Error("Called by client, but why?");
    return false;
}

bool PlayerNavigator::NavigationCooldownActive() const { return Now() < _navigationCooldownEndTime; }
// Stays true through the cooldown after a failed search, although the player stands still, so a
// caller waiting for the end of navigation does not retry at once.
bool PlayerNavigator::IsNavigating() const { return _navigationActive || NavigationCooldownActive(); }

glm::vec3 PlayerNavigator::Destination() const {
    // Logs but still returns the last destination, so callers should test IsNavigating first.
    if (!IsNavigating()) Engine::Log::Error("Should not call Destination if not navigating");
    return _finalDestination;
}

void PlayerNavigator::Enable() {
    if (!HasAuthorityOrLog()) return;
    _isEnabled = true;
}

void PlayerNavigator::Disable() {
    if (!HasAuthorityOrLog()) return;
    _isEnabled = false;
    // No cooldown here, so IsNavigating turns false immediately.
    StopNavigation(0.0f);
}

float PlayerNavigator::Difficulty01() const {
    if (const auto* activator = _player->BotBrainActivator())
        if (auto* brain = activator->BotBrain()) return brain->Difficulty01();
    // Without a brain the lowest difficulty is used, so the enemy check chance stays close to its
    // minimum.
    return 0.01f;
}

bool PlayerNavigator::SetDestination(glm::vec3 destination, bool addRandomDeviation, float randomDeviationRadius) {
    if (!HasAuthorityOrLog()) return false;
    if (!_isEnabled) {
        Engine::Log::Error("Navigator is disabled");
        return false;
    }
    _pathQueries = 0;
    const glm::vec3 valid = FindValidDestination(destination, addRandomDeviation, randomDeviationRadius);
    // Success is read from the path, not from the returned point: the search hands back its input
    // when it fails, but then the last ComputePath has left the path empty.
    if (!_pathXZ.empty()) {
        _finalDestination = valid;
        StartNavigation();
        return true;
    }
    StopNavigation(NAVIGATION_COOLDOWN_TIME);
    return false;
}

// Tries the point itself, then the fixed offsets at six growing scales, and stops at the first
// that has a path. On success the path of the returned point is the one left in _pathXZ. A full
// failure costs one query plus six per offset.
glm::vec3 PlayerNavigator::FindValidDestination(glm::vec3 destination, bool addRandomDeviation,
                                                float randomDeviationRadius) {
    if (addRandomDeviation) destination = GetAlternateDestination(destination, randomDeviationRadius, true);
    if (ComputePath(destination)) return destination;
    for (int pass = 1; pass <= 6; ++pass) {
        const float multiplier = VALID_DESTINATION_SEARCH_RADIUS_ADDON_PER_LOOP * static_cast<float>(pass);
        for (const auto& offset : _extendedDestinationChecks) {
            const glm::vec3 candidate = destination + offset * multiplier;
            if (ComputePath(candidate)) return candidate;
        }
    }
    Engine::Log::Info("Could not find valid destination");
    return destination;
}

bool PlayerNavigator::ComputePath(glm::vec3 destination) {
    ++_pathQueries;
    // Cleared before the early returns, so a failed query cannot leave an older path that
    // SetDestination would take for success.
    _pathXZ.clear();
    _pathReason.clear();
    const auto* match = CurrentMatch();
    const auto* navigation = match ? match->ArenaNavigation() : nullptr;
    if (!navigation) return false;
    const auto status =
        navigation->NavMesh().FindPath(_player->Position(), destination, _player->AuthorityCurrentSurfaceArea(), _corners);
    // Any path with corners counts, a partial one too (it ends at the reachable point nearest
    // the destination); a destination off the mesh has none.
    if (status != Engine::Nav::NavStatus::Ok && status != Engine::Nav::NavStatus::PartialPath) return false;
    for (const auto& corner : _corners) {
        // Corners lose their height because steering works in the ground plane. Points and reasons
        // are pushed in pairs so one index fits both lists.
        _pathXZ.push_back(Flat(corner));
        _pathReason.emplace_back();
    }
    return !_pathXZ.empty();
}

// Makes up to 15 tries around the origin, at a random distance up to the radius or exactly on it.
// The radius does not grow between passes. When no try lands on the mesh the origin comes back
// unchanged, so the caller still has to find a path to it.
glm::vec3 PlayerNavigator::GetAlternateDestination(glm::vec3 originDestination, float radiusAddon,
                                                   bool randomizeRadius) {
    const auto* match = CurrentMatch();
    const auto* navigation = match ? match->ArenaNavigation() : nullptr;
    for (int pass = 0; pass < 5; ++pass) {
        for (int i = 0; i < 3; ++i) {
            // Heading before distance: swapping these draws would change what a given seed
            // replays.
            const float heading = BotRandom::WholeDegrees(*_random);
            const float distance = randomizeRadius ? BotRandom::Range(*_random, 0.0f, radiusAddon) : radiusAddon;
            const glm::vec3 candidate = originDestination + Yaw(glm::vec3(0, 0, 1), heading) * distance;
            if (navigation &&
                navigation->IsPositionInNavMesh(candidate, _player->AuthorityCurrentSurfaceArea(),
                                                IBotPlayer::NavigationColliderRadius))
                return candidate;
        }
    }
    Engine::Log::Info("Failed to find alternate destination");
    return originDestination;
}

void PlayerNavigator::StartNavigation() {
    _recalculateDestinationCheckLastPosition = Flat(_player->Position());
    _nextRecalculateDestinationCheckTime = Now() + 1.0f;
    _player->SetSpeed(_player->MaxMoveSpeed());
    _navigationActive = true;
    _navigationCooldownEndTime = 0.0f;
    _pathIndex = 0;
    _abilityToReachCurrentPathCornerChecked = false;
    // front() needs a non-empty path, which SetDestination has checked before it calls this.
    _currentDestination = _pathXZ.front();
}

void PlayerNavigator::StopNavigation(float navigationCooldownTime) {
    // The check lets navigation be stopped before a player is bound.
    if (_player) _player->SetSpeed(0.0f);
    _navigationActive = false;
    _navigationCooldownEndTime = navigationCooldownTime > 0.0f ? Now() + navigationCooldownTime : 0.0f;
    // Cleared so that the smoothing of the next walk does not start from the old direction.
    _velocity = glm::vec3(0.0f);
}

void PlayerNavigator::FixedUpdate() {
    if (!_setUp) return;
    // Runs before the navigation test, so a player standing still in the storm is recorded too.
    StormCheck();
    if (!_navigationActive) return;
    ProgressCheck();
    // Tested again because ProgressCheck can stop the navigation when it finds no new path.
    if (!_navigationActive) return;
    if (Now() >= _nextUpdateSafetyVectorTime) {
        CalculateSafetyVector();
        _nextUpdateSafetyVectorTime +=
            SAFETY_CALCULATION_COOLDOWN_MIN + BotRandom::Range(*_random, 0.0f, SAFETY_CALCULATION_COOLDOWN_ADDON);
    }
    MovementStep();
    if (Now() >= _nextLerpActivationSwapTime) {
        // Alternates between steps smoothed with the last velocity and steps that turn at once.
        _ignorePositionLerp = !_ignorePositionLerp;
        _nextLerpActivationSwapTime = Now() + LERP_ACTIVATION_SWAP_COOLDOWN;
    }
}

void PlayerNavigator::StormCheck() {
    // Once a second while a match is in progress (the routine of the storm check).
    if (Now() < _nextStormCheckTime) return;
    _nextStormCheckTime = Now() + IS_IN_STORM_CHECK_COOLDOWN;
    const auto* match = CurrentMatch();
    const auto* storm = match ? match->Storm() : nullptr;
    // GetEnemyDangerVector reads this time to ignore enemies for a while after storm contact.
    if (storm && storm->IsPositionInStorm(_player->Position(), 0.0f)) _lastTimeInStorm = Now();
}

void PlayerNavigator::ProgressCheck() {
    if (Now() < _nextRecalculateDestinationCheckTime) return;
    _nextRecalculateDestinationCheckTime = Now() + RECALCULATE_DESTINATION_CHECK_COOLDOWN;
    const glm::vec3 flat = Flat(_player->Position());
    // Compares straight-line distance since the last check, so walking in a circle counts as being
    // stuck too. The alternate is taken around _finalDestination and then replaces it, so repeated
    // hits can drift from the first goal.
    if (DistanceXZ(flat, _recalculateDestinationCheckLastPosition) < MAX_PROGRESS_TO_RECALCULATE_DESTINATION) {
        const glm::vec3 alternate =
            GetAlternateDestination(_finalDestination, ALTERNATE_DESTINATION_SEARCH_RADIUS_ADDON_PER_LOOP, false);
        if (!SetDestination(alternate)) Engine::Log::Error(">>>>>>>>>>>>>>>>> FAILED RECALCULATING DESTINATION");
    }
    _recalculateDestinationCheckLastPosition = flat;
}

bool PlayerNavigator::CornerReached() {
    const glm::vec3 position = _player->Position();
    const float distance = DistanceXZ(position, _currentDestination);
    if (distance <= STOP_DISTANCE) return true;
    const float radius = IBotPlayer::NavigationColliderRadius;
    // The cast is made once per corner, when the player's body first covers it. A wall just ahead
    // would keep the centre from coming within STOP_DISTANCE, so such a corner counts as reached.
    if (!_abilityToReachCurrentPathCornerChecked && distance <= radius) {
        _abilityToReachCurrentPathCornerChecked = true;
        const glm::vec3 direction = SafeNormalize(Flat(_currentDestination - position));
        if (Cast(position, radius, direction, radius * 2.0f)) return true;  // the corner lies against a wall
    }
    return false;
}

void PlayerNavigator::AdvanceCorner() {
    // Past the last corner the walk ends without a cooldown, and a new destination can follow at
    // once.
    if (_pathIndex + 1 >= static_cast<int>(_pathXZ.size())) {
        StopNavigation(0.0f);
        return;
    }
    ++_pathIndex;
    _abilityToReachCurrentPathCornerChecked = false;
    _currentDestination = _pathXZ[static_cast<size_t>(_pathIndex)];
}

void PlayerNavigator::MovementStep() {
    if (CornerReached()) {
        // Changing corners uses up this tick; movement resumes on the next one.
        AdvanceCorner();
        return;
    }
    const float maxSpeed = _player->MaxMoveSpeed();
    const glm::vec3 position = _player->Position();
    const glm::vec3 direction = SafeNormalize(Flat(_currentDestination - position)) * maxSpeed;
    // Eases toward the latest calculated vector, so a new result does not jerk the player
    // sideways.
    _safetyMoveVec = Lerp(_safetyMoveVec, _lastCalculataedSafetyMoveVec, SAFETY_VECTOR_LERP_POWER);
    // The clamp keeps the avoidance push from making the sum longer than maxSpeed.
    glm::vec3 move = ClampLength(direction + _safetyMoveVec, maxSpeed);
    if (!_ignorePositionLerp) move = Lerp(_velocity, move, MOVEMENT_LERP_POWER);
    const glm::vec3 heading =
        MutateMoveDirectionIfWalkingIntoWall(SafeNormalize(move), position, maxSpeed, IBotPlayer::NavigationColliderRadius);
    // The heading has unit length or is zero, so the player goes at full speed or not at all; the
    // blending above affects direction alone. At speed 5 and a tick of 0.02 s the step is 0.1.
    const glm::vec3 step = heading * Engine::Time::FixedDeltaTime() * maxSpeed;
    if (Length(step) > 0.0f) {
        _player->SetPosition(position + step);
        const glm::quat target = Engine::Transform::LookRotation(SafeNormalize(step));
        _player->SetRotation(glm::slerp(_player->Rotation(), target, ROTATION_LERP_POWER));
        _velocity = SafeNormalize(step) * maxSpeed;
    } else {
        // Zero step: the wall handling found no way along, or the pulls cancelled out.
        Divert();
    }
}

// Looks for a free direction, fanning out from the one to the next corner, as the way to the
// current one is blocked. On the last corner there is no next one, so the player's facing is used.
void PlayerNavigator::Divert() {
    const glm::vec3 position = _player->Position();
    const bool last = _pathIndex + 1 >= static_cast<int>(_pathXZ.size());
    const glm::vec3 base = last ? SafeNormalize(Flat(_player->Forward()))
                                : SafeNormalize(_pathXZ[static_cast<size_t>(_pathIndex + 1)] - Flat(position));
    // Slightly thinner than the body, so a wall the player is already touching is less likely to
    // block each tested direction.
    const float radius = IBotPlayer::NavigationColliderRadius - EXTRACT_BOT_COLLIDER_NEGATIVE_BUFFER;
    const float reach = IBotPlayer::NavigationColliderRadius + EXTRACT_BOT_SPHERE_CAST_MAX_DISTANCE;
    const int count = static_cast<int>(360.0f / EXTRACT_BOT_CHECK_ROTATION_IN_DEGREES);
    for (int i = 0; i < count; ++i) {
        // 0, +5, -5, +10, -10, ... ; the last is +180.
        const int k = (i + 1) / 2;
        // Odd i turns one way, even i the other: at 5 degrees, i = 3 gives +10 and i = 4 gives
        // -10.
        const float angle = static_cast<float>(k) * EXTRACT_BOT_CHECK_ROTATION_IN_DEGREES * (i % 2 == 1 ? 1.0f : -1.0f);
        const glm::vec3 direction = Yaw(base, i == 0 ? 0.0f : angle);
        if (Cast(position, radius, direction, reach)) continue;
        const glm::vec3 point = Flat(position + direction * reach);
        // The detour point takes the place of the blocked corner, so the path goes on from there
        // to the next corner with its length and index unchanged.
        _pathXZ[static_cast<size_t>(_pathIndex)] = point;
        _pathReason[static_cast<size_t>(_pathIndex)] = "div";
        _currentDestination = point;
        // Smoothing would blend in the old velocity and pull the player back toward the wall.
        _ignorePositionLerp = true;
        ResetSafetyVector();
        return;
    }
    // Nothing was free all the way round, so a fresh path is searched to a point near the
    // destination.
    const glm::vec3 alternate =
        GetAlternateDestination(_finalDestination, ALTERNATE_DESTINATION_SEARCH_RADIUS_ADDON_PER_LOOP, false);
    if (!SetDestination(alternate)) Engine::Log::Error(">>>>>>>>>>>>>>>>> FAILED RECALCULATING DESTINATION");
}

void PlayerNavigator::ResetSafetyVector() {
    _safetyMoveVec = _lastCalculataedSafetyMoveVec = glm::vec3(0.0f);
    // Puts off the next calculation, or the same enemies could push the player into the wall again
    // on the next tick.
    _nextUpdateSafetyVectorTime = Now() + SAFETY_CALCULATION_COOLDOWN_MIN;
}

// Callers test whether a value is present, so a hit at distance 0 still counts as a hit. A zero
// direction or distance reports no hit, and `normal` is written only when there is one.
std::optional<float> PlayerNavigator::Cast(glm::vec3 origin, float radius, glm::vec3 direction, float distance,
                                           glm::vec3* normal) const {
    if (Length(direction) <= 0.0f || distance <= 0.0f) return std::nullopt;
    const auto hit = Engine::Physics::PhysicsWorld::SphereCast(origin + glm::vec3(0, CAST_HEIGHT, 0), radius, direction,
                                                               distance, _walkObstacleLayerMask,
                                                               Engine::Physics::QueryTriggers::Ignore);
    if (!hit) return std::nullopt;
    if (normal) *normal = hit->normal;
    return hit->distance;
}

// Returns the wanted direction when the way is free, a direction along the wall when it is not,
// and zero when both are blocked, which sends MovementStep to Divert.
glm::vec3 PlayerNavigator::MutateMoveDirectionIfWalkingIntoWall(glm::vec3 wantedDirection, glm::vec3 playerPosition,
                                                                float speed, float playerColliderRadius) {
    if (Length(wantedDirection) <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 step = wantedDirection * speed * Engine::Time::FixedDeltaTime();
    const float distance = Length(step) + playerColliderRadius;
    const glm::vec3 direction = SafeNormalize(step);
    glm::vec3 normal(0.0f);
    if (!Cast(playerPosition, playerColliderRadius, direction, distance, &normal)) return wantedDirection;
    ResetSafetyVector();
    // Takes out the part of the step that points into the wall. A step of (0.1, 0, 0.1) against
    // normal (-1, 0, 0) leaves (0, 0, 0.1), so the slide is (0, 0, 1); a head-on step leaves
    // nothing.
    const glm::vec3 slide = SafeNormalize(step - normal * (step.x * normal.x + step.y * normal.y + step.z * normal.z));
    if (Length(slide) <= 0.0f) return glm::vec3(0.0f);
    if (Cast(playerPosition, playerColliderRadius, slide, distance)) return glm::vec3(0.0f);
    // A tilted normal can give the slide some height, so it is flattened and brought back to unit
    // length.
    return SafeNormalize(Flat(slide));
}

bool PlayerNavigator::Flees() const {
    // An HPMax of 0 counts as not fleeing and avoids the division.
    return _player->HPMax() > 0 &&
           static_cast<float>(_player->HP()) / static_cast<float>(_player->HPMax()) < MAX_HP_RATIO_TO_FLEE;
}

// Points toward the enemy with the length of the chosen range; CalculateSafetyVector negates the
// sum. The length does not depend on closeness: with a range of 8, an enemy at 2 and one at 7 both
// give 8.
glm::vec3 PlayerNavigator::GetEnemyDangerVector(IBotPlayer& enemy, float myAttackRange) {
    const glm::vec3 from = _player->Position();
    if (enemy.RegularProjectile().RequiresLOS &&
        !PlayerSearchHooks::CheckIfHasLineOfSightFromPosition(from + glm::vec3(0, CAST_HEIGHT, 0), enemy, 0.5f))
        return glm::vec3(0.0f);
    // Otherwise enemies could push a player who is leaving the storm back into it. Area attacks
    // are added by the caller and still count.
    if (Now() < _lastTimeInStorm + DANGER_VEC_IGNORE_TIME_AFTER_TOUCHING_STORM) return glm::vec3(0.0f);
    float range = enemy.RegularProjectileDangerRange();
    const auto* targets = _player->TargetsManager();
    // The order matters. Fleeing widens the range even for an enemy without shots; otherwise an
    // enemy out of shots matters just at close range, and the current target is kept at the
    // player's own attack distance.
    if (Flees()) {
        range += FLEEING_DISTANCE_FROM_ENEMY_BUFFER;
    } else if (enemy.ShotsLeft() == 0) {
        range = ENEMY_DEFAULT_PROXIMITY_DANGER_MAGNITUDE;
    } else if (targets && targets->BestEnemyTarget() == &enemy) {
        range = myAttackRange;
    }
    if (Distance(from, enemy.Position()) > range) return glm::vec3(0.0f);
    return SafeNormalize(enemy.Position() - from) * range;
}

void PlayerNavigator::CalculateSafetyVector() {
    const glm::vec3 from = _player->Position();
    BotRangeSearchProperties search;
    search.SearchingPlayer = _player;
    search.SearchPosition = from;
    search.MaxSearchDistance = ENEMIES_SEARCH_RANGE;
    search.IncludeInvulnerable = true;
    search.IgnoreInvisible = true;
    search.TeamId = _player->TeamId();
    PlayerSearchHooks::GetEnemiesInRange(search, _enemies);
    // Worked out on first use, when the brain's difficulty can be asked for, and then kept. With
    // 0.2 to 0.8 and difficulty 0.5 the chance is 0.5.
    if (_maxRollToCheckEnemies <= 0.0f) {
        const float min = BotDifficultyCalculator::NavigatorCheckEnemiesChanceMin();
        const float max = BotDifficultyCalculator::NavigatorCheckEnemiesChanceMax();
        _maxRollToCheckEnemies = min + (max - min) * Difficulty01();
    }
    glm::vec3 total(0.0f);
    // A roll within the chance weighs the living enemies found and the area attacks; a miss looks
    // at no more than the best target, and just when it is in line of sight.
    if (BotRandom::Unit(*_random) <= _maxRollToCheckEnemies) {
        const float myAttackRange = _player->RegularProjectileDangerRange() * MY_ATTACK_RANGE_OPTIMAL_RANGE_RATIO;
        for (auto* enemy : _enemies)
            if (enemy && enemy->IsAlive()) total += GetEnemyDangerVector(*enemy, myAttackRange);
        PlayerSearchHooks::ActiveAreaAttacks(_areaAttacks);
        for (const auto& attack : _areaAttacks)
            if (Distance(from, attack.Center) <= attack.Radius + ATTACK_OVER_AREA_SAFE_RADIUS_BUFFER)
                total += SafeNormalize(attack.Center - from) * attack.Radius;
    } else if (const auto* targets = _player->TargetsManager()) {
        if (auto* best = targets->BestEnemyTarget();
            best && PlayerSearchHooks::CheckIfHasLineOfSightFromPosition(from + glm::vec3(0, CAST_HEIGHT, 0), *best, 0.5f))
            total = SafeNormalize(best->Position() - from) * ENEMY_DEFAULT_PROXIMITY_DANGER_MAGNITUDE;
    }
    // A random turn in whole degrees varies the escape direction; it is drawn even when the total
    // is zero, so the stream advances equally.
    const float turn = static_cast<float>(_random->Range(-SAFETY_VECTOR_RANDOM_ROTATION, SAFETY_VECTOR_RANDOM_ROTATION));
    // The total points at the dangers, so it is negated: (0, 0, 8) with no turn becomes (0, 0,
    // -8).
    _lastCalculataedSafetyMoveVec = Yaw(-total, turn);
}

void PlayerNavigator::PrintPath() const {
    if (_pathXZ.empty()) return;
    std::ostringstream line;
    line << ">>>>>>>>>>>>>>>>>> INDEX " << _pathIndex << " PATH ";
    // Rounds up to a tenth, so 1.23 prints as 1.3 and -1.23 as -1.2; printed points can be off by
    // up to 0.1.
    auto up = [](float v) { return std::ceil(v * 10.0f) / 10.0f; };
    for (size_t i = 0; i < _pathXZ.size(); ++i)
        line << "   " << _pathReason[i] << " " << up(_pathXZ[i].x) << " / " << up(_pathXZ[i].z);
    Engine::Log::Error(line.str());
}

}  // namespace Ruvo::Match::Bots
