#include "match/core/data/ContentLoaderComponents.h"

#include <stdexcept>
#include <string>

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

// A loader's settings may describe the model it names (`descriptionField` beside `name`): the
// model's template is then registered under that name, once. A description without a name
// throws, and the content builder leaves no object behind.
void RegisterDescribedModel(const char* loaderType, const nlohmann::json& settings, const char* descriptionField,
                            const char* nameField, const std::string& name) {
    auto model = settings.find(descriptionField);
    if (model == settings.end()) return;
    if (name.empty())
        throw std::runtime_error(std::string(loaderType) + ": \"" + descriptionField + "\" without a \"" + nameField +
                                 "\" name");
    if (!Engine::SceneManager::HasTemplate(name)) Engine::Content::RegisterDescribedTemplate(name, *model);
}

}  // namespace

void RegisterContentLoaderComponents() {
    Engine::Content::RegisterRenderComponentTypes();
    // A character may describe its match model beside naming it, and a weapon the model in the
    // hand: the model's template is then registered under that name, once, before the
    // character or weapon is filed.
    Engine::Content::ComponentTypes::Register(
        RuvanDataLoaderComponentType, [](Engine::GameObject& object, const nlohmann::json& settings) {
            auto* loader = object.AddComponent<RuvanDataLoader>();
            Harlo::Quindle::Utils::JsonRecord::FillFields(settings, *loader, Harlo::Quindle::Utils::JsonMode::Http);
            RegisterDescribedModel(RuvanDataLoaderComponentType, settings, CharacterModelDescriptionField,
                                   "CharacterModel", loader->CharacterModel);
        });
    Engine::Content::ComponentTypes::Register(
        WeaponDataLoaderComponentType, [](Engine::GameObject& object, const nlohmann::json& settings) {
            auto* loader = object.AddComponent<WeaponDataLoader>();
            Harlo::Quindle::Utils::JsonRecord::FillFields(settings, *loader, Harlo::Quindle::Utils::JsonMode::Http);
            RegisterDescribedModel(WeaponDataLoaderComponentType, settings, WeaponModelDescriptionField, "_model",
                                   loader->Model());
        });
}

void InstallContentLoaderMatchQuery() {
    ContentLoaderHooks::IsLocalMatchStartingOrActive = [] { return Match::LocalPlayManager::IsMatchStartingOrActive; };
}

}  // namespace Ruvo::Data
