#include "match/core/data/ContentLoaderComponents.h"

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecord.h"
#include "engine/content/ComponentTypes.h"
#include "engine/content/DescribedTemplates.h"
#include "engine/content/RenderComponentTypes.h"
#include "engine/core/Scene.h"
#include "contracts/shell/ContentLoaderHooks.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanDataLoader.h"
#include "match/core/data/WeaponDataLoader.h"

namespace Ruvo::Data {

namespace {

void MoveUnderGameData(Engine::GameObject& object) {
    if (GameData* store = GameData::Instance()) object.SetParent(&store->GetGameObject());
}

}  // namespace

void RuvanDataLoader::Start() {
    MoveUnderGameData(GetGameObject());
    if (GameData* store = GameData::Instance())
        store->AddRuvanClientAssets(_id, FullBodyPortrait, FullModelPreview, AvatarImage, IconImage, CharacterModel,
                                    MenuPreviewModel);
}

void WeaponDataLoader::Start() {
    MoveUnderGameData(GetGameObject());
    if (GameData* store = GameData::Instance()) store->SetWeaponData(*this);
}

namespace {

// The settings fill the fields; a value of the wrong kind throws, and the content builder then
// leaves no object behind.
template <class Loader>
void RegisterLoader(const char* typeName) {
    Engine::Content::ComponentTypes::Register(typeName, [](Engine::GameObject& object, const nlohmann::json& settings) {
        auto* loader = object.AddComponent<Loader>();
        Harlo::Quindle::Utils::JsonRecord::FillFields(settings, *loader, Harlo::Quindle::Utils::JsonMode::Http);
    });
}

}  // namespace

void RegisterContentLoaderComponents() {
    Engine::Content::RegisterRenderComponentTypes();
    // A character may describe its match model beside naming it: the model's template is then
    // registered under that name, once, before the character is filed.
    Engine::Content::ComponentTypes::Register(
        RuvanDataLoaderComponentType, [](Engine::GameObject& object, const nlohmann::json& settings) {
            auto* loader = object.AddComponent<RuvanDataLoader>();
            Harlo::Quindle::Utils::JsonRecord::FillFields(settings, *loader, Harlo::Quindle::Utils::JsonMode::Http);
            auto model = settings.find(CharacterModelDescriptionField);
            if (model == settings.end()) return;
            if (loader->CharacterModel.empty())
                throw std::runtime_error(std::string("RuvanDataLoader: \"") + CharacterModelDescriptionField +
                                         "\" without a \"CharacterModel\" name");
            if (!Engine::SceneManager::HasTemplate(loader->CharacterModel))
                Engine::Content::RegisterDescribedTemplate(loader->CharacterModel, *model);
        });
    RegisterLoader<WeaponDataLoader>(WeaponDataLoaderComponentType);
}

void InstallContentLoaderMatchQuery() {
    ContentLoaderHooks::IsLocalMatchStartingOrActive = [] { return Match::LocalPlayManager::IsMatchStartingOrActive; };
}

}  // namespace Ruvo::Data
