/*
 * Runs the doors and rooms of an arena. On the authority a door polls for nearby players at random
 * intervals, changes its state and colliders at once, and reports the change to the doors manager.
 * The manager passes it to the client half, which runs a timed animation and, on a process without
 * authority, moves the colliders when that ends. A room gathers its spawn points, can open its
 * locked doors together, and fades its fog by the local player's distance. Authority set-up must
 * wait for the running processor's doors manager.
 */
#include "match/arena/ArenaDoor.h"

#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/ArenaDoorsManager.h"
#include "match/arena/ArenaRoomFog.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/core/MatchService.h"
#include "match/core/MatchManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

// Without layer settings the mask is 0, which selects no layer.
std::vector<Engine::Physics::Collider*> ArenaDoor::PlayersNear(const glm::vec3& position, float radius) {
    const auto* masks = MatchService::LayerMaskSettings();
    const uint32_t mask = masks ? masks->GetMask(Core::RuvoLayerMaskType::Players) : 0u;
    return Engine::Physics::PhysicsWorld::OverlapSphere(position, radius, mask);
}

// The collider and the navigation region change together and in opposite senses, so that paths do
// not lead through a shut door. A door with no region or no installed switch changes its collider
// alone.
void ArenaDoor::SetBlocking(bool blocking) {
    if (_doorPlayerCollider)
        _doorPlayerCollider->SetEnabled(blocking);
    if (_navRegion >= 0 && _setNavRegionEnabled) _setNavRegionEnabled(_navRegion, !blocking);
}

void ArenaDoor::Start() {
    if (!MatchService::IsInMatch()) return;
    if (!_doorPlayerCollider) Engine::Log::Error("Colliders for door " + GetGameObject().Name() + " are missing.");
    if (MatchService::EnvironmentHasAuthority()) {
        _awaitingDoorsManager = true;
        // The processor may not have its doors manager yet; the flag then makes Update repeat the
        // lookup until it succeeds.
        if (ArenaDoorsManager* manager = RunningDoorsManager()) {
            _awaitingDoorsManager = false;
            AuthoritySetUp(manager);
        }
    }
    if (MatchService::EnvironmentHasClient()) ClientSetUp();
}

ArenaDoorsManager* ArenaDoor::RunningDoorsManager() {
    auto* manager = MatchService::Manager();
    auto* processor = manager ? dynamic_cast<BaseMatchTypeProcessor*>(manager->CurrentProcessor()) : nullptr;
    return processor ? dynamic_cast<ArenaDoorsManager*>(processor->DoorsManager()) : nullptr;
}

void ArenaDoor::AuthoritySetUp(ArenaDoorsManager* manager) {
    _manager = manager;
    _isLocked = _isLockedOnStart;
    // No event is sent for this first close: the manager has no opening on record for the door,
    // and clients close their own doors in ClientSetUp.
    AuthorityCloseDoor(false);
    _authorityWatching = true;
    _watchEnded = false;
    // Each door draws its own delay of 0.3 to 0.5 s, which spreads the overlap queries of many
    // doors over time.
    _nextWatchTime = MatchClock::Now() + Pemrik::Utils::GlobalRandom::Range(PLAYER_DETECTION_DELAY_MIN,
                                                                                    PLAYER_DETECTION_DELAY_MIN + PLAYER_DETECTION_DELAY_ADDON);
}

void ArenaDoor::AuthorityWatchStep() {
    if (_watchEnded) return;
    const glm::vec3 position = GetTransform().Position();
    if (_isLockedOnStart) {
        // The first player found who can pay opens the door, and the return below keeps the others
        // nearby from losing a key as well.
        for (auto* collider : PlayersNear(position, LOCKED_DOOR_PLAYER_DETECTION_RADIUS)) {
            if (!TryTakeKeyFromPlayer || !TryTakeKeyFromPlayer(*collider)) continue;
            AuthorityOpenDoor();
            _watchEnded = true;  // a locked door stays open for the rest of the match
            return;
        }
        return;
    }
    const size_t count = PlayersNear(position, UNLOCKED_DOOR_PLAYER_DETECTION_RADIUS).size();
    // Acts only when the state and the player count disagree, so a player who stays in range
    // causes one opening and not one per check.
    if (_isClosed && count > 0)
        AuthorityOpenDoor();
    else if (!_isClosed && count == 0)
        AuthorityCloseDoor(true);
}

void ArenaDoor::AuthorityOpenDoor() {
    _isLocked = false;
    _isClosed = false;
    SetBlocking(false);
    if (_doorVisualContainer) _doorVisualContainer->SetActive(false);
    // Told last, once the state is complete, because in local play the manager calls straight back
    // into ClientOpenDoor on this door.
    if (_manager) _manager->AuthorityDoorOpened(_id);
}

// Leaves _isLocked alone, so an unlocked door that shuts behind a player can open again at the
// next check.
void ArenaDoor::AuthorityCloseDoor(bool sendEvent) {
    _isClosed = true;
    SetBlocking(true);
    if (_doorVisualContainer) _doorVisualContainer->SetActive(true);
    if (sendEvent && _manager) _manager->AuthorityDoorClosed(_id);
}

void ArenaDoor::ClientSetUp() {
    _isLocked = _isLockedOnStart;
    ClientCloseDoor();
}

