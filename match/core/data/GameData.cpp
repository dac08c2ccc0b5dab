/*
 * Fills the store of static game data and answers lookups by id, index or type. Awake reads the
 * resource folders and then publishes the instance. Characters arrive later through AddRuvanData,
 * which has to come before the attack data and the client assets of a character, because those
 * calls search the existing list and create no entry. The index map and the pickup and crate
 * caches hold positions in their vectors, so they depend on the entries keeping their places.
 */
#include "match/core/data/GameData.h"

#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/WeaponDataLoader.h"

namespace Ruvo::Data {

namespace {

// Reads every asset of a resource folder; a file that does not fit the record is logged and
// skipped, so one bad file does not hide the others.
template <class T>
std::vector<T> LoadFolder(const std::string& folder) {
    std::vector<T> out;
    for (const auto& resource : Engine::Resources::LoadAll(folder)) {
        try {
            // A fresh value for each file keeps fields of one asset from leaking into the next,
            // and a half-read one is dropped when parsing throws.
            T value;
            Harlo::Quindle::Utils::JsonRecord::FromJson(resource.data, value, Harlo::Quindle::Utils::JsonMode::Http);
            out.push_back(std::move(value));
        } catch (const std::exception& e) {
            Engine::Log::Error("GameData: skipping " + folder + "/" + resource.path + ": " + e.what());
        }
    }
    return out;
}

}  // namespace

void GameData::Awake() {
    // A duplicate leaves before loading anything, so the first store's data and the instance
    // handle stay untouched.
    if (Instance()) {
        Engine::Log::Info("GameData instance already existst. destroying duplicate...");
        Engine::Destroy(&GetGameObject());
        return;
    }
    LoadResources();
    // Published after loading, so code that reaches the store through Instance() finds the folders
    // already read.
    _instance = Engine::Handle<GameData>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

void GameData::LoadResources() {
    Engine::Log::Info("Loading Pickups Data resources...");
    _pickupsData = LoadFolder<Match::Data::PickupData>(_pickupResourcePath);
    Engine::Log::Info("Loading Arena Crates Data resources...");
    _arenaCratesData = LoadFolder<Match::Data::ArenaCrateData>(_arenaCrateResourcePath);
    // With no such asset the effect data keeps its member defaults, for example a hit flash of
    // 0.6.
    if (auto effects = Engine::Resources::Load(_inGameEffectDataPath)) {
        try {
            Harlo::Quindle::Utils::JsonRecord::FromJson(*effects, _ruvanEffectData, Harlo::Quindle::Utils::JsonMode::Http);
        } catch (const std::exception& e) {
            Engine::Log::Error("GameData: skipping " + _inGameEffectDataPath + ": " + e.what());
            // Parsing writes straight into the member, so a failure halfway could leave some
            // fields set; starting again from defaults avoids the mixture.
            _ruvanEffectData = InGameEffectData{};
        }
    }
    Engine::Log::Info("Loading None Player Arena Entity data...");
    for (auto& entity : LoadFolder<Match::Data::NonePlayerArenaEntityData>(_nontPlayerArenaEntitiesDataPath)) {
        // Copied first because the entity is moved into the map call, and the type is still needed
        // for the message when the insertion is refused.
        const auto type = entity.Type;
        // Each type is expected once; a repeated one is reported and the first kept.
        if (!_nonePlayerArenaEntityData.emplace(type, std::move(entity)).second)
            Engine::Log::Error("GameData: duplicate non-player arena entity type " +
                               std::to_string(static_cast<int>(type)));
    }
}

// The new list shares ownership of the same character objects, so changes made through it show in
// the store too.
std::vector<std::shared_ptr<RuvanData>> GameData::PlayerRuvans() const {
    std::vector<std::shared_ptr<RuvanData>> out;
    for (const auto& r : _ruvansData)
        if (!r->IsNPC()) out.push_back(r);
    return out;
}

std::shared_ptr<RuvanData> GameData::GetRuvanById(const std::string& ruvanId) const {
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == ruvanId) return r;
    Engine::Log::Error("Ruvan " + ruvanId + " doesn't exist");
    return nullptr;
}

// Goes from the character's index to its list position and then to the entry. If the third
// character added has index 7, the map holds 7 -> 2 and the result is _ruvansData[2].
std::shared_ptr<RuvanData> GameData::GetRuvanByIndex(int index) const {
    auto it = _ruvanDataListIndexByRuvanIndex.find(index);
    if (it == _ruvanDataListIndexByRuvanIndex.end())
        throw std::out_of_range("No ruvan with index " + std::to_string(index));
    return _ruvansData.at(static_cast<size_t>(it->second));
}

// The result is the character's own index, the key GetRuvanByIndex takes, not its position in the
// list. An empty id throws, while an unknown one is logged and gives -1.
int GameData::GetRuvanIndexById(const std::string& ruvanId) const {
    if (ruvanId.empty()) throw std::invalid_argument("GetRuvanIndexByName: Null ruvan name was given!");
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == ruvanId) return r->ObsoleteIndex();
    Engine::Log::Error("Ruvan " + ruvanId + " doesn't exist");
    return -1;
}

