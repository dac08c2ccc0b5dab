/*
 * Finds what a bot should go for or shoot at: crates, buff walls, pickups, locked doors, enemies
 * and mode-specific objectives. Candidates come from range queries on the current match's managers
 * or from the player search hooks, through list members that several methods reuse, so a list's
 * content must not be relied on after another query. The setters store a choice that outlasts the
 * call, and for crates, walls and pickups the previous choice is weighed against the new one. The
 * getters answer directly for the moment of the call. Instances also sit in a common list through
 * which a player's death reaches every bot's stored state.
 */
#include "match/bots/PlayerTargetsManager.h"

#include <algorithm>
#include <cmath>

#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Time.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotMatch.h"

namespace Ruvo::Match::Bots {

void PlayerTargetsManager::Awake() { _all.push_back(this); }

// The list holds raw pointers, so an instance has to leave it before it goes away; otherwise the
// next death would be delivered to a dangling entry.
void PlayerTargetsManager::OnDestroy() { std::erase(_all, this); }

// Targets are dropped only where they point at the dead player, compared by address. Camping and
// evasion end for every registered bot, whoever died. The loop walks the live list, so nothing
// called from it may add or remove a manager.
void PlayerTargetsManager::OnAnyPlayerDied(const IBotPlayer& dead) {
    for (auto* manager : _all) {
        if (manager->BestEnemyTarget() == &dead) manager->SetBestEnemyTarget(nullptr);
        if (manager->MyBaseBestAttacker() == &dead) manager->SetMyBaseBestAttacker(nullptr);
        manager->DeactivateCampInGrass();
        manager->DeactivateEvasion();
    }
}

void PlayerTargetsManager::ActivateEvasion(glm::vec3 evadeToPosition) {
    _attackEvasionPosition = evadeToPosition;
    _attackEvasionActive = true;
}

// Starting a camp also restarts its clock: the start time stays 0 until SetReachedCampInGrass
// stamps it, so it means something only once the reached flag is set. Activating again while
// camping discards the earlier arrival.
void PlayerTargetsManager::ActivateCampInGrass(glm::vec3 campPosition) {
    _campInGrassPosition = campPosition;
    _campInGrassReachedCamp = false;
    _campInGrassStartTime = 0.0f;
    _campInGrassActive = true;
}

void PlayerTargetsManager::SetReachedCampInGrass() {
    _campInGrassReachedCamp = true;
    _campInGrassStartTime = Now();
}

// Origin for the crate, wall, pickup and territory distance queries, shifted vertically from the
// player's position. Enemy searches and line of sight tests start from the unshifted position
// instead.
glm::vec3 PlayerTargetsManager::SearchPosition() const {
    return _player->Position() + glm::vec3(0.0f, RAY_SEACH_POSITION_Y_OFFSET, 0.0f);
}

// Without a match, crates or a crate manager the earlier choice stays as it was. Otherwise the
// heaviest candidate is only a proposal, and the helper settles between it and the last stored
// crate.
void PlayerTargetsManager::SetBestArenaCrate() {
    const auto* match = CurrentMatch();
    if (!match || !match->MatchHasCrates() || !match->CratesManager()) return;
    const float range = MatchTypeValue(AIWeightHelper::GenomOf(*_player).General.CrateAndPickupSearchRange);
    match->CratesManager()->GetArenaCratesInRange(SearchPosition(), range, false, _crates);
    // Nulls and crates in fully locked rooms go before weighing, since the bot could not walk to
    // them. SetBestLockedDoor deals with those rooms when the bot holds a key.
    std::erase_if(_crates, [](IAuthorityArenaCrate* c) { return !c || c->IsInRoomWithAllDoorsLocked(); });
    auto* best = GetEntityWithHighestWeight(_crates.data(), _crates.size(), true);
    _bestArenaCrate.Set(AIWeightHelper::GetFinalBestEntityByLastAndNew(*_player, _bestArenaCrate.Get(), best, true));
}

void PlayerTargetsManager::SetBestBuffWall() {
    const auto* match = CurrentMatch();
    const auto* walls = match ? match->DestructiblesManager() : nullptr;
    if (!walls || !walls->HasBuffWalls()) return;
    const float range = MatchTypeValue(AIWeightHelper::GenomOf(*_player).General.CrateAndPickupSearchRange);
    // Line of sight is demanded only if the bot's regular projectile needs it, so a bot whose
    // shots don't need a clear line may also pick a covered wall.
    walls->GetBuffWalls(SearchPosition(), range, _player->RegularProjectile().RequiresLOS, _walls);
    auto* best = GetEntityWithHighestWeight(_walls.data(), _walls.size(), false);
    _bestBuffWall.Set(AIWeightHelper::GetFinalBestEntityByLastAndNew(*_player, _bestBuffWall.Get(), best, false));
}

void PlayerTargetsManager::SetBestPickup() {
    const auto* match = CurrentMatch();
    const auto* pickups = match ? match->PickupsManager() : nullptr;
    if (!pickups) return;
    const float range = MatchTypeValue(AIWeightHelper::GenomOf(*_player).General.CrateAndPickupSearchRange);
    // The range is rounded up to whole units, for example 7.2 becomes 8, so the search never falls
    // short of the configured value.
    const int count = pickups->GetPickupsInRange(_pickups, SearchPosition(), static_cast<int>(std::ceil(range)),
                                                 _player->AuthorityCurrentSurfaceArea());
    // Only the first count entries are weighed, not the whole list. The clamp matters because a
    // negative count cast to size_t would become a huge length.
    auto* best = GetEntityWithHighestWeight(_pickups.data(), static_cast<size_t>(std::max(0, count)), true);
    _bestPickup.Set(AIWeightHelper::GetFinalBestEntityByLastAndNew(*_player, _bestPickup.Get(), best, true));
}

// Clears the choice first, so having no keys, no crate manager or no locked crates leaves no door
// selected. The crate is chosen before the door: the result is the nearest door of the nearest
// crate's room, which need not be the nearest locked door overall.
void PlayerTargetsManager::SetBestLockedDoor() {
    _bestLockedDoor.Set(nullptr);
    if (_player->Keys() <= 0) return;
    const auto* match = CurrentMatch();
    const auto* crates = match ? match->CratesManager() : nullptr;
    if (!crates) return;
    crates->GetCratesBehindLockedDoors(_crates);
    if (_crates.empty()) return;
    // Of equally near entries the later one wins.
    const glm::vec3 at = _player->Position();
    IAuthorityArenaCrate* nearestCrate = nullptr;
    float best = 0.0f;
    for (auto* crate : _crates) {
        const float d = DistanceXZ(at, crate->WeightPosition());
        if (!nearestCrate || d <= best) nearestCrate = crate, best = d;
    }
    IAIWeightEntity* nearestDoor = nullptr;
    for (auto* door : nearestCrate->RoomDoors()) {
        const float d = DistanceXZ(at, door->WeightPosition());
        // best still holds the crate's distance here, but the null test accepts the first door
        // regardless and overwrites it. With the crate at 6 and doors at 9 and 4, the door at 9 is
        // taken first, then replaced by the one at 4.
        if (!nearestDoor || d <= best) nearestDoor = door, best = d;
    }
    _bestLockedDoor.Set(nearestDoor);
}

// With onlyIfEmpty a group already chosen is kept, along with the surface area recorded for it.
// Otherwise both are replaced, and the group becomes NO_GRASS_GROUP_ID when there is no grass
// manager.
void PlayerTargetsManager::SetSearchEnemyGrassGroupId(bool onlyIfEmpty) {
    if (onlyIfEmpty && _searchEnemyGrassGroupId != NO_GRASS_GROUP_ID) return;
    SearchEnemyGrassGroupLayerMaskValue = _player->AuthorityCurrentSurfaceArea();
    auto* match = CurrentMatch();
    auto* grass = match ? match->GrassManager() : nullptr;
    _searchEnemyGrassGroupId =
        grass ? grass->GetRandomGrassGroupIdInRadius(_player->Position(),
                                                     AIWeightHelper::GenomOf(*_player).Grass.SearchForUnknownEnemyInGrassRadius,
                                                     _player->AuthorityCurrentSurfaceArea(), 1)
              : NO_GRASS_GROUP_ID;
}

IBotPlayer* PlayerTargetsManager::ClosestEnemy(glm::vec3 position, float radius, bool lineOfSight, float thickness) {
    BotRangeSearchProperties search;
    search.SearchingPlayer = _player;
    search.SearchPosition = position;
    search.MaxSearchDistance = radius;
    search.CheckLineOfSight = lineOfSight;
    search.LineOfSightSphereRadius = thickness;
    search.TeamId = _player->TeamId();
    PlayerSearchHooks::GetEnemiesInRange(search, _found);
    // Nothing is sorted here: the first entry counts as the closest, so this relies on the hook
    // filling the list nearest first.
    return _found.empty() ? nullptr : _found.front();
}

IBotPlayer* PlayerTargetsManager::GetClosestEnemyInVisionRange(bool forceLOS) {
    return ClosestEnemy(_player->Position(), DEFAULT_PLAYERS_SEARCH_RADIUS, forceLOS, _player->RegularProjectile().Volume);
}

IBotPlayer* PlayerTargetsManager::GetClosestEnemyInAttackRange(bool requireLineOfSight) {
    const auto projectile = _player->RegularProjectile();
    return ClosestEnemy(_player->Position(), projectile.Distance * ATTACK_TARGET_SEARCH_WEAPON_DISTANCE_ADDON_RATIO,
                        requireLineOfSight, projectile.Volume);
}

IBotPlayer* PlayerTargetsManager::GetClosestEnemyInPositionAndRadius(glm::vec3 searchPosition, float radius) {
    return ClosestEnemy(searchPosition, radius, false, 0.0f);
}

Engine::Component* PlayerTargetsManager::GetClosestCrate(float searchDistance, bool forceLOS, int teamId) {
    const auto* match = CurrentMatch();
    const auto* crates = match ? match->CratesManager() : nullptr;
    if (!crates) return nullptr;
    crates->GetArenaCratesInRange(SearchPosition(), searchDistance, forceLOS, _crates);
    // Takes the first crate the given team can see, so the order delivered by the crate manager
    // decides which one counts as closest.
    for (auto* crate : _crates)
        if (crate && crate->IsVisibleToTeamId(teamId)) return &crate->WeightComponent();
    return nullptr;
}

Engine::Component* PlayerTargetsManager::GetClosestBuffWall(float searchDistance, bool forceLOS) {
    const auto* match = CurrentMatch();
    const auto* walls = match ? match->DestructiblesManager() : nullptr;
    if (!walls) return nullptr;
    walls->GetBuffWalls(SearchPosition(), searchDistance, forceLOS, _walls);
    return _walls.empty() ? nullptr : &_walls.front()->WeightComponent();
}

Engine::Component* PlayerTargetsManager::GetClosestNonePlayerEntity(float searchDistance, bool forceLOS) {
    const auto* match = CurrentMatch();
    return match ? match->GetClosestNonePlayerEntity(SearchPosition(), searchDistance, forceLOS) : nullptr;
}

// Repeated calls within one step reuse the first answer, even if the enemy or the weapon changes
// in between. This spares the enemy search and the firing test.
bool PlayerTargetsManager::CanFireAtClosestEnemy() {
    // One answer per fixed step (or per frame outside fixed steps).
    const double step = Engine::Time::InFixedStep() ? Engine::Time::FixedTime()
                                                    : -1.0 - static_cast<double>(Engine::Time::FrameCount());
    // Frame keys are negative, for example frame 10 gives -11, so they can't be mistaken for a
    // fixed time, which counts up from zero.
    if (step == _canFireMemoTime) return _canFireMemo;
    _canFireMemoTime = step;
    const auto projectile = _player->RegularProjectile();
    auto* enemy = GetClosestEnemyInAttackRange(projectile.RequiresLOS);
    _canFireMemo = enemy && PlayerSearchHooks::CanPlayerFireAtPosition(
                                *_player, enemy->AuthorityGetEstimatedPosition(_player->TeamId()), enemy->Velocity(),
                                projectile, enemy);
    return _canFireMemo;
}

}  // namespace Ruvo::Match::Bots

