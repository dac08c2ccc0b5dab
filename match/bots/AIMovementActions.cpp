/*
 * Picks destinations for bots and computes the weights by which their movement actions compete. An
 * action chooses a point in Started; its Tick then reports a behaviour and checks arrival, aims
 * again or fails once its target is gone. Where points are drawn at random here, the loop is
 * bounded, tests the navmesh and has a fallback. Actions and resolvers don't call each other: they
 * meet in the bot's targets manager, whose slots and flags the resolvers turn into weights. Two
 * resolvers also react to match events and can call the selector's reset callback.
 */
#include "match/bots/AIMovementActions.h"

#include <algorithm>

#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Log.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/bots/PlayerNavigator.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

namespace {

// Without a current match or its navigation the answer is false, so the search loops below run out
// of tries and take their fallback. The point is tested on the bot's current surface area.
bool Walkable(const BotAgent& agent, glm::vec3 point, float radius = IBotPlayer::NavigationColliderRadius) {
    const auto* match = CurrentMatch();
    const auto* navigation = match ? match->ArenaNavigation() : nullptr;
    return navigation && navigation->IsPositionInNavMesh(point, agent.Player->AuthorityCurrentSurfaceArea(), radius);
}
// A match without a storm counts as clear, the opposite default to Walkable, so destinations can
// still be found when there is no storm.
bool InStorm(glm::vec3 point, float buffer = 0.0f) {
    const auto* match = CurrentMatch();
    return match && match->Storm() && match->Storm()->IsPositionInStorm(point, buffer);
}
// The brain is optional: a bot without one still moves, it only goes unreported.
void Report(const BotAgent& agent, BotBehaviour behaviour) {
    if (agent.Brain) agent.Brain->RegisterBehaviour(behaviour);
}
// Direction of yaw 0. Turning it by a drawn angle and scaling it by a length gives a point around
// a centre.
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

}  // namespace

// ---- roam

glm::vec3 AIRoam::GetRandomPosition() {
    // Each try draws a fresh direction and distance from the bot's own position; the first point
    // outside the storm and on the navmesh wins.
    const auto& roam = _agent.Genom->Roam;
    const glm::vec3 at = _agent.Player->Position();
    for (int i = 0; i < LOOP_MAX_TRIES; ++i) {
        const float u = BotRandom::Unit(*_agent.Random);
        // Drawn even when the centre is chosen below, so a try makes the same sequence of draws
        // whichever way it goes.
        const float yaw = BotRandom::WholeDegrees(*_agent.Random);
        // With ChanceToCenterOfMap at 0.3, a draw of 0.2 heads for the origin, while a draw of 0.7
        // takes the random yaw.
        const glm::vec3 direction =
            u <= roam.ChanceToCenterOfMap ? SafeNormalize(Flat(glm::vec3(0.0f) - at)) : Yaw(kForward, yaw);
        // The addon goes on top of the minimum: a minimum of 5 and an addon of 10 give 5 to 15.
        const float distance = roam.DistanceMin + BotRandom::Range(*_agent.Random, 0.0f, roam.DistanceAddon);
        const glm::vec3 candidate = at + direction * distance;
        if (!InStorm(candidate) && Walkable(_agent, candidate)) return candidate;
    }
    Engine::Log::Info("Bot roaming logic: couldn't find random position");
    // Callers get the origin and no failure flag, so a search that finds nothing sends the bot
    // toward the centre.
    return glm::vec3(0.0f);
}

void AIRoam::Started() { SetDestination(GetRandomPosition(), false); }

void AIRoam::Tick() {
    Report(_agent, BotBehaviour::Roam);
    CheckIfAgentReachedTarget(true);
}

// ---- evade

void AIEvadeAttack::Started() {
    // The point was worked out by AIEvadeAttackWeightResolver when the attack was created and is
    // only read here, so ActivateEvasion must come before this action starts.
    if (auto* targets = _agent.Targets()) SetDestination(targets->AttackEvasionPosition(), false);
}

void AIEvadeAttack::Tick() {
    Report(_agent, BotBehaviour::EvadeAttack);
    CheckIfAgentReachedTarget(true);
}

