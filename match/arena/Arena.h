#pragma once
// The arena component on the root of an instantiated arena layout: the match's index of
// everything placed in the layout (spawn points, bases, pads, surface connections, rooms,
// doors, grass, destructibles) and the answers to what the match asks of the place: the cell
// of a position in the 250 x 250 grid, the walkable surface under a position, whether a position
// is walkable, which door has an id, which base belongs to a team.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/IArena.h"
#include "contracts/arena/IArenaSpawnPoints.h"
#include "engine/core/Object.h"

namespace Engine::Nav {
class NavMesh;
}

class PlayerSpawnPoint;
class TeamPlayerSpawnPoint;

namespace Ruvo::Match {
class ArenaCrateSpawnPoint;
class ArenaCurrencySpawnDoor;
class ArenaDoor;
class ArenaGrassManager;
class ArenaRoom;
class ArenaSurfacesTeleportConnection;
class Destructible;
class Grass;
class NPCSpawnPoint;
class NonePlayerEntitySpawnPoint;
class PickupSpawnPoint;
class PlayerTeleporter;
class TeamBaseDropArea;
class TeamBaseStructure;
class TerritoryController;
class TerritoryControllerSpawnPoint;
class ArenaCameraTransitionData;
}  // namespace Ruvo::Match

// The templates an arena is initialised with (template names; an empty visual template means
// none).
struct ArenaAssetTemplatesRef {
    std::string ArenaLayout;
    std::string ArenaVisualAssets;
};