namespace Ruvo::Match::Bots {

// Clears the choice first, so other match types or a lack of living structures leave none.
// Structures at 9999 units or more are never chosen, and of equally near ones the first wins.
void PlayerTargetsManager::SetBestEnemyBaseStructure() {
    _bestEnemyBaseStructure.Set(nullptr);
    const auto* match = CurrentMatch();
    if (!match || !match->IsBaseBustersMatch()) return;
    match->EnemyBaseStructures(_player->TeamId(), _structures);
    float best = 9999.0f;
    for (auto* s : _structures) {
        if (!s || s->Hp() <= 0) continue;
        const float d = Distance(s->WeightPosition(), _player->Position());
        if (d < best) best = d, _bestEnemyBaseStructure.Set(s);
    }
}

// Refreshes the stored structure, then tests only that one. If the nearest is out of range or its
// line of sight is blocked the result is null, and a farther structure with a clear line is not
// tried.
Engine::Component* PlayerTargetsManager::GetTargetBaseStructure(float searchDistance, bool forceLOS) {
    SetBestEnemyBaseStructure();
    auto* s = _bestEnemyBaseStructure.Get();
    if (!s || Distance(s->WeightPosition(), _player->Position()) > searchDistance) return nullptr;
    if (forceLOS && PlayerSearchHooks::IsLOSToTargetBlocked(_player->Position(), s->WeightPosition(),
                                                            _player->RegularProjectile().Volume, &s->WeightComponent()))
        return nullptr;
    return &s->WeightComponent();
}

Engine::Component* PlayerTargetsManager::GetClosestTerritoryController(float searchDistance, bool forceLOS) {
    const auto* match = CurrentMatch();
    if (!match || !match->IsTerritoryControlMatch()) return nullptr;
    ITerritoryController* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* c : match->TerritoryControllers()) {
        if (!c || !c->CanTakeDamage() || c->TeamId() == _player->TeamId()) continue;
        const float d = Distance(c->WeightPosition(), SearchPosition());
        // The cheap distance tests come before the line of sight query, which then runs only for
        // candidates that could still win.
        if (d > searchDistance || (best && d >= bestDistance)) continue;
        if (forceLOS && PlayerSearchHooks::IsLOSToTargetBlocked(_player->Position(), c->WeightPosition(),
                                                                _player->RegularProjectile().Volume, &c->WeightComponent()))
            continue;
        // Recorded only after the line of sight test, so a blocked controller doesn't shut out
        // others: with one blocked at 4 and one clear at 9, the one at 9 is returned.
        best = c, bestDistance = d;
    }
    return best ? &best->WeightComponent() : nullptr;
}

// An empty team base is no target, so the currency is checked before any line of sight query. The
// range is the projectile's plain distance, without the ratio that GetClosestEnemyInAttackRange
// applies.
bool PlayerTargetsManager::IsEnemyBaseInAttackRangeAndHasCoins(bool forceLineOfSight) {
    auto* area = _enemyTeamBaseDropArea.Get();
    const auto* match = CurrentMatch();
    if (!area || !match || match->AuthorityGetTeamBaseCurrency(area->TeamId()) <= 0) return false;
    const auto projectile = _player->RegularProjectile();
    if (forceLineOfSight && PlayerSearchHooks::IsLOSToTargetBlocked(_player->Position(), area->WeightPosition(),
                                                                    projectile.Volume, &area->WeightComponent()))
        return false;
    return Distance(_player->Position(), area->WeightPosition()) <= projectile.Distance;
}

}  // namespace Ruvo::Match::Bots