void AIEvadeAttack::AgentReachedTarget() {
    // Arrival can end the evasion before the resolver's EVASION_TIME runs out.
    if (auto* targets = _agent.Targets()) targets->DeactivateEvasion();
}

// ---- chase

void AIChaseEnemy::SetNewPosition() {
    // Leaves before the time stamp at the end, so a disabled agent isn't made to wait out a new
    // interval.
    if (IsAgentDisabled()) return;
    auto* targets = _agent.Targets();
    IBotPlayer* enemy = targets ? targets->BestEnemyTarget() : nullptr;
    // An enemy on another surface area isn't followed. The time is still stamped below, so the
    // next attempt waits for the interval.
    if (enemy && enemy->IsAlive() &&
        enemy->AuthorityCurrentSurfaceArea() == _agent.Player->AuthorityCurrentSurfaceArea())
        SetDestinationWithRandomDeviation(enemy->Position(), DESTINATION_DEVIATION_RADIUS, false);
    _lastDestinationCalculationTime = Now();
}

// This tick has no arrival check: coming close to the enemy doesn't end the chase, losing the
// target does.
void AIChaseEnemy::Tick() {
    Report(_agent, BotBehaviour::Chase);
    auto* targets = _agent.Targets();
    if (!targets || !targets->BestEnemyTarget()) {
        Failure();
        return;
    }
    // The enemy moves, so the destination is refreshed at intervals. With an interval of 0.5 and a
    // last calculation at 10.0, the first tick after 10.5 aims again.
    if (Now() - _lastDestinationCalculationTime > _timeToRecalculateDestination) SetNewPosition();
}

// ---- flee

void AIFleeFromEnemy::Tick() {
    Report(_agent, BotBehaviour::FleeFromEnemy);
    if (Now() > _nextDestinationCalculationTime) SetNewPosition();
}

void AIFleeFromEnemy::SetNewPosition() {
    auto* targets = _agent.Targets();
    IBotPlayer* enemy = targets ? targets->GetClosestEnemyInPositionAndRadius(
                                      _agent.Player->Position(), AIWeightHelper::SEARCH_FOR_ENEMY_RADIUS)
                                : nullptr;
    // With no enemy in the search radius, no new destination is set and the next look is scheduled
    // at the normal interval.
    if (enemy) {
        const glm::vec3 flee = GetFleePosition(*enemy);
        // GetFleePosition hands back the bot's own position unchanged when its searches fail, so
        // an exact comparison works as the failure test. The retry then uses its own delay.
        if (flee == _agent.Player->Position()) {
            Engine::Log::Info("No position found to flee. this should not happen");
            _nextDestinationCalculationTime = Now() + _timeToRecalculateDestinationWhenFailed;
            return;
        }
        SetDestination(flee, false);
    }
    _nextDestinationCalculationTime = Now() + _timeToRecalculateDestination;
}

// Relaxes the demands in three passes: the default cone with no enemies near the point, then the
// increased cone, then the increased cone with enemies allowed. Each pass has its own ten tries,
// so up to thirty points are drawn before giving up.
glm::vec3 AIFleeFromEnemy::GetFleePosition(IBotPlayer& enemy) {
    const glm::vec3 at = _agent.Player->Position();
    glm::vec3 p = GetRandomPositionInArena(enemy, false, false);
    if (p != at) return p;
    p = GetRandomPositionInArena(enemy, true, false);
    if (p != at) return p;
    return GetRandomPositionInArena(enemy, true, true);
}

glm::vec3 AIFleeFromEnemy::GetRandomPositionInArena(IBotPlayer& enemy, bool increaseDeviation,
                                                    bool allowEnemiesInPosition) {
    const glm::vec3 at = _agent.Player->Position();
    // Points from the enemy toward the bot, so a yaw of 0 is straight away from the enemy.
    const glm::vec3 away = Flat(at - enemy.Position());
    const float angle = increaseDeviation ? _increasedDeviationAngleFromEnemy : _defaultDeviationAngleFromEnemy;
    auto* targets = _agent.Targets();
    for (int i = 0; i < LOOP_MAX_TRIES; ++i) {
        // The angle is the full width of the cone: 90 allows 45 degrees to either side.
        const float yaw = BotRandom::Range(*_agent.Random, -angle / 2.0f, angle / 2.0f);
        const float distance = BotRandom::Range(*_agent.Random, 10.0f, 20.0f);
        const glm::vec3 candidate = at + SafeNormalize(Yaw(away, yaw)) * distance;
        if (InStorm(candidate) || !Walkable(_agent, candidate)) continue;
        // Looks for an enemy around the candidate point, not only the one being fled, so the bot
        // doesn't run from one into another.
        if (!allowEnemiesInPosition && targets &&
            targets->GetClosestEnemyInPositionAndRadius(candidate, AIWeightHelper::SEARCH_FOR_ENEMY_RADIUS))
            continue;
        return candidate;
    }
    return at;
}

