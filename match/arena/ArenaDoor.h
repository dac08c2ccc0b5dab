#pragma once
// Doors and rooms. An unlocked door opens while players are near; a locked one stays shut until a
// key carrier comes near (spending the key) or a crate inside its room is destroyed. The
// authority decides; the doors manager tells the clients, which animate.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine::Physics {
class Collider;
}

namespace Ruvo::Match {

class ArenaDoorsManager;
class ArenaRoomFog;
class ArenaCrateSpawnPoint;
class PickupSpawnPoint;

class ArenaDoor : public Engine::Component {
public:
    static constexpr int ID_NOT_SET = 0;
    static constexpr const char* ANIMATION_OPEN = "Open";
    static constexpr const char* ANIMATION_CLOSE = "Close";
    static constexpr float PLAYER_DETECTION_DELAY_MIN = 0.3f;
    static constexpr float PLAYER_DETECTION_DELAY_ADDON = 0.2f;
    static constexpr float UNLOCKED_DOOR_PLAYER_DETECTION_RADIUS = 5.0f;
    static constexpr float LOCKED_DOOR_PLAYER_DETECTION_RADIUS = 3.0f;
    // Length of the open and close animations (game time).
    static constexpr float ANIMATION_LENGTH = 0.5f;

    // ---- layout ----
    Engine::GameObject* _doorVisualContainer = nullptr;
    Engine::Physics::Collider* _doorPlayerCollider = nullptr;
    bool _isLockedOnStart = false;
    // The navigation region of the doorway, switched off while the door is closed (-1: none).
    int _navRegion = -1;

    bool IsLocked() const { return _isLocked; }
    void SetIsLocked(bool locked) { _isLocked = locked; }
    int Id() const { return _id; }
    void SetId(int id) { _id = id; }
    bool IsClosed() const { return _isClosed; }
    bool IsColliding() const { return _isColliding; }
    bool IsActuating() const { return _isActuating; }

    void AuthoritySetUp(ArenaDoorsManager* manager);
    void AuthorityOpenDoor();
    void AuthorityCloseDoor(bool sendEvent);
    void ClientSetUp();
    void ClientOpenDoor();
    void ClientCloseDoor();
    // One check of the watch: the players near the door now (in the order found).
    void AuthorityWatchStep();

    // Players near a position on the Players layers, in the order found.
    static std::vector<Engine::Physics::Collider*> PlayersNear(const glm::vec3& position, float radius);
    // Spends one key of the player owning the collider when it is not an NPC and carries one
    // (installed by the players' side; none spends nothing).
    static inline std::function<bool(Engine::Physics::Collider&)> TryTakeKeyFromPlayer;
    // Switches the door's doorway region on the arena's navigation mesh (installed by the arena).
    std::function<void(int region, bool enabled)> _setNavRegionEnabled;

    // Inside a match: the authority half sets the door up once the running processor has its
    // doors manager (polled each frame); a client half sets it up at once.
    void Start() override;
    void Update() override;

private:
    // The running processor's doors manager (null before it has one, or outside a match).
    static ArenaDoorsManager* RunningDoorsManager();
    void SetBlocking(bool blocking);
    void PlayAnimation(bool open);
    ArenaDoorsManager* _manager = nullptr;
    bool _isLocked = false;
    bool _isActuating = false;
    bool _isColliding = true;
    bool _isClosed = true;
    int _id = ID_NOT_SET;
    bool _awaitingDoorsManager = false;
    bool _authorityWatching = false;
    bool _watchEnded = false;
    double _nextWatchTime = 0.0;
    double _animationEnd = -1.0;
};

// The animator of a currency spawn door.
class ArenaCurrencySpawnDoor : public Engine::Component {
public:
    bool _hasAnimator = true;
    void OpenDoor();
    int Openings() const { return _openings; }

private:
    int _openings = 0;
};

// The surroundings the arena turns for the second team.
class ArenaSurroundingsToFlipContainer : public Engine::Component {
public:
    std::vector<Engine::Transform*> _surroundingsToFlip;
    const std::vector<Engine::Transform*>& SurroundingsToFlip() const { return _surroundingsToFlip; }
};


class ArenaRoom : public Engine::Component {
public:
    static constexpr float PLAYER_DETECTION_DELAY_MIN = 0.3f;
    static constexpr float PLAYER_DETECTION_DELAY_ADDON = 0.2f;
    static constexpr float MIN_DISTANCE_FOR_FOG = 12.5f;

    // ---- layout ----
    Engine::GameObject* _crateSpawnPointContainer = nullptr;
    Engine::GameObject* _pickupSpawnPointContainer = nullptr;
    std::vector<ArenaDoor*> _serializedDoors;
    // Under which the room's fog lies (none: the room has no fog).
    Engine::GameObject* _roomFog = nullptr;

    std::vector<PickupSpawnPoint*> PickupSpawnPoints;
    std::vector<ArenaCrateSpawnPoint*> CrateSpawnPoints;

    // Indexes the room's spawn points (its creation step; the room is then initialised); on a
    // presenting process a room with a fog darkens it and starts watching the local player.
    void SetUp();
    ArenaRoomFog* Fog() const { return _fog; }
    bool IsInitialized() const { return _initialized; }
    const std::vector<ArenaDoor*>& Doors();
    bool AuthorityAreAllDoorsLocked();
    void AuthorityOpenAllLockedDoors();

    void Awake() override { SetUp(); }

private:
    // Every 0.3 to 0.5 s: the fog clears within 12.5 units of the local player (flat) and
    // closes beyond.
    Engine::Routine WatchFog();

    bool _initialized = false;
    ArenaRoomFog* _fog = nullptr;
    std::vector<ArenaDoor*> _doors;
    bool _doorsSet = false;
};

}  // namespace Ruvo::Match