// False covers two cases: a known character whose visual assets are not loaded yet, and an unknown
// id, which is also logged.
bool GameData::IsRuvanLoaded(const std::string& ruvanId) const {
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == ruvanId) return r->IsClientVisualAssetsLoaded();
    Engine::Log::Error("Invalid ruvan id: " + ruvanId);
    return false;
}

MatchTypeData* GameData::FindMatchType(const std::string& id) const {
    for (MatchTypeData* m : _activeMatchTypesData)
        if (m->ID() == id) return m;
    return nullptr;
}

MatchTypeData* GameData::GetMatchTypeByID(const std::string& id) const {
    // Tested before the alias below, since front() on an empty vector is undefined.
    if (_activeMatchTypesData.empty()) {
        Engine::Log::Error("Match types list is empty in match type " + id);
        return nullptr;
    }
    // The alias stands for whichever match type was registered first, so registration order
    // decides what "default" means.
    if (id == DEFAULT_MATCH_TYPE_ID) return _activeMatchTypesData.front();
    if (MatchTypeData* m = FindMatchType(id)) return m;
    Engine::Log::Error("Match type " + id + " not found in Match Types Data");
    return nullptr;
}

// Goes through GetMatchTypeByID, so "default" exists as soon as one type is registered, and a miss
// writes an error to the log. FindMatchType is the quiet test.
bool GameData::MatchTypeExists(const std::string& id) const { return GetMatchTypeByID(id) != nullptr; }

const RuvoBoxData* GameData::GetBoxByType(RuvoBoxSource source, RuvoBoxSizeType /*size*/) const {
    if (_ruvoBoxesData.empty()) {
        Engine::Log::Error(std::string("Box types list is empty in Ruvo Box type ") + RuvoBoxSourceName(source));
        return nullptr;
    }
    // An Unknown source is served with the Shop box; the size plays no part in the choice. The
    // pointer returned leads into _ruvoBoxesData and holds only while that vector is not changed.
    const RuvoBoxSource lookedUp = source == RuvoBoxSource::Unknown ? RuvoBoxSource::Shop : source;
    for (const auto& box : _ruvoBoxesData)
        if (box.RuvoBoxType() == lookedUp) return &box;
    Engine::Log::Error(std::string("Box type ") + RuvoBoxSourceName(lookedUp) + " not found in Ruvo Box type Data");
    return nullptr;
}

// The first request for a type scans the list and remembers the position; later ones go straight
// to it. When several pickups share a type the first wins. A miss is not remembered, so it scans
// again next time, and it returns null without a log line.
const Match::Data::PickupData* GameData::GetPickupData(Match::Data::PickupType type) {
    if (auto it = _cachedPickupDataByType.find(type); it != _cachedPickupDataByType.end())
        return &_pickupsData[it->second];
    for (size_t i = 0; i < _pickupsData.size(); ++i)
        if (_pickupsData[i].Type == type) {
            _cachedPickupDataByType[type] = i;
            return &_pickupsData[i];
        }
    return nullptr;
}