// ---- grass

void AIGoToSearchEnemyInGrass::Started() {
    if (auto* targets = _agent.Targets()) _lastGrassGroupId = targets->SearchEnemyGrassGroupId();
    GoToDestination();
}

// Shared by Started and by a Tick that sees the group change. The group is recorded before the
// checks, even when it is -1, so the next Tick compares against what was handled here.
void AIGoToSearchEnemyInGrass::GoToDestination() {
    auto* targets = _agent.Targets();
    auto* match = CurrentMatch();
    if (!targets) return;
    const int group = targets->SearchEnemyGrassGroupId();
    _lastGrassGroupId = group;
    if (group == -1) {
        Failure();
        return;
    }
    // If the bot is no longer on the surface area stored with the group, the search is dropped.
    // The id is reset as well, since the resolver can keep giving weight while a group is set.
    if (targets->SearchEnemyGrassGroupLayerMaskValue != _agent.Player->AuthorityCurrentSurfaceArea()) {
        Engine::Log::Error(">>>>>>>>>>>>>> CANCELLED SEARCHING ENEMY IN GRASS IN A DIFFERET SURFACE AREA");
        targets->ResetSearchEnemyGrassGroupId();
        Failure();
        return;
    }
    if (auto* grass = match ? match->GrassManager() : nullptr)
        SetDestination(grass->GetRandomPositionInGrassGroup(group), false);
}

void AIGoToSearchEnemyInGrass::Tick() {
    Report(_agent, BotBehaviour::SearchUnknownEnemyInGrass);
    auto* targets = _agent.Targets();
    if (!targets) return;
    // The group can change while the bot is walking. A change to -1 also comes through here and
    // ends in Failure inside GoToDestination.
    if (targets->SearchEnemyGrassGroupId() != _lastGrassGroupId) {
        GoToDestination();
        return;
    }
    // Covers a group that was already -1 when last recorded, which the change test above can't
    // notice.
    if (targets->SearchEnemyGrassGroupId() == -1) {
        Failure();
        return;
    }
    const auto* navigator = _agent.Navigator();
    // Arrival is read straight from the navigator. The IsEnabled test keeps a switched-off
    // navigator from being taken for one that has finished its path.
    if (navigator && navigator->IsEnabled() && !navigator->IsNavigating()) {
        targets->SetSearchEnemyGrassGroupId(false);
        Success();
    }
}

void AIGoToCampInGrass::Started() {
    if (auto* targets = _agent.Targets()) SetDestination(targets->CampInGrassPosition(), true);
}

void AIGoToCampInGrass::Tick() {
    Report(_agent, BotBehaviour::GoToCampInGrass);
    CheckIfAgentReachedTarget(true);
}

void AIGoToCampInGrass::AgentReachedTarget() {
    if (auto* targets = _agent.Targets()) targets->SetReachedCampInGrass();
}

// At time 20 the present constants put the next move between 20.7 and 21.0.
void AICampInGrass::ResetNextRepositionTime() {
    _nextRepositionTime =
        Now() + BotRandom::Range(*_agent.Random, DELAY_BTWEEN_REPOSITIONS_MIN, DELAY_BTWEEN_REPOSITIONS_ADDON);
}

void AICampInGrass::Started() {
    // The baseline must be taken before the first Tick, or an old value would read as damage or
    // healing.
    _lastHp = _agent.Player->HP();
    ResetNextRepositionTime();
}

