/*
 * Builds the object tree of an arena from layout data. Build either hands a generated layout to
 * BuildGenerated or creates an Arena and fills it group by group: a container child, an object per
 * data entry, then component fields copied from the entry. Rooms, destructibles and the generated
 * arena are assembled inactive and switched on late, so their components wake with their fields
 * set. Doors are numbered in one run, loose doors first and then room by room, and BakeNavMesh
 * numbers its door regions in the same order. The bake reads the layout, not the objects.
 */
#include "match/arena/layout/ArenaLayoutBuilder.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaRoomFog.h"
#include "match/arena/Destructible.h"
#include "match/arena/Grass.h"
#include "match/arena/HpVisualStatesDisplayer.h"
#include "match/arena/PlayerSpawnPoint.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/generated/RerezOreviviroRadez.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/npcs/NPCSpawnPoint.h"
#include "match/arena/npcs/NonePlayerEntitySpawnPoint.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/arena/teleporters/ArenaSurfacesTeleportConnection.h"
#include "match/arena/teleporters/PlayerTeleporter.h"
#include "match/arena/territory/TerritoryControllerSpawnPoint.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match::Layout {

namespace {

// Position and yaw are set relative to the parent, with yaw in degrees about the vertical axis, so
// moving a container moves what it holds.
Engine::GameObject* Child(Engine::GameObject& parent, const std::string& name, const Placement& at = {}) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &parent);
    object->GetTransform().SetLocalPosition(at.Position);
    object->GetTransform().SetLocalEulerAngles({0.0f, at.Yaw, 0.0f});
    return object;
}

Engine::Physics::BoxCollider* Box(Engine::GameObject& object, int layer, const glm::vec3& size, bool isStatic = true) {
    auto* box = object.AddComponent<Engine::Physics::BoxCollider>();
    box->SetLayer(layer);
    box->SetSize(size);
    box->SetStatic(isStatic);
    return box;
}

template <class T, class F>
void Markers(Engine::GameObject* container, const std::vector<SpawnData>& points, const char* name, F fill) {
    // The component is added before fill writes its fields; under an inactive parent, as in a
    // room, it wakes later with them set. An empty list adds no objects.
    for (const auto& point : points) fill(*Child(*container, name, point.At)->AddComponent<T>(), point);
}

// The room's fog from the content: a flat square over the room (none when the content is missing,
// nor on the authority alone, which shows nothing).
void MakeRoomFog(Engine::GameObject& room, ArenaRoom& arenaRoom) {
    static constexpr const char* File = "MatchClient/RoomFog";
    if (!MatchService::EnvironmentHasClient()) return;
    const auto content = Engine::Resources::Load(File);
    if (!content || !content->is_object()) return;
    Engine::GameObject* fogRoot = Child(room, "Fog");
    auto* fog = fogRoot->AddComponent<ArenaRoomFog>();
    // A missing key keeps the value the component was created with.
    fog->_lightenRoomSpeed = content->value("lighten_speed", fog->_lightenRoomSpeed);
    fog->_darkenRoomSpeed = content->value("darken_speed", fog->_darkenRoomSpeed);
    fog->_darkenedValue = content->value("darkened_value", fog->_darkenedValue);
    fog->_fadeContainer = Child(*fogRoot, "FadeMeshes");
    Engine::GameObject* mesh = Child(*fog->_fadeContainer, "FogMesh");
    const float side = content->value("side", 25.0f);
    mesh->GetTransform().SetLocalPosition({0.0f, content->value("height", 4.0f), 0.0f});
    mesh->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // the quad lies flat, facing up to the camera
    // The pitch turns the quad's local y onto the ground, so the two sides go in x and y, and z
    // stays 1.
    mesh->GetTransform().SetLocalScale({side, side, 1.0f});
    mesh->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Mesh::Primitive(Engine::PrimitiveType::Quad));
    mesh->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        Engine::Material::Create("RoomFog", content->value("shader", std::string())));
    arenaRoom._roomFog = fogRoot;
}

