/*
 * Turns each JSON document in the content folder into a game object with one loader component
 * filled from the document's fields. The role flag picks the component type, and for a client the
 * nested presentation fields are copied before the shared ones. Two scene builders, registered by
 * name, run this for their scene and first create the game data store if there is none, because a
 * loader looks the store up when it starts.
 */
#include "match/core/data/MatchTypeContent.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeDataLoader.h"

namespace Ruvo::Data {

namespace {

// Parses into a separate record first, because the record keeps the reveal colour as text while
// the loader holds a parsed colour. With no "client" member, or a null one, the record's defaults
// are copied: empty strings, an Unknown box type and white.
void ApplyClientFields(ClientMatchTypeDataLoader& loader, const nlohmann::json& document) {
    ClientMatchTypeFields fields;
    if (auto it = document.find("client"); it != document.end() && !it->is_null())
        Harlo::Quindle::Utils::JsonRecord::FromJson(*it, fields, Harlo::Quindle::Utils::JsonMode::Http);
    loader._name = fields._name;
    loader._previewImage = fields._previewImage;
    loader._instructions = fields._instructions;
    loader._isVisibleInMatchTypeSelection = fields._isVisibleInMatchTypeSelection;
    loader._arenaRevealScene = fields._arenaRevealScene;
    // Text that does not parse as a colour gives white and does not fail the document.
    loader._arenaRevealColor = Engine::ParseHtmlColor(fields._arenaRevealColor).value_or(Engine::Colors::White);
    loader._ruvoBoxType = fields._ruvoBoxType;
    loader._selectionColorSchema = fields._selectionColorSchema;
}

}  // namespace

int MatchTypeContent::BuildLoaders(bool authority, Engine::GameObject* parent) {
    int made = 0;
    for (const auto& resource : Engine::Resources::LoadAll(Folder)) {
        Engine::GameObject* object = Engine::GameObject::Create("Match type loader - " + resource.path, parent);
        try {
            MatchTypeDataLoaderBase* loader = nullptr;
            if (authority) {
                loader = object->AddComponent<AuthorityMatchTypeDataLoader>();
            } else {
                auto* client = object->AddComponent<ClientMatchTypeDataLoader>();
                ApplyClientFields(*client, resource.data);
                loader = client;
            }
            // The reference has the base type, so this fills the shared fields only; the client
            // ones were copied above.
            Harlo::Quindle::Utils::JsonRecord::FillFields(resource.data, *loader,
                                                          Harlo::Quindle::Utils::JsonMode::Http);
            // The id is known only after the fields are filled, so until here the object is named
            // by its resource path.
            object->SetName("Match type loader - " + loader->_id);
            ++made;
        } catch (const std::exception& e) {
            // A document that does not fit leaves no loader behind (it starts only next frame).
            Engine::Log::Error("MatchTypeContent: skipping " + resource.path + ": " + e.what());
            Engine::DestroyImmediate(object);
        }
    }
    return made;
}

void MatchTypeContent::RegisterResourceScenes() {
    // The game data store comes with the process's first scenes; on the dedicated server a
    // resource scene is the first that needs it.
    auto build = [](bool authority) {
        if (!GameData::Instance()) Engine::GameObject::Create("GameData")->AddComponent<GameData>();
        BuildLoaders(authority);
    };
    // The check lets this run again without registering the same scene name twice.
    if (!Engine::SceneManager::HasScene(AuthoritySceneName))
        Engine::SceneManager::RegisterScene(AuthoritySceneName, [build](Engine::Scene&) { build(true); });
    if (!Engine::SceneManager::HasScene(ClientSceneName))
        Engine::SceneManager::RegisterScene(ClientSceneName, [build](Engine::Scene&) { build(false); });
}

}  // namespace Ruvo::Data