void AICampInGrass::Tick() {
    Report(_agent, BotBehaviour::CampInGrass);
    auto* targets = _agent.Targets();
    // Losing health ends the camp, while a gain only moves the baseline: 800 to 750 deactivates
    // it, 750 to 900 doesn't. Either way the rest of the tick is skipped.
    if (_agent.Player->HP() != _lastHp) {
        if (_agent.Player->HP() < _lastHp && targets) targets->DeactivateCampInGrass();
        _lastHp = _agent.Player->HP();
        return;
    }
    const auto* navigator = _agent.Navigator();
    // The pause is drawn on arrival, so it measures time spent in place and not time spent
    // walking.
    if (_inRoute) {
        if (navigator && navigator->IsEnabled() && !navigator->IsNavigating()) {
            _inRoute = false;
            ResetNextRepositionTime();
        }
        return;
    }
    if (Now() < _nextRepositionTime) return;
    auto* match = CurrentMatch();
    auto* grass = match ? match->GrassManager() : nullptr;
    const glm::vec3 at = _agent.Player->Position();
    // The bot's own position stands for "no path", whether the manager is absent or hands the same
    // point back. The timer is then reset, so the search isn't repeated on each tick.
    const glm::vec3 next = grass ? grass->GetDestinationOfRandomHiddenPathInGrassGroup(at) : at;
    if (next != at) {
        _inRoute = true;
        SetDestination(next, true);
    } else {
        Engine::Log::Error("No position found");
        ResetNextRepositionTime();
    }
}

// ---- entity slots

void AIGoToEntitySlot::Started() { SetDestinationByEntity(_slot(_agent)); }

void AIGoToEntitySlot::Tick() {
    Report(_agent, static_cast<BotBehaviour>(_behaviour));
    // The slot is read again on each tick, since it may have emptied during the walk.
    if (!_slot(_agent)) {
        Failure();
        return;
    }
    CheckIfAgentReachedTarget(true);
}

void AIGoToNearestCrate::Started() {
    auto* targets = _agent.Targets();
    auto* crate = targets ? targets->BestArenaCrate() : nullptr;
    // No destination is set without a crate; Tick makes the same test and ends the action.
    if (!crate) return;
    const glm::vec3 centre = crate->WeightPosition();
    // Stays the destination if no sampled point around the crate is walkable.
    glm::vec3 destination = centre;
    for (int i = 0; i < AIWeightHelper::LOOP_MAX_TRIES; ++i) {
        const float yaw = BotRandom::WholeDegrees(*_agent.Random);
        const float length = BotRandom::Range(*_agent.Random, 0.0f, RADIUS_MAX_AROUND_CRATE);
        const glm::vec3 candidate = centre + Yaw(kForward, yaw) * length;
        if (Walkable(_agent, candidate)) {
            destination = candidate;
            break;
        }
    }
    SetDestinationWithRandomDeviation(destination, DESTINATION_DEVIATION_RADIUS, false);
}

void AIGoToNearestCrate::Tick() {
    Report(_agent, BotBehaviour::GoToCrate);
    auto* targets = _agent.Targets();
    if (!targets || !targets->BestArenaCrate()) {
        Failure();
        return;
    }
    CheckIfAgentReachedTarget(true);
}

void AIGoToNearestPickup::Started() {
    auto* targets = _agent.Targets();
    auto* pickup = targets ? targets->BestPickup() : nullptr;
    // Remembers which pickup the destination belongs to, so Tick can tell a new best pickup from
    // the same one.
    _lastTickPickupId = pickup ? pickup->Id() : -1;
    SetDestinationByEntity(pickup);
}

void AIGoToNearestPickup::Tick() {
    Report(_agent, BotBehaviour::GoToPickup);
    auto* targets = _agent.Targets();
    auto* pickup = targets ? targets->BestPickup() : nullptr;
    if (!pickup) {
        _lastTickPickupId = -1;
        Failure();
        return;
    }
    const int id = pickup->Id();
    if (id == _lastTickPickupId) {
        _lastTickPickupId = id;
        CheckIfAgentReachedTarget(true);
        return;
    }
    // The best pickup changed during the walk. The arrival check waits for a later tick, so
    // reaching the old spot isn't taken for reaching the new one.
    _lastTickPickupId = id;
    SetDestinationByEntity(pickup);
}