// The index only names the object here; callers keep one counter going so that door n matches
// navigation region n.
ArenaDoor* MakeDoor(Engine::GameObject& parent, const DoorData& data, int index) {
    Engine::GameObject* object = Child(parent, "Door" + std::to_string(index), data.At);
    auto* door = object->AddComponent<ArenaDoor>();
    door->_isLockedOnStart = data.LockedOnStart;
    door->_doorVisualContainer = Child(*object, "Visual");
    // Not static, unlike the other boxes made here; it sits on the door object itself, apart from
    // the visual container.
    door->_doorPlayerCollider = Box(*object, ArenaLayers::Default, data.Size, false);
    return door;
}

void MakeDestructible(Engine::GameObject& parent, const DestructibleData& data, int index) {
    Engine::GameObject* object = Child(parent, "Destructible" + std::to_string(index), data.At);
    // Everything is set up inactive: the parts wake once the destructible has found them.
    object->SetActive(false);
    Engine::GameObject* normal = Child(*object, "Normal");
    Engine::GameObject* destructed = Child(*object, "Destructed");
    destructed->SetActive(false);
    // Grass differs in three ways: its layer, a trigger collider that does not block, and the
    // Grass component added near the end.
    const bool grass = data.Type == static_cast<int>(DestructibleType::Grass);
    auto* collider = Box(*normal, grass ? ArenaLayers::Grass : ArenaLayers::Default, {1.0f, 1.5f, 1.0f});
    if (grass) collider->SetTrigger(true);
    HpVisualStatesDisplayer* displayer = nullptr;
    // Each entry of HpStates gets its own child, so two entries give State0 and State1; with none,
    // the destructible is left with a null displayer.
    if (!data.HpStates.empty()) {
        displayer = normal->AddComponent<HpVisualStatesDisplayer>();
        for (size_t i = 0; i < data.HpStates.size(); ++i)
            displayer->_visualStates.push_back({data.HpStates[i], Child(*normal, "State" + std::to_string(i))});
    }
    auto* destructible = object->AddComponent<Destructible>();
    destructible->_type = static_cast<DestructibleType>(data.Type);
    destructible->_maxHP = data.MaxHp;
    destructible->_takesRegularDamage = data.TakesRegularDamage;
    destructible->_isProjectileObstacle = data.IsProjectileObstacle;
    destructible->_isProjectileBouncer = data.IsProjectileBouncer;
    destructible->_effectType = data.EffectType;
    destructible->_normalState = normal;
    destructible->_destructedState = destructed;
    destructible->_collidersOnNormalState = {collider};
    destructible->_visualStateDisplayer = displayer;
    if (grass) object->AddComponent<Grass>();
    // Comes last, once the fields and the Grass component are in place; activating earlier would
    // wake the destructible without its states.
    object->SetActive(true);
}

}  // namespace

// Builds on the defaults of DestructibleData and serves both authored layouts and the generated
// arena's CreateGrass. The position is local to the parent, so a caller with world coordinates
// needs a container at the origin without rotation.
void ArenaLayoutBuilder::MakeGrassTile(Engine::GameObject& parent, const glm::vec3& position, int index) {
    DestructibleData tile;
    tile.At.Position = position;
    tile.Type = static_cast<int>(DestructibleType::Grass);
    tile.IsProjectileObstacle = false;
    MakeDestructible(parent, tile, index);
}