// Works like GetPickupData: first match wins, its position is cached, and an absent type gives
// null silently.
const Match::Data::ArenaCrateData* GameData::GetArenaCrateData(Match::Data::ArenaCrateType type) {
    if (auto it = _cachedArenaCrateDataByType.find(type); it != _cachedArenaCrateDataByType.end())
        return &_arenaCratesData[it->second];
    for (size_t i = 0; i < _arenaCratesData.size(); ++i)
        if (_arenaCratesData[i].Type() == type) {
            _cachedArenaCrateDataByType[type] = i;
            return &_arenaCratesData[i];
        }
    return nullptr;
}

// The first record for an id stays; a later one with the same id changes nothing, not even the
// highest speed.
void GameData::AddRuvanData(const BackendRuvanData& data, bool isNpc) {
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == data.ruvan_id) {
            Engine::Log::Info("Backend ruvan data already set for " + data.ruvan_id);
            return;
        }
    auto ruvan = std::make_shared<RuvanData>();
    ruvan->ApplyBackendRuvanData(data, isNpc);
    _ruvansData.push_back(ruvan);
    // Starts from 0 and counts non-player characters too: speeds 3, 5 and 4 leave it at 5.
    _highestRuvanSpeed = std::max(_highestRuvanSpeed, ruvan->MoveSpeed());
    // Taken after the append, so the first character gets position 0. A character whose index is
    // refused below remains in the list and can still be found by id.
    const int position = static_cast<int>(_ruvansData.size()) - 1;
    // Indices are unique across both tables; a repeated one would make an index name two
    // characters, so the first keeps it and the repeat is reported.
    if (!_ruvanDataListIndexByRuvanIndex.emplace(data.obsolete_index, position).second)
        Engine::Log::Error("Ruvan " + data.ruvan_id + " repeats the index " + std::to_string(data.obsolete_index) +
                           " of another ruvan");
}

// Reaches the characters present at the time of the call; one added afterwards needs another call.
void GameData::AddAttacksDataToRuvans() {
    for (const auto& r : _ruvansData) r->ApplyBackendAttacksData();
}

void GameData::AddRuvanClientAssets(const std::string& id, std::string fullBodyPortrait, std::string fullModelPreview,
                                    std::string avatarImage, std::string iconImage, std::string characterModel,
                                    std::string menuPreviewModel) {
    Engine::Log::Info("Adding ruvan " + id + " client assets");
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == id) {
            // The strings were taken by value and are moved on, which is fine inside the loop
            // because the function returns right after the first match.
            r->ApplyRuvanClientAssets(std::move(fullBodyPortrait), std::move(fullModelPreview), std::move(avatarImage),
                                      std::move(iconImage), std::move(characterModel), std::move(menuPreviewModel));
            return;
        }
    Engine::Log::Error("Ruvan data for " + id + " does not exist");
}

// Matches by the weapon's character id. Unlike AddRuvanClientAssets, it leaves without a log line
// when no such character is in the list.
void GameData::SetWeaponData(const WeaponDataLoader& data) {
    for (const auto& r : _ruvansData)
        if (r->RuvanId() == data.RuvanId()) {
            Engine::Log::Info("Adding ruvan " + data.RuvanId() + " weapon client assets");
            r->ApplyWeaponClientAssets(data);
            return;
        }
}

void GameData::SetMatchTypeDataWithAssets(MatchTypeData* data) {
    if (!data) return;
    // FindMatchType is used because GetMatchTypeByID would log an error for each new id and would
    // resolve "default" to the first entry.
    if (FindMatchType(data->ID())) {
        Engine::Log::Error("Match type " + data->ID() + " already set");
        return;
    }
    // Only the pointer is kept, so the object has to outlive its use through this store.
    _activeMatchTypesData.push_back(data);
}

}  // namespace Ruvo::Data