void AIGoToCaptureBase::Started() {
    auto* targets = _agent.Targets();
    auto* area = targets ? targets->TargetTeamBaseDropArea() : nullptr;
    if (!area) return;
    // The bot walks right to the middle of its own team's area; another team's area is approached
    // only to within projectile reach.
    if (area->TeamId() == _agent.Player->TeamId()) {
        SetDestination(area->WeightPosition(), false);
        return;
    }
    // The area's hit radius adds to the reach: a radius of 3 and a projectile distance of 7 allow
    // standing 10 from the centre.
    const float reach = area->HitRadius() + _agent.Player->RegularProjectile().Distance;
    // Kept outside the loop because the fallback after it uses the last yaw drawn.
    float yaw = BotRandom::WholeDegrees(*_agent.Random);
    for (int i = 0; i < AIWeightHelper::LOOP_MAX_TRIES; ++i) {
        const float distance = BotRandom::Range(*_agent.Random, DEFAULT_DISTANCE_FROM_ENEMY_BASE, reach);
        const glm::vec3 candidate = area->WeightPosition() + Yaw(kForward, yaw) * distance;
        if (Walkable(_agent, candidate, _agent.Player->GetHitRadius())) {
            SetDestination(candidate, false);
            return;
        }
        yaw = BotRandom::WholeDegrees(*_agent.Random);
    }
    SetDestination(area->WeightPosition() + Yaw(kForward, yaw) * DEFAULT_DISTANCE_FROM_ENEMY_BASE, false);
}

void AIGoToCaptureBase::Tick() {
    auto* targets = _agent.Targets();
    auto* area = targets ? targets->TargetTeamBaseDropArea() : nullptr;
    // Worked out from the area's team on each tick, by the same test that chose the destination in
    // Started.
    Report(_agent, !area ? BotBehaviour::Undefined
                         : (area->TeamId() == _agent.Player->TeamId() ? BotBehaviour::DepositBags
                                                                      : BotBehaviour::StealBags));
    if (!area) {
        Failure();
        return;
    }
    CheckIfAgentReachedTarget(true);
}

void AIGoToEnemyBaseStructure::Started() {
    auto* targets = _agent.Targets();
    auto* structure = targets ? targets->BestEnemyBaseStructure() : nullptr;
    if (!structure) return;
    const glm::vec3 at = structure->WeightPosition();
    const float reach = structure->HitRadius() + _agent.Player->RegularProjectile().Distance;
    // From the middle's side, within 60 degrees of the bases' axis.
    const float towardMiddle = YawTowardMiddleAlongBasesAxis(at);
    for (int i = 0; i < AIWeightHelper::LOOP_MAX_TRIES; ++i) {
        // With the middle at yaw 90, draws run from 30 to 150.
        const float yaw = BotRandom::Range(*_agent.Random, towardMiddle - 60.0f, towardMiddle + 60.0f);
        // The draw starts at 0, so short ones are raised to just outside the structure: with a hit
        // radius of 2 and a projectile distance of 8, a draw of 1.5 becomes 3 and a draw of 7
        // stays 7.
        const float distance = std::max(structure->HitRadius() + DISTANCE_FROM_BASE_BUFFER,
                                        BotRandom::Range(*_agent.Random, 0.0f, reach));
        const glm::vec3 candidate = at + Yaw(kForward, yaw) * distance;
        if (Walkable(_agent, candidate)) {
            SetDestination(candidate, false);
            return;
        }
    }
    Engine::Log::Info("Couldn't find position around base. returning player position instead. Ruvan: " +
                      _agent.Player->RuvanName());
    SetDestination(_agent.Player->Position(), false);
}

void AIGoToEnemyBaseStructure::Tick() {
    Report(_agent, BotBehaviour::GoToEnemyBaseStructure);
    auto* targets = _agent.Targets();
    if (!targets || !targets->BestEnemyBaseStructure()) {
        Failure();
        return;
    }
    CheckIfAgentReachedTarget(true);
}

// ---- resolvers

