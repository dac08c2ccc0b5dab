/*
 * Copies template references out of short-lived resource scenes into the game data's match type.
 * Both loaders hand WithScene a reader that finds the assets component, files its templates and
 * answers an error text or nothing. WithScene does all its work before it returns, so the promise
 * is already settled and a failure arrives as a rejection.
 */
#include "match/composition/ArenaResourceScenes.h"

#include <optional>

#include "contracts/arena/IArenaAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Match {

namespace {

// The scene's first root object carrying `Assets`, or null.
template <class Assets>
Assets* FindAssets(Engine::Scene& scene) {
    // Looks at the root objects alone, not their children; the inner loop returns on its first
    // pass, so the first match in root order wins.
    for (Engine::GameObject* root : scene.RootObjects())
        for (Assets* assets : root->GetComponents<Assets>()) return assets;
    return nullptr;
}

::Ruvo::Data::MatchTypeData* FindMatchType(const std::string& matchType) {
    auto* data = ::Ruvo::Data::GameData::Instance();
    return data ? data->FindMatchType(matchType) : nullptr;
}

// Builds the scene now (additively), reads it and unloads it; `read` answers an error text or
// none.
Engine::Promise<void> WithScene(const std::string& sceneName,
                                const std::function<std::optional<std::string>(Engine::Scene&)>& read) {
    if (!Engine::SceneManager::HasScene(sceneName))
        return Engine::Promise<void>::Rejected("No arena resource scene " + sceneName);
    Engine::Scene* scene = Engine::SceneManager::LoadScene(sceneName, Engine::LoadSceneMode::Additive);
    if (!scene) return Engine::Promise<void>::Rejected("Arena resource scene " + sceneName + " did not load");
    // The reader must take what it needs here, as the scene is unloaded right after. The error is
    // checked only after the unload, so a failed read leaves no scene behind.
    const std::optional<std::string> error = read(*scene);
    Engine::SceneManager::UnloadSceneAsync(sceneName);
    if (error) return Engine::Promise<void>::Rejected(*error);
    return Engine::Promise<void>::Resolved();
}

}  // namespace

ArenaResourceScenes& ArenaResourceScenes::Shared() {
    static ArenaResourceScenes scenes;
    return scenes;
}

Engine::Promise<void> ArenaResourceScenes::LoadArenaResourceScene(const std::string& matchType, int arenaId,
                                                                  bool isTournament, const std::string& sceneName) {
    // Capturing by reference holds because WithScene calls the reader before it returns; a
    // deferred call would outlive the arguments.
    return WithScene(sceneName, [&](Engine::Scene& scene) -> std::optional<std::string> {
        auto* type = FindMatchType(matchType);
        if (!type) return "No match type " + matchType + " for the arena scene " + sceneName;
        ::Ruvo::Data::matchTypeArenaTemplate templates;
        // Client assets are tried first and give both layout and visuals. Authority assets give
        // the layout alone, and the visual template keeps its default value.
        if (auto* client = FindAssets<IArenaClientAssets>(scene)) {
            templates.ArenaTemplate = client->Layout();
            templates.ArenaClientAssetsTemplate = client->VisualAssets();
        } else if (auto* authority = FindAssets<IArenaAuthorityAssets>(scene)) {
            templates.ArenaTemplate = authority->Layout();
        } else {
            return "The arena scene " + sceneName + " carries no arena assets";
        }
        // Tournament templates are filed through a setter of their own under the same arena id, so
        // the flag must match the match that will read them.
        if (isTournament)
            type->SetMatchTypeArenaTournamentTemplates(arenaId, templates);
        else
            type->SetMatchTypeArenaTemplate(arenaId, templates);
        return std::nullopt;
    });
}

Engine::Promise<void> ArenaResourceScenes::LoadArenaRevealResourceScene(const std::string& matchType,
                                                                        const std::string& sceneName) {
    return WithScene(sceneName, [&](Engine::Scene& scene) -> std::optional<std::string> {
        auto* type = FindMatchType(matchType);
        if (!type) return "No match type " + matchType + " for the reveal scene " + sceneName;
        auto* reveal = FindAssets<IArenaRevealAssets>(scene);
        if (!reveal) return "The reveal scene " + sceneName + " carries no reveal assets";
        // The reveal template is filed for the match type as a whole, with no arena id.
        type->SetArenaRevealTemplate(reveal->Template());
        return std::nullopt;
    });
}

}  // namespace Ruvo::Match
