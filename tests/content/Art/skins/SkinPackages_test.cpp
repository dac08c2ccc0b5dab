// The skin packages the build makes, loaded as the client loads the skins' content type: each
// template builds its skin's assets component, which hands the names to the skins manager; the
// lookups answer the skin's own pictures, and the character's own where a partial skin has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentPackage.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/data/BackendRuvanData.h"
#include "meta/account/RuvanSkinAssetsContent.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/match/core/GameDataFixture.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {
namespace {

namespace fs = std::filesystem;
using Account::RuvanSkinsManager;
using Image = RuvanSkinsManager::ImageType;
using nlohmann::json;

// Checks what the skins manager answers once the built skin packages, read straight from disk,
// have been instantiated. The fixture first puts two characters into the game data and the
// backend's skin table into the manager, so that both a skin's own names and the character's
// fallbacks can be told apart. Templates are then instantiated, one runtime step lets their
// components start, and only after that are the lookups made. The manager is used through static
// calls, so its state is reset before and after each test. A second test feeds in a broken package
// and expects nothing of it to remain.
const fs::path Built = RUVO_CONTENT_PACKAGES_DIR;

std::string Read(const fs::path& path) { return Engine::Testing::ReadBytes(path.string()); }

class SkinPackagesTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        // The preferences are closed before the data path moves to this test's own directory, and
        // TearDown closes them again before clearing the path.
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefs.Str());
        RuvanSkinsManager::ResetForTesting();
        Data::GameData* data = MakeGameData();
        int index = 0;
        // Thorn is left out on purpose of the lookups below: its skin thorn_autumn must answer an
        // empty name because no character stands behind it.
        for (const std::string id : {"blaze", "frost"}) {
            Data::BackendRuvanData row;
            row.ruvan_id = id;
            row.obsolete_index = index++;
            data->AddRuvanData(row, false);
            // These are the names a partial skin falls back to. For blaze the pictures are
            // Portraits/blaze and the model is blaze_model, a name unlike any under Skins/, so a
            // fallback cannot be mistaken for the skin's own asset.
            data->GetRuvanById(id)->ApplyRuvanClientAssets("Portraits/" + id, "", "Portraits/" + id,
                                                           "Portraits/" + id, id + "_model", "");
        }
        std::vector<Account::RuvanSkinBackendData> catalogue;
        // A row that lacks one of these fields throws out of at() and fails the setup, so the
        // catalogue is never filled with half a row.
        for (const json& row : json::parse(Read(fs::path(RUVO_SOURCE_DIR) / "devbackend" / "tables" / "ruvan_skins.json")))
            catalogue.push_back({row.at("skin_id"), row.at("ruvan_id"), row.at("order_in_client"), row.at("name")});
        RuvanSkinsManager::Initialize(catalogue);
        // The templates name their component by the type RuvanSkinAssets, so the type is
        // registered before a test instantiates one.
        Account::RegisterRuvanSkinAssetsComponent();
    }
    void TearDown() override {
        RuvanSkinsManager::ResetForTesting();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
        GameDataFixture::TearDown();
    }

    // The directory is a member, so it outlasts TearDown, which has by then pointed the data path
    // elsewhere.
    Engine::Testing::TempDir prefs{"ruvo-skin-packages"};
    Engine::ScopedLogCapture log;
};

