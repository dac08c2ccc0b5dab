/*
 * Turns a layout's JSON into an ArenaLayoutData value and counts what is spread over its rooms.
 * Load fetches the document by name and hands it to FromJson, which fills one local layout field
 * by field, using small readers for positions, spawns, doors and bases, and a list reader that
 * applies them to each item. Optional keys fall back to defaults, while required ones throw. A
 * failure while parsing leaves FromJson as one error type carrying the layout's name, so a caller
 * gets a whole layout or an exception.
 */
#include "match/arena/layout/ArenaLayoutData.h"

#include <stdexcept>

#include "engine/content/Resources.h"

namespace Ruvo::Match::Layout {

namespace {
using nlohmann::json;

// Accepts a full position or a floor position whose height becomes 0: [4, 7] gives (4, 0, 7).
// Sizes pass through here too, so a size of two numbers has height 0.
glm::vec3 Vec3(const json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 2)) throw std::invalid_argument("a position is [x, y, z] or [x, z]");
    if (j.size() == 2) return {j[0].get<float>(), 0.0f, j[1].get<float>()};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The fallback covers only an absent key; a key that is present with null or the wrong type
// throws. T is deduced from the fallback, so write 0.0f rather than 0 for a float field, or
// fractions are cut off.
template <class T>
T Get(const json& j, const char* key, T fallback) {
    auto it = j.find(key);
    return it == j.end() ? fallback : it->get<T>();
}

Placement ReadPlacement(const json& j) {
    Placement p;
    p.Position = Vec3(j.at("position"));
    p.Yaw = Get(j, "yaw", 0.0f);
    return p;
}

// The fallbacks in these readers repeat the default member values in the header, so change both
// together.
SpawnData ReadSpawn(const json& j) {
    SpawnData s;
    s.At = ReadPlacement(j);
    s.TeamId = Get(j, "teamId", 0);
    s.Type = Get(j, "type", 0);
    // Type has to be read first because it is the fallback here: a spawn with type 3 and no
    // typeInTournament gets 3 for both.
    s.TypeInTournament = Get(j, "typeInTournament", s.Type);
    s.Keys = Get(j, "keys", 0);
    s.InitialTeamId = Get(j, "initialTeamId", -1);
    return s;
}

DoorData ReadDoor(const json& j) {
    DoorData d;
    d.At = ReadPlacement(j);
    // Without a size the door keeps the struct's default of 2 x 2 x 0.5.
    if (j.contains("size")) d.Size = Vec3(j.at("size"));
    d.LockedOnStart = Get(j, "locked", false);
    return d;
}

// A missing key means an empty list, and items keep their order in the file. One bad item throws
// and discards the whole list.
template <class T, class F>
std::vector<T> ReadList(const json& j, const char* key, F read) {
    std::vector<T> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    // Iterating a JSON object would visit its values, and a lone number would count as one item,
    // so anything but an array is refused before the loop.
    if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
    for (const auto& item : *it) out.push_back(read(item));
    return out;
}

BaseData ReadBase(const json& j) {
    BaseData b;
    b.At = ReadPlacement(j);
    b.TeamId = Get(j, "teamId", 0);
    b.TeamStructureId = Get(j, "teamStructureId", 0);
    b.HitRadius = Get(j, "hitRadius", 1.0f);
    return b;
}
}  // namespace