std::shared_ptr<Engine::Nav::NavMesh> ArenaLayoutBuilder::BakeNavMesh(const ArenaLayoutData& layout, int threads) {
    Engine::Nav::NavBuildInput input;
    for (const auto& s : layout.Surfaces) {
        Engine::Nav::NavBox box;
        // The slab reaches from y = -1 to 0, so its top lies at ground height 0. A surface from
        // MinX -10 to MaxX 30 gets centre 10 and half extent 20.
        box.centre = {(s.MinX + s.MaxX) * 0.5f, -0.5f, (s.MinZ + s.MaxZ) * 0.5f};
        box.halfExtents = {(s.MaxX - s.MinX) * 0.5f, 0.5f, (s.MaxZ - s.MinZ) * 0.5f};
        input.AddFloorBox(box, s.Area);
    }
    // Only Solid colliders become obstacles; destructibles are not part of the bake, and doors
    // come in as regions instead. The size is halved because the shape is built from half extents.
    for (const auto& c : layout.Colliders)
        if (c.Layer == ArenaLayers::Solid)
            input.AddObstacle(Engine::Physics::Shape::Box(c.Size * 0.5f), c.Position, glm::radians(c.Yaw));
    // One region per door, in door id order (loose doors, then room by room).
    int region = 0;
    auto addDoor = [&](const DoorData& door) {
        Engine::Nav::NavBox box;
        box.centre = {door.At.Position.x, 0.0f, door.At.Position.z};
        // Padded by half a unit on each side: a door of 4 by 1 gives half extents of 2.5 and 1, so
        // the region reaches past the collider.
        box.halfExtents = {door.Size.x * 0.5f + 0.5f, 1.0f, door.Size.z * 0.5f + 0.5f};
        box.yaw = glm::radians(door.At.Yaw);
        input.AddRegion(box, region++);
    };
    // This order is a contract with Build, which numbers its doors the same way: with two loose
    // doors, the first door of the first room that has one is region 2 and Door2.
    for (const auto& door : layout.Doors) addDoor(door);
    for (const auto& room : layout.Rooms)
        for (const auto& door : room.Doors) {
            // Room doors are placed relative to their room, so the room's position is added for
            // the bake; working on a copy leaves the layout untouched.
            DoorData world = door;
            world.At.Position += room.At.Position;
            addDoor(world);
        }
    Engine::Nav::NavBuildSettings settings;
    settings.threads = threads;
    auto mesh = std::make_shared<Engine::Nav::NavMesh>();
    const auto status = mesh->Bake(input, settings);
    // A failed bake is logged and the mesh still returned, so a non-null result alone does not
    // prove success.
    if (status != Engine::Nav::NavStatus::Ok)
        Engine::Log::Error("Arena layout " + layout.Name + ": the navigation bake failed: " + mesh->LastError());
    return mesh;
}

// A pattern names the sides where floor continues. The second entry has nothing on the top side,
// so it is a straight edge; the third joins only to the right and bottom, an outer corner; the
// fourth lacks just TopLeft, an inner corner.
Generated::DezudBlockTemplate ArenaLayoutBuilder::RoomBrush() {
    Generated::DezudBlockTemplate brush;
    brush.kind = Generated::DezudBlockTemplate::Kind::Dynamic;
    brush.connectWithOtherTilesets = true;
    using C = Connectivity;
    // Floor pieces for the neighbour patterns a room shows: inner, straight edge, outer and inner
    // corner, end and lone tile.
    brush.viewSet = {{C::AllButSelf, 3},
                     {C::Right | C::Left | C::Bottom | C::BottomLeft | C::BottomRight, 2},
                     {C::Right | C::Bottom | C::BottomRight, 2},
                     {C::Top | C::Right | C::Left | C::Bottom | C::TopRight | C::BottomRight | C::BottomLeft, 1},
                     {C::Bottom, 1},
                     {C::None, 1}};
    return brush;
}

// Corridor tiles get no view set here, but a random turn of up to 360 degrees about the vertical
// axis.
Generated::DezudBlockTemplate ArenaLayoutBuilder::CorridorBrush() {
    Generated::DezudBlockTemplate brush;
    brush.kind = Generated::DezudBlockTemplate::Kind::Static;
    brush.connectWithOtherTilesets = true;
    brush.randomizeRotation = true;
    brush.maxEuler = {0.0f, 360.0f, 0.0f};
    return brush;
}

