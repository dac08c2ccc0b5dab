/*
 * Answers questions about one match type from the loader attached to it, and takes an arena from a
 * seed to a live object. The seed is reduced to a layout id, that layout's resource scene is
 * loaded unless its templates are already stored, and the templates are then instantiated and
 * initialised. The two template maps, one for tournaments and one for other matches, tie these
 * steps together: the setters fill them, and the loaded check and the final lookup read them. A
 * layout's setter must therefore have run by the time its load promise resolves.
 */
#include "match/core/data/MatchTypeData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"

namespace Ruvo::Data {

// Authority data wins when both sides are set. With neither set this throws, so the shared getters
// can be used only after a loader has been attached.
const MatchTypeDataLoaderBase& MatchTypeData::Either() const {
    if (auto* authority = _authorityData.Get()) return *authority;
    if (auto* client = _clientData.Get()) return *client;
    throw std::logic_error("Match type data has neither authority nor client data");
}

const ClientMatchTypeDataLoader& MatchTypeData::Client() const {
    if (auto* client = _clientData.Get()) return *client;
    throw std::logic_error("Match type data has no client data");
}

// Chooses by process role and not by Either's order: a process that is not a dedicated server uses
// the client lists even when authority data is set too. If the role's own loader is missing, the
// other side's lists are used.
const std::vector<std::string>& MatchTypeData::ArenaScenesList(bool isTournament) const {
    const MatchTypeDataLoaderBase* loader = nullptr;
    if (ProcessRole::IsDedicatedServer())
        loader = _authorityData.Get();
    else
        loader = _clientData.Get();
    if (!loader) loader = &Either();
    return isTournament ? loader->_tournamentArenaScenes : loader->_defaultArenaScenes;
}

// The table is indexed by the number of pickups collected, and counts outside it use the nearest
// end. With {0, 1, 3}, a count of 1 gives 1, a count of 5 gives 3 and a count of -1 gives 0. An
// empty table means no drop.
int MatchTypeData::GetPlayerPickupDropOnDeath(int pickupsCollected) const {
    const auto& table = PlayerPickupDropsOnDeathByPickupsCollected();
    if (table.empty()) return 0;
    const int last = static_cast<int>(table.size()) - 1;
    return table[std::clamp(pickupsCollected, 0, last)];
}

// A template already set is returned at once. Otherwise the reveal scene is loaded and the field
// is read again afterwards, so SetArenaRevealTemplate has to be called during the load. The result
// is an empty string if it was not, or if this component is gone by then.
Engine::Promise<std::string> MatchTypeData::GetArenaRevealTemplate() {
    if (!_arenaRevealTemplate.empty()) return Engine::Promise<std::string>::Resolved(_arenaRevealTemplate);
    IArenaResourceScenes* scenes = ArenaScenes();
    if (!scenes)
        return Engine::Promise<std::string>::Rejected("No scenes manager to load the arena reveal scene of " + ID());
    Engine::Handle<MatchTypeData> self(this);
    return scenes->LoadArenaRevealResourceScene(ID(), Client()._arenaRevealScene).Then([self]() -> std::string {
        MatchTypeData* data = self.Get();
        return data ? data->_arenaRevealTemplate : std::string();
    });
}

// The first template pair for an id stays; a second one is logged and dropped, so loading a scene
// twice cannot swap templates under a running match type.
void MatchTypeData::SetMatchTypeArenaTemplate(int id, matchTypeArenaTemplate pair) {
    if (_matchTypeArenaTemplates.count(id)) {
        Engine::Log::Error("Arena template id " + std::to_string(id) + " for match type " + ID() + " already exists");
        return;
    }
    _matchTypeArenaTemplates.emplace(id, std::move(pair));
}

void MatchTypeData::SetMatchTypeArenaTournamentTemplates(int id, matchTypeArenaTemplate pair) {
    if (_matchTypeArenaTournamentTemplates.count(id)) {
        Engine::Log::Error("Tournament arena template id " + std::to_string(id) + " for match type " + ID() +
                           " already exists");
        return;
    }
    _matchTypeArenaTournamentTemplates.emplace(id, std::move(pair));
}

int MatchTypeData::GetArenaLayoutIdForSeed(int layoutSeed, bool isTournament) const {
    const int n = static_cast<int>(ArenaScenesList(isTournament).size());
    // A negative seed picks by its non-negative remainder, so the server and every client land
    // on the same existing layout (a signed remainder would name no layout at all).
    const int id = n == 0 ? layoutSeed : ((layoutSeed % n) + n) % n;
    Engine::Log::Info("Converting seed " + std::to_string(layoutSeed) + " to arena id " + std::to_string(id));
    return id;
}

// A layout id is a position in the scene list, so the range check must come before the index.
std::string MatchTypeData::GetArenaSceneName(int arenaLayoutId, bool isTournament) const {
    const auto& scenes = ArenaScenesList(isTournament);
    if (arenaLayoutId < 0 || arenaLayoutId >= static_cast<int>(scenes.size()))
        throw std::out_of_range("Arena layout id " + std::to_string(arenaLayoutId) + " has no scene in match type " +
                                ID());
    return scenes[arenaLayoutId];
}

bool MatchTypeData::IsArenaLayoutLoadedToMemory(int arenaLayoutId, bool isTournament) const {
    const auto& map = isTournament ? _matchTypeArenaTournamentTemplates : _matchTypeArenaTemplates;
    return map.count(arenaLayoutId) > 0;
}

// Stored templates make this resolve at once without touching the scenes manager. An id outside
// the scene list throws from GetArenaSceneName and does not come back as a rejected promise, so a
// direct caller has to expect both.
Engine::Promise<void> MatchTypeData::VerifyArenaLayoutLoaded(int arenaLayoutId, bool isTournament) {
    if (IsArenaLayoutLoadedToMemory(arenaLayoutId, isTournament)) return Engine::Promise<void>::Resolved();
    const std::string sceneName = GetArenaSceneName(arenaLayoutId, isTournament);
    IArenaResourceScenes* scenes = ArenaScenes();
    if (!scenes) return Engine::Promise<void>::Rejected("No scenes manager to load the arena scene " + sceneName);
    return scenes->LoadArenaResourceScene(ID(), arenaLayoutId, isTournament, sceneName);
}

// Tells two failures apart: no templates registered at all, and templates present but none for
// this layout.
ArenaAssetTemplates MatchTypeData::GetArenaAssetTemplatesForLayout(int arenaLayoutId, bool isTournament) const {
    const auto& map = isTournament ? _matchTypeArenaTournamentTemplates : _matchTypeArenaTemplates;
    if (map.empty())
        throw std::runtime_error(ID() +
                                 (isTournament ? " arena tournament templates not set" : " arena templates not set"));
    auto it = map.find(arenaLayoutId);
    if (it == map.end())
        throw std::runtime_error(ID() + " has no arena templates for layout id " + std::to_string(arenaLayoutId));
    return ArenaAssetTemplates{it->second.ArenaTemplate, it->second.ArenaClientAssetsTemplate};
}

Engine::Promise<Match::IArena*> MatchTypeData::InstantiateArena(int layoutSeed, bool isTournament) {
    Engine::Promise<void> loaded;
    int id = 0;
    // The seed conversion and the load request can throw directly. Catching here turns that into a
    // rejected promise, so callers have one way to learn of a failure.
    try {
        id = GetArenaLayoutIdForSeed(layoutSeed, isTournament);
        loaded = VerifyArenaLayoutLoaded(id, isTournament);
    } catch (...) {
        return Engine::Promise<Match::IArena*>::Rejected(std::current_exception());
    }
    // The load may finish after this component is destroyed; the handle lets the callback notice
    // that, where a captured raw pointer would dangle.
    Engine::Handle<MatchTypeData> self(this);
    return loaded.Then([self, id, isTournament]() -> Match::IArena* {
        MatchTypeData* data = self.Get();
        if (!data) throw std::runtime_error("The match type was destroyed while its arena loaded");
        // Looked up only now, because the templates may not have been stored until the scene had
        // loaded.
        const ArenaAssetTemplates templates = data->GetArenaAssetTemplatesForLayout(id, isTournament);
        Engine::GameObject* layout = Engine::SceneManager::Instantiate(templates.ArenaLayout);
        if (!layout) throw std::runtime_error("Arena layout template " + templates.ArenaLayout + " is not registered");
        auto* arena = layout->GetComponent<Match::IArena>();
        if (!arena) throw std::runtime_error("Arena layout template " + templates.ArenaLayout + " has no arena");
        arena->Initialize(templates.ArenaLayout, templates.ArenaVisualAssets);
        return arena;
    });
}

}  // namespace Ruvo::Data
