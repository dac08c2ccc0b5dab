#pragma once
// An arena layout as data: what a level designer placed, read from a JSON file under
// content/Arenas/. The builder turns it into the arena's scene objects, colliders and
// navigation mesh; the layout check reads it directly.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "match/arena/layout/CameraTransitionLayout.h"

namespace Ruvo::Match::Layout {

// Physics layers of the arena's objects (the layer-mask settings select them).
struct ArenaLayers {
    static constexpr int Default = 0;      // destructible walls, doors: block walking and shots
    static constexpr int Players = 8;
    static constexpr int Crates = 9;
    static constexpr int Pickups = 10;
    static constexpr int NonePlayerEntities = 11;
    static constexpr int Solid = 12;       // permanent walls
    static constexpr int Grass = 13;
    static constexpr int Walkable = 14;    // floors (never queried by the match)
};

struct Placement {
    glm::vec3 Position{0.0f};
    float Yaw = 0.0f;  // degrees about the vertical
};

// A walkable surface: a floor rectangle at height 0 of one navigation area.
struct SurfaceData {
    int Area = 0;
    float MinX = 0, MinZ = 0, MaxX = 0, MaxZ = 0;
};

struct ColliderData {
    int Layer = ArenaLayers::Solid;
    glm::vec3 Position{0.0f};
    glm::vec3 Size{1.0f};
    float Yaw = 0.0f;
};

struct DestructibleData {
    Placement At;
    int Type = 0;  // DestructibleType
    int MaxHp = 1;
    bool TakesRegularDamage = false;
    bool IsProjectileObstacle = true;
    bool IsProjectileBouncer = false;
    int EffectType = 0;
    std::vector<int> HpStates;  // thresholds of the HP states, the first at 100; empty: none
};

struct SpawnData {
    Placement At;
    int TeamId = 0;
    int Type = 0;
    int TypeInTournament = 0;
    int Keys = 0;
    int InitialTeamId = -1;
};

struct DoorData {
    Placement At;
    glm::vec3 Size{2.0f, 2.0f, 0.5f};
    bool LockedOnStart = false;
};

struct RoomData {
    Placement At;
    std::vector<SpawnData> CrateSpawnPoints;
    std::vector<SpawnData> PickupSpawnPoints;
    std::vector<DoorData> Doors;
};

struct BaseData {
    Placement At;
    int TeamId = 0;
    int TeamStructureId = 0;
    float HitRadius = 1.0f;
};

struct TeleporterData {
    Placement At;
    glm::vec3 Destination{0.0f};
    float DestinationDeviation = 0.0f;
    bool EnabledAccordingToRuvansCountInArea = false;
    int MaxRuvansCountInAreaToEnable = 1;
};

struct ConnectionData {
    Placement At;  // on the surface it leads from
    glm::vec3 Target{0.0f};
    float TargetDeviation = 4.0f;
};

// The room generator's settings of a generated layout.
struct GeneratorData {
    int RoomCount = 20;
    glm::vec3 MinRoomSize{3, 0, 3};   // x and z
    glm::vec3 MaxRoomSize{20, 0, 20};
    int MaxRoomBevel = 3;
    int CorridorThickness = 2;
    int RoomSpacing = 3;
    float AlignedCorridorChance = 0.5f;
    bool LinearRooms = true;
};

struct ArenaLayoutData {
    std::string Name;  // file name without ".json"
    std::string ID;
    glm::vec4 AmbientLightColor{1.0f};
    bool LockCameraOnXAxis = false;
    bool LockCameraOnZAxis = false;
    // The opening camera flight and the match's camera distance; none: the camera's simple start.
    std::optional<CameraTransitionLayout> CameraTransition;
    // Grown by the room generator from this seed instead of being placed by hand.
    std::optional<int> GeneratedSeed;
    GeneratorData Generator;
    std::vector<SurfaceData> Surfaces;
    std::vector<ColliderData> Colliders;
    std::vector<DestructibleData> Destructibles;
    std::vector<Placement> Grass;
    std::vector<SpawnData> PlayerSpawnPoints;
    std::vector<SpawnData> TeamPlayerSpawnPoints;
    std::vector<SpawnData> PickupSpawnPoints;
    std::vector<SpawnData> CrateSpawnPoints;
    std::vector<SpawnData> NonePlayerEntitySpawnPoints;
    std::vector<SpawnData> NpcSpawnPoints;
    std::vector<SpawnData> TerritoryControllerSpawnPoints;
    std::vector<Placement> CurrencySpawnDoors;
    std::vector<BaseData> TeamBaseDropAreas;
    std::vector<BaseData> TeamBaseStructures;
    std::vector<TeleporterData> Teleporters;
    std::vector<ConnectionData> SurfaceConnections;
    std::vector<DoorData> Doors;
    std::vector<RoomData> Rooms;

    // Throws std::runtime_error naming the layout when a field has the wrong type.
    static ArenaLayoutData FromJson(const std::string& name, const nlohmann::json& json);
    // Reads "Arenas/<name>" through the content resources; throws naming the file when it is
    // missing or does not parse.
    static ArenaLayoutData Load(const std::string& name);

    size_t DoorCount() const;
    size_t CrateSpawnPointCount() const;
};

}  // namespace Ruvo::Match::Layout