Arena& ArenaLayoutBuilder::Build(const ArenaLayoutData& layout, Engine::GameObject& root) {
    root.SetName(layout.Name);
    // Only tests the field; its value is not passed on, since the generated arena grows from its
    // own fixed seed.
    if (layout.GeneratedSeed) return BuildGenerated(layout, root);
    auto* arena = root.AddComponent<Arena>();
    arena->ID = layout.ID;
    arena->AmbientLightColor = layout.AmbientLightColor;
    arena->_lockCameraOnXAxis = layout.LockCameraOnXAxis;
    arena->_lockCameraOnZAxis = layout.LockCameraOnZAxis;
    if (layout.CameraTransition) layout.CameraTransition->ApplyTo(*root.AddComponent<ArenaCameraTransitionData>());

    Engine::GameObject* colliders = Child(root, "Colliders");
    for (const auto& c : layout.Colliders) {
        Engine::GameObject* object = Child(*colliders, "Collider", Placement{c.Position, c.Yaw});
        Box(*object, c.Layer, c.Size);
    }
    Engine::GameObject* destructibles = Child(root, "Destructibles");
    for (size_t i = 0; i < layout.Destructibles.size(); ++i)
        MakeDestructible(*destructibles, layout.Destructibles[i], static_cast<int>(i));
    arena->_grassContainer = Child(root, "Grass");
    // The index restarts at 0, so a grass tile and a destructible can share a name; the container
    // tells them apart.
    for (size_t i = 0; i < layout.Grass.size(); ++i)
        MakeGrassTile(*arena->_grassContainer, layout.Grass[i].Position, static_cast<int>(i));
    // Some containers are made only when their list has entries, so this function can leave the
    // arena's pointer to them unset; others, such as the pickup container, are made even when
    // empty. Code that reads them has to allow for both.
    if (!layout.PlayerSpawnPoints.empty()) {
        arena->_playerSpawnPointsContainer = Child(root, "PlayerSpawnPoints");
        Markers<PlayerSpawnPoint>(arena->_playerSpawnPointsContainer, layout.PlayerSpawnPoints, "PlayerSpawnPoint",
                                  [](auto&, const SpawnData&) {});
    }
    if (!layout.TeamPlayerSpawnPoints.empty()) {
        arena->_teamPlayerSpawnPointsContainer = Child(root, "TeamPlayerSpawnPoints");
        Markers<TeamPlayerSpawnPoint>(arena->_teamPlayerSpawnPointsContainer, layout.TeamPlayerSpawnPoints,
                                      "TeamPlayerSpawnPoint", [](auto& p, const SpawnData& s) { p._teamId = s.TeamId; });
    }
    arena->_pickupSpawnPointsContainer = Child(root, "PickupSpawnPoints");
    Markers<PickupSpawnPoint>(arena->_pickupSpawnPointsContainer, layout.PickupSpawnPoints, "PickupSpawnPoint",
                              [](auto& p, const SpawnData& s) {
                                  // Layout types are cast without a range check, so the data must
                                  // use the enum's own values.
                                  p._type = static_cast<Data::PickupType>(s.Type);
                                  p._typeInTournament = static_cast<Data::PickupType>(s.TypeInTournament);
                              });
    arena->_crateSpawnPointsContainer = Child(root, "CrateSpawnPoints");
    Markers<ArenaCrateSpawnPoint>(arena->_crateSpawnPointsContainer, layout.CrateSpawnPoints, "CrateSpawnPoint",
                                  [](auto& p, const SpawnData& s) { p._type = static_cast<Data::ArenaCrateType>(s.Type); });
    if (!layout.NonePlayerEntitySpawnPoints.empty()) {
        arena->_nonePlayerEntitiesSpawnPointsContainer = Child(root, "NonePlayerEntitySpawnPoints");
        Markers<NonePlayerEntitySpawnPoint>(arena->_nonePlayerEntitiesSpawnPointsContainer,
                                            layout.NonePlayerEntitySpawnPoints, "NonePlayerEntitySpawnPoint",
                                            [](auto& p, const SpawnData& s) {
                                                p._type = static_cast<Data::NonePlayerArenaEntityType>(s.Type);
                                            });
    }
    arena->_npcSpawnPointsContainer = Child(root, "NPCSpawnPoints");
    Markers<NPCSpawnPoint>(arena->_npcSpawnPointsContainer, layout.NpcSpawnPoints, "NPCSpawnPoint",
                           [](auto& p, const SpawnData& s) {
                               p._type = static_cast<NPCSpawnPoint::SpawnPointNPCType>(s.Type);
                               p._keys = s.Keys;
                           });
    if (!layout.TerritoryControllerSpawnPoints.empty()) {
        arena->_territoryControllerSpawnPointsContainer = Child(root, "TerritoryControllerSpawnPoints");
        Markers<TerritoryControllerSpawnPoint>(arena->_territoryControllerSpawnPointsContainer,
                                               layout.TerritoryControllerSpawnPoints, "TerritoryControllerSpawnPoint",
                                               [](auto& p, const SpawnData& s) { p._initialTeamId = s.InitialTeamId; });
    }
    Engine::GameObject* currencyDoors = Child(root, "CurrencySpawnDoors");
    for (const auto& at : layout.CurrencySpawnDoors)
        arena->_currencySpawnDoors.push_back(Child(*currencyDoors, "CurrencySpawnDoor", at)->AddComponent<ArenaCurrencySpawnDoor>());
    arena->_teamBaseDropAreaContainer = Child(root, "TeamBaseDropAreas");
    for (const auto& b : layout.TeamBaseDropAreas) {
        Engine::GameObject* areaObject = Child(*arena->_teamBaseDropAreaContainer, "TeamBaseDropArea", b.At);
        // What the enemy's shots hit (knocking coins out of the base): as wide as the area, on
        // the non-player entities' layer, so shots stop on it and players still walk in.
        auto* body = areaObject->AddComponent<Engine::Physics::CapsuleCollider>();
        body->SetLayer(ArenaLayers::NonePlayerEntities);
        body->SetRadius(b.HitRadius);
        // Keeps the height at no less than the diameter: a hit radius of 0.5 gives 2, and a radius
        // of 3 gives 6.
        body->SetHeight(std::max(2.0f, 2.0f * b.HitRadius));
        body->SetStatic(true);
        auto* area = areaObject->AddComponent<TeamBaseDropArea>();
        area->_teamId = b.TeamId;
        area->_hitRadius = b.HitRadius;
    }
    arena->_teamBaseStructuresContainer = Child(root, "TeamBaseStructures");
    for (const auto& b : layout.TeamBaseStructures) {
        auto* object = Child(*arena->_teamBaseStructuresContainer, "TeamBaseStructure", b.At);
        // A square around the hit circle: a radius of 1.5 gives 3 by 3, 2 high.
        Box(*object, ArenaLayers::Default, {b.HitRadius * 2.0f, 2.0f, b.HitRadius * 2.0f});
        auto* structure = object->AddComponent<TeamBaseStructure>();
        structure->_teamId = b.TeamId;
        structure->_teamStructureId = b.TeamStructureId;
        structure->_hitRadius = b.HitRadius;
    }
    arena->_teleportersContainer = Child(root, "Teleporters");
    for (const auto& t : layout.Teleporters) {
        auto* object = Child(*arena->_teleportersContainer, "PlayerTeleporter", t.At);
        auto* destination = Child(*object, "Destination");
        // Set in world space, after parenting, because the destination is a child of the pad and a
        // local position would be offset by the pad's own placement. The pad keeps a pointer to
        // this child's transform, so the child has to live as long as the pad uses it.
        destination->GetTransform().SetPosition(t.Destination);
        auto* pad = object->AddComponent<PlayerTeleporter>();
        pad->_destination = &destination->GetTransform();
        pad->_destinationDeviation = t.DestinationDeviation;
        pad->_enabledAccordingToRuvansCountInArea = t.EnabledAccordingToRuvansCountInArea;
        pad->_maxRuvansCountInAreaToEnable = t.MaxRuvansCountInAreaToEnable;
    }
    if (!layout.SurfaceConnections.empty()) {
        arena->_surfacesTeleporterConnectionsContainer = Child(root, "SurfaceConnections");
        for (const auto& c : layout.SurfaceConnections) {
            auto* object = Child(*arena->_surfacesTeleporterConnectionsContainer, "SurfaceConnection", c.At);
            auto* target = Child(*object, "Target");
            // World space again, for the same reason as the teleporter's destination.
            target->GetTransform().SetPosition(c.Target);
            auto* connection = object->AddComponent<ArenaSurfacesTeleportConnection>();
            connection->_teleportationTarget = &target->GetTransform();
            connection->_teleportationTargetDeviation = c.TargetDeviation;
        }
    }
    arena->_arenaDoorsContainer = Child(root, "Doors");
    int doorIndex = 0;
    for (const auto& d : layout.Doors) MakeDoor(*arena->_arenaDoorsContainer, d, doorIndex++);
    arena->_arenaRoomsContainer = Child(root, "Rooms");
    for (size_t r = 0; r < layout.Rooms.size(); ++r) {
        const auto& data = layout.Rooms[r];
        auto* object = Child(*arena->_arenaRoomsContainer, "Room" + std::to_string(r), data.At);
        auto* crates = Child(*object, "CrateSpawnPoints");
        auto* pickups = Child(*object, "PickupSpawnPoints");
        auto* doors = Child(*object, "Doors");
        // Off before the room component is added, so that it wakes at the end with its containers,
        // fog, markers and doors in place.
        object->SetActive(false);
        auto* room = object->AddComponent<ArenaRoom>();
        room->_crateSpawnPointContainer = crates;
        room->_pickupSpawnPointContainer = pickups;
        MakeRoomFog(*object, *room);
        // Captures the room pointer by value; crates in a room get a link back to it, while those
        // placed directly under the arena are given none.
        Markers<ArenaCrateSpawnPoint>(crates, data.CrateSpawnPoints, "CrateSpawnPoint", [room](auto& p, const SpawnData& s) {
            p._type = static_cast<Data::ArenaCrateType>(s.Type);
            p._containingRoom = room;
        });
        Markers<PickupSpawnPoint>(pickups, data.PickupSpawnPoints, "PickupSpawnPoint", [](auto& p, const SpawnData& s) {
            p._type = static_cast<Data::PickupType>(s.Type);
            p._typeInTournament = static_cast<Data::PickupType>(s.TypeInTournament);
        });
        for (const auto& d : data.Doors) room->_serializedDoors.push_back(MakeDoor(*doors, d, doorIndex++));
        object->SetActive(true);
    }
    // Does not depend on the objects made above; with the setting off, _navMeshData is not
    // touched.
    if (Settings.BakeNavMesh) arena->_navMeshData = BakeNavMesh(layout, Settings.NavBakeThreads);
    return *arena;
}