class Arena : public Engine::Component,
              public Ruvo::Match::IArena,
              public Ruvo::Match::IArenaSpawnPoints,
              public Ruvo::Match::IArenaNavigation {
public:
    static constexpr int MAX_ARENA_COLUMNS = 250;
    static constexpr int MAX_ARENA_ROWS = 250;
    static constexpr int NAV_MESH_SURFACE_EXTENDED_CHECKS = 4;
    static constexpr float NAV_MESH_SURFACE_EXTENDED_CHECK_RADIUS = 1.5f;
    static constexpr float STORM_ARENA_REVEAL_DIAMETER = 150.0f;
    static constexpr float POSITION_IN_NAV_MESH_CHECK_RADIUS_BUFFER = 0.1f;

    struct RowColumn {
        int Row = 0;
        int Column = 0;
        bool IsInsideGrid() const {
            return Row >= 0 && Row < MAX_ARENA_ROWS && Column >= 0 && Column < MAX_ARENA_COLUMNS;
        }
        bool operator==(const RowColumn&) const = default;
    };

    struct SurfacesTeleportConnectionNode {
        uint32_t SurfaceArea = 0;
        std::vector<std::unique_ptr<SurfacesTeleportConnectionNode>> Children;
    };

    // ---- layout: set by the layout builder, written by no operation ----
    std::vector<Ruvo::Match::ArenaCurrencySpawnDoor*> _currencySpawnDoors;
    Engine::GameObject* _playerSpawnPointsContainer = nullptr;
    Engine::GameObject* _crateSpawnPointsContainer = nullptr;
    Engine::GameObject* _teamPlayerSpawnPointsContainer = nullptr;
    Engine::GameObject* _teamBaseDropAreaContainer = nullptr;
    Engine::GameObject* _teamBaseStructuresContainer = nullptr;
    Engine::GameObject* _teleportersContainer = nullptr;
    Engine::GameObject* _surfacesTeleporterConnectionsContainer = nullptr;
    Engine::GameObject* _territoryControllerSpawnPointsContainer = nullptr;
    Engine::GameObject* _nonePlayerEntitiesSpawnPointsContainer = nullptr;
    Engine::GameObject* _pickupSpawnPointsContainer = nullptr;
    Engine::GameObject* _npcSpawnPointsContainer = nullptr;
    Engine::GameObject* _arenaRoomsContainer = nullptr;
    Engine::GameObject* _arenaDoorsContainer = nullptr;
    Engine::GameObject* _grassContainer = nullptr;
    std::shared_ptr<Engine::Nav::NavMesh> _navMeshData;
    std::string ID;
    glm::vec4 AmbientLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool _lockCameraOnXAxis = false;
    bool _lockCameraOnZAxis = false;

    // ---- indexed ----
    // Absent (nullopt) where the arena leaves a list unset (client-only processes).
    std::optional<std::vector<Ruvo::Match::ArenaCrateSpawnPoint*>> CrateSpawnPoints;
    std::vector<Ruvo::Match::TeamBaseDropArea*> TeamBaseDropAreas;
    std::vector<Ruvo::Match::TeamBaseStructure*> TeamBaseStructures;
    std::vector<Ruvo::Match::PlayerTeleporter*> PlayerTeleporters;
    std::vector<Ruvo::Match::ArenaRoom*> ArenaRooms;
    std::vector<Ruvo::Match::ArenaDoor*> ArenaDoors;
    std::optional<std::vector<Ruvo::Match::ArenaSurfacesTeleportConnection*>> SurfacesTeleportConnections;
    std::vector<Ruvo::Match::TerritoryController*> TerritoryControllers;
    std::optional<std::vector<Ruvo::Match::PickupSpawnPoint*>> PickupSpawnPoints;
    std::vector<Ruvo::Match::NPCSpawnPoint*> NPCSpawnPoints;
    Ruvo::Match::ArenaCameraTransitionData* CameraTransitionData = nullptr;

    Arena();
    ~Arena() override;

    const std::vector<Ruvo::Match::ArenaCurrencySpawnDoor*>& CurrencySpawnDoors() const { return _currencySpawnDoors; }
    // The spawn point components (none before indexing; see also the IArenaSpawnPoints view).
    const std::optional<std::vector<PlayerSpawnPoint*>>& PlayerSpawnPointComponents() const { return _playerSpawnPoints; }
    const std::optional<std::vector<TeamPlayerSpawnPoint*>>& TeamPlayerSpawnPointComponents() const {
        return _teamPlayerSpawnPoints;
    }
    const std::vector<Ruvo::Match::TerritoryControllerSpawnPoint*>& TerritoryControllerSpawnPoints() const {
        return _territoryControllerSpawnPoints;
    }
    const std::optional<std::vector<Ruvo::Match::NonePlayerEntitySpawnPoint*>>& NonePlayerEntitySpawnPoints() const {
        return _nonePlayerEntitiesSpawnPoints;
    }
    Ruvo::Match::ArenaGrassManager* GrassManager() const { return _grassManager.get(); }
    bool LockCameraOnXAxis() const { return _lockCameraOnXAxis; }
    bool LockCameraOnZAxis() const { return _lockCameraOnZAxis; }
    bool IsEntireArenaVisibleToPlayers() const { return _lockCameraOnXAxis && _lockCameraOnZAxis; }
    bool IsTeamsMatch() const;
    const std::map<int, Ruvo::Match::ArenaDoor*>& DoorsById() const { return _doorsById; }
    // The door of an id, or null.
    Ruvo::Match::ArenaDoor* GetDoorById(int id) const;
    const SurfacesTeleportConnectionNode* SurfacesConnectionTree() const { return _surfacesConnectionTree.get(); }

    // IArena: the layout's template name and the client visual template (empty: none).
    void Initialize(const std::string& arenaLayoutTemplate, const std::string& arenaVisualAssetsTemplate) override;
    void Initialize(const ArenaAssetTemplatesRef& assetTemplates);
    bool Initialized() const override { return _initialized; }

    Ruvo::Match::TeamBaseDropArea* GetBaseDropArea(int teamId) const;
    std::vector<Ruvo::Match::TeamBaseStructure*> GetBaseStructures(int teamId) const;
    // Living players standing on a surface from which `surfaceArea` can be reached.
    int GetPlayersCountThatCanTeleportToSurfaceFromConnection(uint32_t surfaceArea) const;
    // The same over the given surfaces of the living players.
    int GetPlayersCountThatCanTeleportToSurfaceFromConnection(uint32_t surfaceArea,
                                                             const std::vector<uint32_t>& livingPlayerSurfaces) const;
    uint32_t GetNavMeshSurfaceAreaAtPosition(const glm::vec3& position, bool doExtendedSearch) const;
    bool IsPositionInNavMesh(glm::vec3 position, uint32_t areaLayerMask, float checkRadius) const override;
    // IArenaNavigation: the baked mesh (an empty one before the bake).
    const Engine::Nav::NavMesh& NavMesh() const override;
    // IArenaSpawnPoints: the points in the arena's (possibly shuffled) order; none before
    // initialisation.
    std::vector<Engine::Transform*> PlayerSpawnPoints() const override;
    std::vector<Ruvo::Match::TeamSpawnPointRef> TeamPlayerSpawnPoints() const override;
    bool IsPositionFreeForPickup(const glm::vec3& position, float checkRadius) const;
    std::vector<Ruvo::Match::Destructible*> GetAllDestructibles() const;
    static RowColumn GetRowColumn(const Engine::Transform& transform);
    static RowColumn GetRowColumn(const glm::vec3& position);
    void FlipArenaSurroundings();
    void RemoveArenaManually();
    static std::optional<glm::vec3> GetRandomRespawnPoint(const glm::vec3& farFromOrigin, float distance);
    // A random grass tile of the grass patch around `playerPosition`, or none.
    static std::optional<glm::vec3> GetRandomPositionInPlayerHideout(const glm::vec3& playerPosition);
    static void FillAllGrassNearbyList(Ruvo::Match::Grass* grass, std::vector<Ruvo::Match::Grass*>& grassList);

    // Pooled-object hooks.
    virtual void OnBorrow();
    virtual void OnCreated() {}
    virtual void OnRevert() {}

    // The surfaces of the living players of the match, for the surface count (installed by the
    // players' side; none counts no player).
    static inline std::function<std::vector<uint32_t>()> LivingPlayerSurfaces;
    // Network-creates the territory controller of a spawn point on the authority (installed by
    // the territory side; none creates no controller).
    static inline std::function<Ruvo::Match::TerritoryController*(Ruvo::Match::TerritoryControllerSpawnPoint&)>
        CreateTerritoryController;

    // The current match type's name for messages (installed by the match side).
    static inline std::function<std::string()> CurrentMatchTypeName;

    // The surface tree, built from SurfacesTeleportConnections (the authority builds it one
    // second after indexing).
    void BuildSurfacesConnectionTree();
    void SetDoorIds();

    void Awake() override { OnCreated(); }
    void Update() override;

protected:
    void InstantiateAndSetAssets(const ArenaAssetTemplatesRef& assetTemplates);
    void AddClientVisuals(const ArenaAssetTemplatesRef& assetTemplates, bool isReveal);

private:
    std::optional<std::vector<PlayerSpawnPoint*>> _playerSpawnPoints;
    std::optional<std::vector<TeamPlayerSpawnPoint*>> _teamPlayerSpawnPoints;
    std::vector<Ruvo::Match::TerritoryControllerSpawnPoint*> _territoryControllerSpawnPoints;
    std::optional<std::vector<Ruvo::Match::NonePlayerEntitySpawnPoint*>> _nonePlayerEntitiesSpawnPoints;
    std::unique_ptr<Ruvo::Match::ArenaGrassManager> _grassManager;
    std::unique_ptr<SurfacesTeleportConnectionNode> _surfacesConnectionTree;
    std::vector<Engine::Transform*> _surroundingsToFlip;
    std::map<int, Ruvo::Match::ArenaDoor*> _doorsById;
    bool _initialized = false;
    // Game time at which the surface tree is due (authority), or < 0.
    double _surfaceTreeDueTime = -1.0;
    double _nextGrassRegroupTime = 0.0;
};
