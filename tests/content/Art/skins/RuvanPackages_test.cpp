// The built character and weapon packages taken in as the client takes them: their templates
// file the characters' pictures, model and weapon on the game data, and each character's model
// template, described in its package, builds a character model with visible parts, as the
// weapon's model template builds the weapon in the hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "contracts/account/ICharacterModel.h"
#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentPackage.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererUtils.h"
#include "match/core/data/BackendRuvanData.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/players/WeaponModelContent.h"
#include "meta/account/CharacterModelContent.h"
#include "tests/match/core/GameDataFixture.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {
namespace {

namespace fs = std::filesystem;

const fs::path Built = RUVO_CONTENT_PACKAGES_DIR;
const std::vector<std::string> Roster = {"blaze", "frost", "thorn", "volt", "rook"};

class RuvanPackagesTest : public GameDataFixture {};

TEST_F(RuvanPackagesTest, EveryCharacterGetsItsPicturesWeaponAndAVisibleModel) {
    Data::GameData* data = MakeGameData();
    int index = 0;
    for (const auto& id : Roster) {
        Data::BackendRuvanData row;
        row.ruvan_id = id;
        row.obsolete_index = index++;
        data->AddRuvanData(row, false);
    }
    Data::RegisterContentLoaderComponents();
    Account::RegisterCharacterModelComponent();
    Match::RegisterWeaponModelComponent();
    const auto catalog = Engine::Content::ContentCatalog::Parse(Engine::Testing::ReadBytes((Built / "catalog.json").string()));
    for (const char* label : {"Ruvan", "Weapon"})
        for (const auto* entry : catalog.Match(label)) {
            const auto package = Engine::Content::ContentPackage::Parse(
                entry->key, Engine::Testing::ReadBytes((Built / (entry->key + ".json")).string()));
            for (const auto& name : entry->templates) ASSERT_NE(package->Instantiate(name), nullptr) << name;
        }
    Engine::ScopedLogCapture log;
    rt.Step();  // the loaders start
    for (const auto& id : Roster) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(data->IsRuvanLoaded(id));
        const auto ruvan = data->GetRuvanById(id);
        ASSERT_NE(ruvan, nullptr);
        EXPECT_EQ(ruvan->CharacterModel(), "Models/" + id);
        EXPECT_TRUE(log.Contains("Adding ruvan " + id + " weapon client assets"));
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(ruvan->CharacterModel()));
        Engine::GameObject* model = Engine::SceneManager::Instantiate(ruvan->CharacterModel());
        EXPECT_NE(model->GetComponentInChildren<Match::ICharacterModel>(true), nullptr);
        const auto renderers = Engine::RendererUtils::GetRenderers(*model);
        EXPECT_EQ(renderers.size(), 2u) << "a body and a head";
        for (auto* renderer : renderers) EXPECT_TRUE(renderer->Enabled());
        // The weapon's model for the hand.
        const std::string weaponModel = "Models/Weapons/" + id;
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(weaponModel));
        Engine::GameObject* weapon = Engine::SceneManager::Instantiate(weaponModel, model);
        EXPECT_NE(weapon->GetComponent<Match::WeaponModel>(), nullptr);
        const auto barrel = Engine::RendererUtils::GetRenderers(*weapon);
        ASSERT_EQ(barrel.size(), 1u);
        EXPECT_TRUE(barrel.front()->Enabled());
    }
}

}  // namespace
}  // namespace Ruvo::Testing