Arena& ArenaLayoutBuilder::BuildGenerated(const ArenaLayoutData& layout, Engine::GameObject& root) {
    const bool wasActive = root.ActiveSelf();
    // Held inactive because adding the arena component to an active root would run OnCreated
    // before the box and generator are set, and that only logs an error and grows nothing.
    root.SetActive(false);
    auto* boxObject = Child(root, "DezudBox");
    auto* box = boxObject->AddComponent<Generated::DezudBox>();
    auto* generator = Child(root, "RoomGenerator")->AddComponent<Generated::RoomGenerator>();
    Generated::RoomGeneratorConfig config;
    const auto& g = layout.Generator;
    config.RoomCount = g.RoomCount;
    // The layout's z becomes the grid's y, and fractions are cut off: 7.9 gives 7.
    config.MinRoomSize = {int(g.MinRoomSize.x), int(g.MinRoomSize.z)};
    config.MaxRoomSize = {int(g.MaxRoomSize.x), int(g.MaxRoomSize.z)};
    config.MaxRoomBevel = g.MaxRoomBevel;
    config.CorridorThickness = g.CorridorThickness;
    config.RoomSpacing = g.RoomSpacing;
    config.AlignedCorridorChance = g.AlignedCorridorChance;
    config.LinearRooms = g.LinearRooms;
    // Fields not copied above, such as the neighbour directions and the size curve, keep their
    // defaults.
    generator->SetConfig(config);
    // The generator's _generate stays false, so its own Update does not grow a second time; the
    // arena calls GenerateRooms itself.
    generator->_dezudBox = box;
    generator->_roomBrush = RoomBrush();
    generator->_corridorBrush = CorridorBrush();
    auto* arena = root.AddComponent<InMatch::Arenas::RerezOreviviroRadez>();
    arena->ID = layout.ID;
    arena->AmbientLightColor = layout.AmbientLightColor;
    if (layout.CameraTransition) layout.CameraTransition->ApplyTo(*root.AddComponent<ArenaCameraTransitionData>());
    arena->_dezudBox = box;
    arena->_roomGenerator = generator;
    // Given up front, so that the arena does not create containers of its own.
    arena->_playerSpawnPointsContainer = Child(root, "PlayerSpawnPoints");
    arena->_crateSpawnPointsContainer = Child(root, "CrateSpawnPoints");
    arena->_grassContainer = Child(root, "Grass");
    arena->_pickupSpawnPointsContainer = Child(root, "PickupSpawnPoints");
    // A root that was inactive stays so, and the arena grows once it is switched on. Walls,
    // navigation mesh and grass follow in a later Update, so the returned arena does not have them
    // yet.
    root.SetActive(wasActive);  // the creation hook grows the arena
    return *arena;
}

}  // namespace Ruvo::Match::Layout