AIEvadeAttackWeightResolver::AIEvadeAttackWeightResolver(const BotAgent& agent, std::function<void()> selectorReset)
    : AIWeightResolver(agent), _selectorReset(std::move(selectorReset)) {
    _subscription.Set(BotEvents::AttackCreated, [this](const BotAttackEventData& data) { AttackCreatedCallback(data); });
}

// Filters in turn by team, distance, predicted hit and chance, so the prediction runs only for
// nearby attacks of other teams and the dodge roll only for those that would hit.
void AIEvadeAttackWeightResolver::AttackCreatedCallback(const BotAttackEventData& data) {
    IBotPlayer& bot = *_agent.Player;
    if (!IsBot(bot) || data.AttackTeamId == bot.TeamId()) return;
    // An attack with a range of 8 is ignored if it starts more than 12 from the bot. The margin
    // allows for a bot that is moving toward the attack.
    if (Distance(data.SpawnPosition, bot.Position()) > PREDICTED_COLLISION_DISTANCE_BUFFER * data.MaxDistance) return;
    // The aim point gives only a direction; normalising it and multiplying by the speed makes a
    // velocity, to match the bot's velocity in the second body.
    MovingBody attack{Flat(data.SpawnPosition), SafeNormalize(Flat(data.AimPosition - data.SpawnPosition)) * data.Speed,
                      data.Volume, data.MaxDistance};
    MovingBody target{Flat(bot.Position()), bot.Velocity(), bot.GetHitRadius(), PREDICTED_COLLISION_MAX_PLAYER_DISTANCE};
    const auto prediction =
        PlayerSearchHooks::WillAttackHitMovingTarget(attack, target, !data.IsArtillery && !data.PassThroughObstacles);
    if (!prediction.WillCollide) return;
    // With a difficulty of 0.5 and a maximum of 0.8 the chance is 0.4. Without a brain the
    // difficulty counts as 0.01.
    const float chance = (_agent.Brain ? _agent.Brain->Difficulty01() : 0.01f) * BotDifficultyCalculator::EvadeAttackMaxChance();
    if (BotRandom::Unit(*_agent.Random) > chance) return;
    _pendingWeightReset = true;
    _timeToResetWeight = Now() + EVASION_TIME;
    const auto result = GetEvasionPosition(prediction.CollisionPosition, prediction.AttackDirection);
    if (!result.IsSuccess) return;
    // Activation has to come before the selector reset: a new selection relies on GetWeight, which
    // gives the evade weight only while evasion is active.
    if (auto* targets = _agent.Targets()) targets->ActivateEvasion(result.Position);
    if (_selectorReset) _selectorReset();
}

AIEvadeAttackWeightResolver::EvasionPositionResult AIEvadeAttackWeightResolver::GetEvasionPosition(
    glm::vec3 collisionPosition, glm::vec3 attackDirection) {
    float best = 999.0f;
    EvasionPositionResult result;
    for (const float angle : evadeAngles) {
        // The step is measured from the predicted hit, not from the bot. At 90 degrees it goes
        // straight across the attack's path; 70 leans along the attack and 110 leans back toward
        // its source.
        const glm::vec3 candidate = collisionPosition + SafeNormalize(Yaw(attackDirection, angle)) * EVADE_DISTANCE;
        const float d = Distance(candidate, _agent.Player->Position());
        // Among the usable points the one nearest the bot wins, as it leaves the least ground to
        // cover.
        if (Walkable(_agent, candidate) && d < best && !InStorm(candidate)) {
            best = d;
            result = {true, Flat(candidate)};
        }
    }
    return result;
}

float AIEvadeAttackWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    // No timer runs: the timeout is noticed only when the weight is asked for. An evasion begun at
    // 10.0 expires at the first call after 11.2.
    if (_pendingWeightReset && Now() > _timeToResetWeight) {
        _pendingWeightReset = false;
        if (targets) targets->DeactivateEvasion();
        return 0.0f;
    }
    return targets && targets->AttackEvasionActive() ? _agent.Genom->EvadeAttack.Weight : 0.0f;
}

float AIChaseEnemyWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    IBotPlayer* enemy = targets ? targets->BestEnemyTarget() : nullptr;
    return enemy ? enemy->GetAIWeight(*_agent.Player, false, true) : 0.0f;
}