TEST_F(SkinPackagesTest, EachSkinsTemplateHandsItsPicturesOverAndAPartialSkinShowsTheCharactersOwn) {
    const auto catalog = Engine::Content::ContentCatalog::Parse(Read(Built / "catalog.json"));
    std::set<std::string> pictures;  // every picture and clip of every package, by name
    std::vector<std::string> skinPackages;
    // Names are gathered from all packages, not just the skins' own, because a fallback such as
    // Portraits/frost has to be found among them as well. Only packages with the skin label go on
    // to be instantiated.
    for (const auto& entry : catalog.Entries()) {
        const auto package = Engine::Content::ContentPackage::Parse(entry.key, Read(Built / (entry.key + ".json")));
        for (const auto& name : package->AssetNames()) pictures.insert(name);
        if (!entry.HasLabel(RuvanSkinsManager::SkinContentType)) continue;
        skinPackages.push_back(entry.key);
        // The catalogue's template list must equal the package's in content and order, since a
        // client may pick templates by either one.
        EXPECT_EQ(entry.templates, package->TemplateNames()) << entry.key;
        ASSERT_EQ(package->TemplateNames().size(), 1u) << entry.key;
        for (const std::string& name : package->TemplateNames()) package->Instantiate(name);
    }
    // The whole list is compared, so a missing package, an extra one or a change in catalogue
    // order fails here. A new skin package has to be added to it.
    EXPECT_EQ(skinPackages, (std::vector<std::string>{"skin_blaze_ember", "skin_blaze_solar", "skin_frost_glacier"}));
    rt.Step();  // the components start
    for (const char* skin : {"blaze_ember", "blaze_solar", "frost_glacier"})
        EXPECT_TRUE(RuvanSkinsManager::AreSkinAssetsLoaded(skin)) << skin;
    EXPECT_FALSE(RuvanSkinsManager::AreSkinAssetsLoaded("thorn_autumn"));  // no content for it

    struct Case {
        const char* skin;
        Image image;
        std::string want;
    };
    const Case cases[] = {
        {"blaze_ember", Image::FullBodyPortrait, "Skins/blaze_ember/Portrait"},
        {"blaze_ember", Image::Icon, "Skins/blaze_ember/Icon"},
        {"blaze_solar", Image::Avatar, "Skins/blaze_solar/Portrait"},
        {"blaze_solar", Image::Icon, "Skins/blaze_solar/Icon"},
        // The partial skin: its icon, the character's portraits.
        {"frost_glacier", Image::Icon, "Skins/frost_glacier/Icon"},
        {"frost_glacier", Image::FullBodyPortrait, "Portraits/frost"},
        {"frost_glacier", Image::Avatar, "Portraits/frost"},
        {"thorn_autumn", Image::Icon, ""},  // a skin whose character the game data lacks
    };
    // For frost_glacier the icon comes back as Skins/frost_glacier/Icon, while both portraits come
    // back as Portraits/frost, the name given in SetUp.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(int(c.image)));
        const std::string got = RuvanSkinsManager::GetCharacterImage(c.skin, c.image);
        EXPECT_EQ(got, c.want);
        // An empty answer, as for thorn_autumn, names no picture and is not looked up. Any other
        // answer must exist in some built package, so a well-formed name with no asset behind it
        // still fails.
        if (!got.empty()) EXPECT_TRUE(pictures.count(got)) << "no picture " << got << " in the built packages";
    }
    // The match look: the skin's own model, weapon and shot where its package has them (their
    // templates described, the clip carried), the character's own otherwise.
    using Sound = RuvanSkinsManager::SoundType;
    struct Match {
        const char* skin;
        std::string model, weapon, shot, reload;
    };
    // blaze_solar brings no match assets, so its model is the blaze_model from SetUp, while its
    // weapon and shot stay empty. None of the three skins has a reload sound.
    const Match looks[] = {
        {"blaze_ember", "Skins/blaze_ember/Model", "Skins/blaze_ember/Weapon", "Skins/blaze_ember/Shot", ""},
        {"blaze_solar", "blaze_model", "", "", ""},
        {"frost_glacier", "Skins/frost_glacier/Model", "", "", ""},
    };
    for (const Match& m : looks) {
        SCOPED_TRACE(m.skin);
        EXPECT_EQ(RuvanSkinsManager::GetMatchRuvan(m.skin), m.model);
        EXPECT_EQ(RuvanSkinsManager::GetMatchWeapon(m.skin), m.weapon);  // no weapon in these characters' data
        EXPECT_EQ(RuvanSkinsManager::GetSound(m.skin, Sound::AttackRegular), m.shot);
        EXPECT_EQ(RuvanSkinsManager::GetSound(m.skin, Sound::Reload), m.reload);
        // Only names starting with Skins/ are expected to have a template. The fallback
        // blaze_model is just a string in the game data here, and an empty weapon name has nothing
        // to find.
        for (const std::string& name : {m.model, m.weapon})
            if (name.rfind("Skins/", 0) == 0) EXPECT_TRUE(Engine::SceneManager::HasTemplate(name)) << name;
        if (!m.shot.empty()) EXPECT_TRUE(pictures.count(m.shot)) << "no clip " << m.shot << " in the built packages";
    }
}

// Each template breaks one rule: a number as the icon's name, no SkinId, a model description
// without a model name, and a weapon description that is an array. Instantiating any of them must
// throw, and afterwards neither the scene's templates nor the skins manager may show a trace of
// them.
TEST_F(SkinPackagesTest, ATemplateWhoseAssetsAreNotNamesBuildsNothing) {
    const json doc = {{"templates",
                       {{"bad", {{"object", {{"name", "bad"}, {"components", {{{"type", "RuvanSkinAssets"}, {"SkinId", "blaze_ember"}, {"IconImage", 5}}}}}}}},
                        {"anonymous", {{"object", {{"components", {{{"type", "RuvanSkinAssets"}, {"IconImage", "x"}}}}}}}},
                        // A described model without its name, and a weapon whose description is no object.
                        {"unnamed model", {{"object", {{"components", {{{"type", "RuvanSkinAssets"}, {"SkinId", "blaze_ember"},
                                                                        {"MatchRuvanDescription", json::object()}}}}}}}},
                        {"listed weapon", {{"object", {{"components", {{{"type", "RuvanSkinAssets"}, {"SkinId", "blaze_ember"},
                                                                        {"MatchRuvan", "Broken/Model"},
                                                                        {"MatchRuvanDescription", json::object()},
                                                                        {"MatchWeapon", "Broken/Weapon"},
                                                                        {"MatchWeaponDescription", json::array({1})}}}}}}}}}}};
    // The document goes through text and Parse, the same way the packages read from disk do.
    const auto package = Engine::Content::ContentPackage::Parse("broken", doc.dump());
    for (const char* name : {"bad", "anonymous", "unnamed model", "listed weapon"})
        EXPECT_THROW(package->Instantiate(name), std::runtime_error) << name;
    // In "listed weapon" the model has both a name and an object as its description, and only the
    // weapon is wrong. Broken/Model being absent therefore shows that a fault in one part keeps
    // the other from being registered too.
    for (const char* name : {"Broken/Model", "Broken/Weapon"})
        EXPECT_FALSE(Engine::SceneManager::HasTemplate(name)) << name << ": a broken skin registered a template";
    // The step gives any component that was built after all its chance to start, so the checks
    // below do not pass merely because nothing has run yet.
    rt.Step();
    EXPECT_FALSE(RuvanSkinsManager::AreSkinAssetsLoaded("blaze_ember"));
    // The skin is in the catalogue but has no assets loaded, so the lookup falls back to blaze's
    // own picture from SetUp.
    EXPECT_EQ(RuvanSkinsManager::GetCharacterImage("blaze_ember", Image::Icon), "Portraits/blaze");
}

}  // namespace
}  // namespace Ruvo::Testing