// The state flags take the target value at once, while the colliders wait for _animationEnd. An
// opening begun at 10.0 frees the doorway in the first Update at or after 10.5.
void ArenaDoor::PlayAnimation(bool open) {
    _isActuating = true;
    _isColliding = !open;
    _isClosed = !open;
    _animationEnd = MatchClock::Now() + ANIMATION_LENGTH;
}

void ArenaDoor::ClientOpenDoor() {
    if (_isActuating) return;
    PlayAnimation(true);
}

void ArenaDoor::ClientCloseDoor() {
    if (_isActuating) return;
    PlayAnimation(false);
}

void ArenaDoor::Update() {
    if (_awaitingDoorsManager)
        if (ArenaDoorsManager* manager = RunningDoorsManager()) {
            _awaitingDoorsManager = false;
            AuthoritySetUp(manager);
        }
    const double now = MatchClock::Now();
    if (_isActuating && now >= _animationEnd) {
        // The colliders follow once the animation has finished.
        if (!MatchService::EnvironmentHasAuthority()) SetBlocking(_isColliding);
        _isActuating = false;
    }
    if (_authorityWatching && !_watchEnded && now >= _nextWatchTime) {
        // Counted from now and not from the missed time, so a long frame leads to one check and no
        // burst of late ones.
        _nextWatchTime = now + Pemrik::Utils::GlobalRandom::Range(PLAYER_DETECTION_DELAY_MIN,
                                                                  PLAYER_DETECTION_DELAY_MIN + PLAYER_DETECTION_DELAY_ADDON);
        AuthorityWatchStep();
    }
}

void ArenaCurrencySpawnDoor::OpenDoor() {
    if (!_hasAnimator) {
        Engine::Log::Error("No Animator for ruvo coins spawn door");
        return;
    }
    ++_openings;
}

void ArenaRoom::SetUp() {
    _fog = _roomFog ? _roomFog->GetComponentInChildren<ArenaRoomFog>(true) : nullptr;
    if (_fog && MatchService::EnvironmentHasClient()) {
        _fog->DarkenRoom();
        StartRoutine(WatchFog());
    }
    // Cleared first so that a repeated call, or a missing container, leaves no old points in the
    // lists.
    CrateSpawnPoints.clear();
    PickupSpawnPoints.clear();
    if (_crateSpawnPointContainer)
        CrateSpawnPoints = _crateSpawnPointContainer->GetComponentsInChildren<ArenaCrateSpawnPoint>(false);
    if (_pickupSpawnPointContainer)
        PickupSpawnPoints = _pickupSpawnPointContainer->GetComponentsInChildren<PickupSpawnPoint>(false);
    _initialized = true;
}

Engine::Routine ArenaRoom::WatchFog() {
    const auto localPlayer = []() -> const IPlayer* {
        const MatchManager* manager = MatchManager::Current();
        return manager ? manager->LocalPlayer() : nullptr;
    };
    while (!localPlayer()) co_await Engine::NextFrame{};
    // The wait only spreads the rooms' checks over frames; presentation, not the authority's draw.
    std::minstd_rand random(static_cast<uint32_t>(GetGameObject().InstanceId()) | 1u);
    std::uniform_real_distribution<float> wait(PLAYER_DETECTION_DELAY_MIN, PLAYER_DETECTION_DELAY_MIN + PLAYER_DETECTION_DELAY_ADDON);
    while (true) {
        co_await Engine::WaitForSeconds{wait(random)};
        // Looked up again after each wait, since the player may have gone meanwhile; the fog then
        // keeps its state until the next round.
        const IPlayer* local = localPlayer();
        if (!local || !_fog) continue;
        const glm::vec3 d = local->SceneObject().GetTransform().Position() - GetTransform().Position();
        // Height is ignored: an offset of (9, 4, 8) counts as about 12.04 and clears the fog,
        // though the full distance is about 12.69. At exactly 12.5 neither branch runs and the fog
        // stays as it is.
        const float distance = std::hypot(d.x, d.z);
        if (_fog->IsActive() && distance < MIN_DISTANCE_FOR_FOG)
            _fog->LightenRoom();
        else if (!_fog->IsActive() && distance > MIN_DISTANCE_FOR_FOG)
            _fog->DarkenRoom();
    }
}

// Built on first use and then kept, so doors added to _serializedDoors later are not seen. Null
// entries are dropped, which lets the callers use each pointer unchecked.
const std::vector<ArenaDoor*>& ArenaRoom::Doors() {
    if (!_doorsSet) {
        _doors.clear();
        for (auto* door : _serializedDoors)
            if (door) _doors.push_back(door);
        _doorsSet = true;
    }
    return _doors;
}

bool ArenaRoom::AuthorityAreAllDoorsLocked() {
    const auto& doors = Doors();
    // Without this a room with no doors would pass the loop and count as locked.
    if (doors.empty()) return false;
    for (auto* door : doors)
        if (!door->IsLocked()) return false;
    return true;
}

void ArenaRoom::AuthorityOpenAllLockedDoors() {
    // Opening clears the lock, so a second call passes over these doors. Closed doors that are not
    // locked are left to their own watch.
    for (auto* door : Doors())
        if (door->IsLocked()) door->AuthorityOpenDoor();
}

}  // namespace Ruvo::Match