float AIFleeFromEnemyWeightResolver::GetWeight() {
    IBotPlayer& bot = *_agent.Player;
    // Close to the storm, fleeing gets no weight. The HPMax test also guards the division below.
    if (InStorm(bot.Position(), DISTANCE_FROM_STORM_BUFFER) || bot.HPMax() <= 0) return 0.0f;
    const float r = static_cast<float>(bot.HP()) / static_cast<float>(bot.HPMax());
    const float m = MatchTypeValue(_agent.Genom->Flee.MaxHpRatio);
    if (r > m || m <= 0.0f) return 0.0f;
    auto* targets = _agent.Targets();
    if (!targets || !targets->GetClosestEnemyInPositionAndRadius(bot.Position(), AIWeightHelper::SEARCH_FOR_ENEMY_RADIUS))
        return 0.0f;
    // Grows in a straight line as health falls: with a limit of 0.4, health at 0.2 gives half of
    // HighestWeight and health at 0.4 gives 0.
    return (1.0f - r / m) * MatchTypeValue(_agent.Genom->Flee.HighestWeight);
}

float AISearchForEnemyInGrassWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    if (!targets || targets->SearchEnemyGrassGroupId() == -1 || targets->BestEnemyTarget()) return 0.0f;
    // Searching for an unseen enemy gives way to a teleporter that has weight for this bot, as it
    // does to an enemy already targeted.
    if (auto* pad = targets->BestTeleporter(); pad && pad->GetAIWeight(*_agent.Player, false, true) > 0.0f) return 0.0f;
    PlayerSearchHooks::GetPlayersInSurfaceArea(*_agent.Player, _agent.Player->AuthorityCurrentSurfaceArea(), true,
                                               _players);
    return _players.empty() ? 0.0f : _agent.Genom->Grass.SearchForUnknownEnemyInGrassWeight;
}

float AICampInGrassSequenceWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    if (!targets || !targets->CampInGrassActive()) return 0.0f;
    // Read at the first active camp and then kept; a value of 0 is simply read again.
    if (_weightWhenActive == 0.0f) _weightWhenActive = MatchTypeValue(_agent.Genom->Grass.CampInGrassWeightWhileActive);
    return _weightWhenActive;
}

float AIGoToCrateWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    auto* crate = targets ? targets->BestArenaCrate() : nullptr;
    if (!crate) return 0.0f;
    const int n = _agent.Player->BuffPickups();
    const int N = _agent.Genom->Player.MaxBuffsForWeightImpact;
    // Buffs already held make crates less attractive: with N at 10, three buffs give 0.7, and ten
    // or more are held at 0.1 instead of falling to 0. An N of 0 or less turns the reduction off
    // and avoids the division.
    const float factor = n == 0 || N <= 0 ? 1.0f
                                          : std::max(0.1f, 1.0f - static_cast<float>(std::min(N, n)) / static_cast<float>(N));
    return factor * crate->GetAIWeight(*_agent.Player, false, true);
}

AIGoToPickupWeightResolver::AIGoToPickupWeightResolver(const BotAgent& agent, std::function<void()> selectorReset)
    : AIWeightResolver(agent), _selectorReset(std::move(selectorReset)) {
    _subscription.Set(BotEvents::PickupsCreatedAtPosition, [this](glm::vec3 position) {
        if (!IsBot(*_agent.Player)) return;
        // Only pickups created within the search range, its edge included, disturb the current
        // choice.
        if (Distance(_agent.Player->Position(), position) <= MatchTypeValue(_agent.Genom->General.CrateAndPickupSearchRange) &&
            _selectorReset)
            _selectorReset();
    });
}

float AIGoToPickupWeightResolver::GetWeight() {
    auto* targets = _agent.Targets();
    if (!targets) return 0.0f;
    // Asking for the weight can fill the slot, so a pickup can compete in this same evaluation;
    // AIGoToNearestPickup later reads the slot without filling it.
    if (!targets->BestPickup()) targets->SetBestPickup();
    auto* pickup = targets->BestPickup();
    return pickup ? pickup->GetAIWeight(*_agent.Player, false, true) : 0.0f;
}

}  // namespace Ruvo::Match::Bots