ArenaLayoutData ArenaLayoutData::FromJson(const std::string& name, const json& j) {
    try {
        if (!j.is_object()) throw std::invalid_argument("the layout is not an object");
        ArenaLayoutData d;
        d.Name = name;
        d.ID = Get<std::string>(j, "ID", "");
        if (j.contains("ambientLightColor")) {
            const auto& c = j.at("ambientLightColor");
            // Needs at least four numbers, since at() throws on a shorter array.
            d.AmbientLightColor = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()};
        }
        d.LockCameraOnXAxis = Get(j, "lockCameraOnXAxis", false);
        d.LockCameraOnZAxis = Get(j, "lockCameraOnZAxis", false);
        if (j.contains("cameraTransition")) d.CameraTransition = CameraTransitionLayout::FromJson(j.at("cameraTransition"));
        // Presence is what marks a layout as generated, so a seed of 0 still counts as a seed.
        if (j.contains("generatedSeed")) d.GeneratedSeed = j.at("generatedSeed").get<int>();
        if (j.contains("generator")) {
            const auto& g = j.at("generator");
            // Each fallback is the member's current value, so the defaults live only in
            // GeneratorData: {"roomCount": 8} changes the count and keeps every other setting.
            d.Generator.RoomCount = Get(g, "roomCount", d.Generator.RoomCount);
            if (g.contains("minRoomSize")) d.Generator.MinRoomSize = Vec3(g.at("minRoomSize"));
            if (g.contains("maxRoomSize")) d.Generator.MaxRoomSize = Vec3(g.at("maxRoomSize"));
            d.Generator.MaxRoomBevel = Get(g, "maxRoomBevel", d.Generator.MaxRoomBevel);
            d.Generator.CorridorThickness = Get(g, "corridorThickness", d.Generator.CorridorThickness);
            d.Generator.RoomSpacing = Get(g, "roomSpacing", d.Generator.RoomSpacing);
            d.Generator.AlignedCorridorChance = Get(g, "alignedCorridorChance", d.Generator.AlignedCorridorChance);
            d.Generator.LinearRooms = Get(g, "linearRooms", d.Generator.LinearRooms);
        }
        d.Surfaces = ReadList<SurfaceData>(j, "surfaces", [](const json& s) {
            // The corners are [x, z] pairs, and the values must follow the member order of
            // SurfaceData: min [0, -5] and max [10, 5] give MinX 0, MinZ -5, MaxX 10, MaxZ 5.
            return SurfaceData{s.at("area").get<int>(), s.at("min").at(0).get<float>(), s.at("min").at(1).get<float>(),
                               s.at("max").at(0).get<float>(), s.at("max").at(1).get<float>()};
        });
        d.Colliders = ReadList<ColliderData>(j, "colliders", [](const json& c) {
            ColliderData out;
            out.Layer = Get(c, "layer", ArenaLayers::Solid);
            // Position and size have no fallback; a collider lacking either one fails the whole
            // layout.
            out.Position = Vec3(c.at("position"));
            out.Size = Vec3(c.at("size"));
            out.Yaw = Get(c, "yaw", 0.0f);
            return out;
        });
        d.Destructibles = ReadList<DestructibleData>(j, "destructibles", [](const json& x) {
            DestructibleData out;
            out.At = ReadPlacement(x);
            out.Type = Get(x, "type", 0);
            out.MaxHp = Get(x, "maxHp", 1);
            out.TakesRegularDamage = Get(x, "takesRegularDamage", false);
            out.IsProjectileObstacle = Get(x, "isProjectileObstacle", true);
            out.IsProjectileBouncer = Get(x, "isProjectileBouncer", false);
            out.EffectType = Get(x, "effectType", 0);
            out.HpStates = Get(x, "hpStates", std::vector<int>{});
            return out;
        });
        d.Grass = ReadList<Placement>(j, "grass", ReadPlacement);
        d.PlayerSpawnPoints = ReadList<SpawnData>(j, "playerSpawnPoints", ReadSpawn);
        d.TeamPlayerSpawnPoints = ReadList<SpawnData>(j, "teamPlayerSpawnPoints", ReadSpawn);
        d.PickupSpawnPoints = ReadList<SpawnData>(j, "pickupSpawnPoints", ReadSpawn);
        d.CrateSpawnPoints = ReadList<SpawnData>(j, "crateSpawnPoints", ReadSpawn);
        d.NonePlayerEntitySpawnPoints = ReadList<SpawnData>(j, "nonePlayerEntitySpawnPoints", ReadSpawn);
        d.NpcSpawnPoints = ReadList<SpawnData>(j, "npcSpawnPoints", ReadSpawn);
        d.TerritoryControllerSpawnPoints = ReadList<SpawnData>(j, "territoryControllerSpawnPoints", ReadSpawn);
        d.CurrencySpawnDoors = ReadList<Placement>(j, "currencySpawnDoors", ReadPlacement);
        d.TeamBaseDropAreas = ReadList<BaseData>(j, "teamBaseDropAreas", ReadBase);
        d.TeamBaseStructures = ReadList<BaseData>(j, "teamBaseStructures", ReadBase);
        d.Teleporters = ReadList<TeleporterData>(j, "teleporters", [](const json& t) {
            TeleporterData out;
            out.At = ReadPlacement(t);
            out.Destination = Vec3(t.at("destination"));
            out.DestinationDeviation = Get(t, "destinationDeviation", 0.0f);
            out.EnabledAccordingToRuvansCountInArea = Get(t, "enabledAccordingToRuvansCountInArea", false);
            out.MaxRuvansCountInAreaToEnable = Get(t, "maxRuvansCountInAreaToEnable", 1);
            return out;
        });
        d.SurfaceConnections = ReadList<ConnectionData>(j, "surfaceConnections", [](const json& c) {
            ConnectionData out;
            out.At = ReadPlacement(c);
            out.Target = Vec3(c.at("target"));
            out.TargetDeviation = Get(c, "targetDeviation", 4.0f);
            return out;
        });
        d.Doors = ReadList<DoorData>(j, "doors", ReadDoor);
        // Lists inside a room follow the same rules as the top-level ones but stay with the room;
        // they are not copied into the layout's own lists.
        d.Rooms = ReadList<RoomData>(j, "rooms", [](const json& r) {
            RoomData out;
            out.At = ReadPlacement(r);
            out.CrateSpawnPoints = ReadList<SpawnData>(r, "crateSpawnPoints", ReadSpawn);
            out.PickupSpawnPoints = ReadList<SpawnData>(r, "pickupSpawnPoints", ReadSpawn);
            out.Doors = ReadList<DoorData>(r, "doors", ReadDoor);
            return out;
        });
        return d;
    } catch (const std::exception& e) {
        // Catches the JSON library's exceptions as well as those thrown above, for example
        // "surfaces is not a list", and keeps their text after the layout's name.
        throw std::runtime_error("Arena layout " + name + " does not parse: " + e.what());
    }
}

ArenaLayoutData ArenaLayoutData::Load(const std::string& name) {
    auto json = Engine::Resources::Load("Arenas/" + name);
    if (!json) throw std::runtime_error("Arena layout Arenas/" + name + ".json is missing or is not valid JSON");
    // Parse errors pass through unchanged because they already name the layout.
    return FromJson(name, *json);
}

// Adds the doors placed directly in the layout to those held by rooms: 2 direct doors and rooms
// with 1 and 3 give 6. Doors.size() alone would give 2.
size_t ArenaLayoutData::DoorCount() const {
    size_t n = Doors.size();
    for (const auto& room : Rooms) n += room.Doors.size();
    return n;
}

// Sums in the same way as DoorCount, so a layout whose crates all sit in rooms still reports them.
size_t ArenaLayoutData::CrateSpawnPointCount() const {
    size_t n = CrateSpawnPoints.size();
    for (const auto& room : Rooms) n += room.CrateSpawnPoints.size();
    return n;
}

}  // namespace Ruvo::Match::Layout
