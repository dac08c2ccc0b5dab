/*
 * Turns the index of arena scenes into scene and template registrations, so that a scene loaded by
 * name later builds its own objects. Registration only stores builders; the layout data is loaded
 * when a template is built. A built arena scene gets one root object whose component holds
 * template names, and those names are what tie a scene to its layout. The index is read again for
 * each query, with nothing cached between calls.
 */
#include "match/arena/ArenaAssets.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaRevealModel.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/layout/ArenaLayoutData.h"

namespace Ruvo::ArenaAssets {

namespace {
std::vector<std::pair<std::string, std::string>> Index() {
    std::vector<std::pair<std::string, std::string>> out;
    auto json = Engine::Resources::Load("Arenas/Scenes");
    // A failed load gives an empty list, so registration then adds nothing and a layout lookup
    // answers "".
    if (!json || !json->is_object()) {
        Engine::Log::Error("Arena scenes index Arenas/Scenes.json is missing or is not valid JSON");
        return out;
    }
    // Entries whose value is not a string are skipped without a log line.
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.value().is_string()) out.emplace_back(it.key(), it.value().get<std::string>());
    return out;
}
}  // namespace

std::vector<std::string> ArenaSceneNames() {
    std::vector<std::string> names;
    for (const auto& [scene, layout] : Index()) names.push_back(scene);
    return names;
}

std::string LayoutOfScene(const std::string& sceneName) {
    for (const auto& [scene, layout] : Index())
        if (scene == sceneName) return layout;
    return "";
}

void RegisterArenaResourceScenes() {
    for (const auto& [sceneName, layoutName] : Index()) {
        const std::string layoutTemplate = "ArenaLayout/" + layoutName;
        const std::string visualTemplate = "ArenaVisuals/" + layoutName;
        // Several scenes may share a layout. The layout template stands for all three
        // registrations here, so the group is made once per layout.
        if (!Engine::SceneManager::HasTemplate(layoutTemplate)) {
            Engine::SceneManager::RegisterTemplate(layoutTemplate, [layoutName](Engine::GameObject& root) {
                Match::Layout::ArenaLayoutBuilder::Build(Match::Layout::ArenaLayoutData::Load(layoutName), root);
            });
            // Placeholder visuals: the client shows the layout's own objects.
            Engine::SceneManager::RegisterTemplate(visualTemplate, [](Engine::GameObject&) {});
            Engine::SceneManager::RegisterTemplate(Match::ArenaRevealModel::TemplateName(layoutName),
                                                   [layoutName](Engine::GameObject& root) {
                                                       Match::ArenaRevealModel::Build(
                                                           Match::Layout::ArenaLayoutData::Load(layoutName), root);
                                                   });
        }
        Engine::SceneManager::RegisterScene(sceneName, [layoutTemplate, visualTemplate](Engine::Scene&) {
            Engine::GameObject* root = Engine::GameObject::Create("ArenaAssets");
            // The role is asked when the scene is built, not when it is registered.
            if (ProcessRole::IsDedicatedServer()) {
                root->AddComponent<ArenaAuthorityAssets>()->_layout = layoutTemplate;
            } else {
                auto* assets = root->AddComponent<ArenaClientAssets>();
                assets->_layout = layoutTemplate;
                assets->_visualAssets = visualTemplate;
            }
        });
        // The lobby's reveal of the same match type shows the model of its first layout (the
        // layout itself is a match's arena, with its behaviour and no meshes).
        const auto cut = sceneName.rfind('_');
        // Takes the text between the first six characters and the last underscore: "Arena_duel_01"
        // has that underscore at 10, which gives "duel". In "Arena_duel" it is at 5, and 5 - 6
        // wraps round to npos, so the rest of the name is taken. The name needs at least six
        // characters, because substr throws std::out_of_range when it starts past the end.
        const std::string matchType = sceneName.substr(6, cut == std::string::npos ? std::string::npos : cut - 6);
        const std::string revealScene = "ArenaReveal_" + matchType;
        // The first scene of a match type sets its reveal model; later ones find the reveal scene
        // registered and leave it.
        if (sceneName.find("_tournament_") == std::string::npos && !Engine::SceneManager::HasScene(revealScene))
            Engine::SceneManager::RegisterScene(revealScene, [revealTemplate = Match::ArenaRevealModel::TemplateName(layoutName)](Engine::Scene&) {
                Engine::GameObject::Create("ArenaRevealAssets")->AddComponent<ArenaRevealAseets>()->_template = revealTemplate;
            });
    }
}

}  // namespace Ruvo::ArenaAssets
