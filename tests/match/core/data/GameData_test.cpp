/*
 * Exercises the central game data store: pickups, crates and entities read from resource folders,
 * match types, characters with their client assets, and loot boxes. A test makes the store first,
 * then either adds rows directly or creates loader components, which find the store and register
 * themselves during rt.Step(). Lookups are checked only after that step. Many refusals show up as
 * a log line beside a null, false or -1 result, so tests open a log capture before the call they
 * examine; a few lookups throw instead.
 */
#include "match/core/data/GameData.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include <nlohmann/json.hpp>

#include "engine/content/ContentPackage.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanDataLoader.h"
#include "match/core/data/WeaponDataLoader.h"
#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Data;
namespace MD = Ruvo::Match::Data;

namespace {

// Builds the smallest character row these tests need. The id and the index must both be unique
// within a store, while the speed matters only to the highest speed check.
BackendRuvanData Row(const std::string& id, int index, float speed = 5.0f) {
    BackendRuvanData r;
    r.ruvan_id = id;
    r.obsolete_index = index;
    r.move_speed = speed;
    // Pure green in hex, which the store's character later reports as the colour (0, 1, 0, 1).
    r.reveal_color = "#00FF00";
    return r;
}

class GameDataTest : public Ruvo::Testing::GameDataFixture {};

}  // namespace

TEST_F(GameDataTest, ResourceFoldersGiveEveryPickupCrateAndEntityKind) {
    // The capture opens before the store is made because the folders are read while it is being
    // created, and the loading lines would be missed otherwise.
    Engine::ScopedLogCapture log;
    GameData* store = MakeGameData();
    EXPECT_EQ(GameData::Instance(), store);
    EXPECT_TRUE(log.Contains("Loading Pickups Data resources..."));
    EXPECT_TRUE(log.Contains("Loading Arena Crates Data resources..."));
    EXPECT_TRUE(log.Contains("Loading None Player Arena Entity data..."));
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u);

    // Covers the 22 pickup values from 0 to 21. Comparing the entry's own Type with the number
    // asked for catches data filed under the wrong kind, which a null check alone would miss.
    for (int t = 0; t <= 21; ++t) {
        const auto* pickup = store->GetPickupData(static_cast<MD::PickupType>(t));
        ASSERT_NE(pickup, nullptr) << "pickup type " << t;
        EXPECT_EQ(static_cast<int>(pickup->Type), t);
    }
    EXPECT_EQ(store->GetPickupData(MD::PickupType::RuvoCoin250)->CurrencyValue, 250);
    EXPECT_EQ(store->GetPickupData(MD::PickupType::Diamond5)->CurrencyValue, 5);
    // Each of the nine crate kinds, 0 to 8, needs at least one drop option, and no option may have
    // a minimum amount above its maximum.
    for (int t = 0; t <= 8; ++t) {
        const auto* crate = store->GetArenaCrateData(static_cast<MD::ArenaCrateType>(t));
        ASSERT_NE(crate, nullptr) << "crate type " << t;
        EXPECT_FALSE(crate->_dropOptions.empty());
        for (const auto& option : crate->_dropOptions) EXPECT_LE(option.AmountMin, option.AmountMax);
    }
    EXPECT_EQ(store->NonePlayerArenaEntityData().size(), 4u);
    // A value with no entry gives null, unlike GetRuvanByIndex, which throws for an unknown index.
    // It is asked twice because the first miss must not change the second answer.
    EXPECT_EQ(store->GetPickupData(static_cast<MD::PickupType>(99)), nullptr);
    EXPECT_EQ(store->GetPickupData(static_cast<MD::PickupType>(99)), nullptr);  // no negative cache
}

TEST_F(GameDataTest, ASecondStoreDestroysItself) {
    GameData* first = MakeGameData();
    Engine::ScopedLogCapture log;
    // The duplicate is held through a handle because its object is destroyed during the step. The
    // handle then reads as null, where a raw pointer would be left dangling.
    Engine::Handle<GameData> second(MakeGameData());
    rt.Step();
    EXPECT_TRUE(log.Contains("GameData instance already existst. destroying duplicate..."));
    EXPECT_EQ(GameData::Instance(), first);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST_F(GameDataTest, EveryContentMatchTypeRegistersAndDefaultIsTheFirst) {
    GameData* store = MakeGameDataWithMatchTypes(false);
    // The ids are compared as a set, so content may register in another order, except that
    // battle_royale has to come first to be the default. A set also hides duplicates; the size
    // check at the end of the test covers those.
    const std::set<std::string> expected = {"battle_royale",    "grab_time",       "practice",  "rooftop_madness",
                                            "base_busters",     "teleport_royale", "coin_rush", "territory_control",
                                            "generated_royale", "quick_and_dirty", "training",  "dungeon_royale"};
    std::set<std::string> ids;
    for (const auto* type : store->MatchTypes()) ids.insert(type->ID());
    EXPECT_EQ(ids, expected);
    // The word default is not looked up as an id here. It answers the front of the list, so the
    // order of registration decides which type it means.
    EXPECT_EQ(store->GetMatchTypeByID("default"), store->MatchTypes().front());
    EXPECT_EQ(store->GetMatchTypeByID("default")->ID(), "battle_royale");
    MatchTypeData* coinRush = store->GetMatchTypeByID("coin_rush");
    ASSERT_NE(coinRush, nullptr);
    // A registered type's object is renamed after its id and moved under the store's object.
    EXPECT_EQ(coinRush->GetGameObject().Name(), "Match type data - coin_rush");
    EXPECT_EQ(coinRush->GetGameObject().Parent(), &store->GetGameObject());
    EXPECT_EQ(coinRush->ProcessorTemplate(), "CoinRushMatchTypeProcessor");
    EXPECT_EQ(coinRush->Name(), "Coin Rush");
    EXPECT_TRUE(store->GetMatchTypeByID("base_busters")->IsTeamBasedMatch());

    // The capture starts only now, so the errors checked below come from the failed lookups and
    // the repeated loader, not from loading the content.
    Engine::ScopedLogCapture log;
    EXPECT_EQ(store->GetMatchTypeByID("chess"), nullptr);
    EXPECT_FALSE(store->MatchTypeExists("chess"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type chess not found in Match Types Data"));

    // A second loader for a registered id is reported and ignored.
    auto* again = Engine::GameObject::Create("again")->AddComponent<ClientMatchTypeDataLoader>();
    // The id has to be set before the step, since that is when the loader registers. The refused
    // loader leaves the list at its twelve entries.
    again->_id = "coin_rush";
    rt.Step();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type coin_rush already set"));
    EXPECT_EQ(store->MatchTypes().size(), expected.size());
}

TEST_F(GameDataTest, DefaultAnswersTheFirstTypeEvenWhenOneIsNamedDefault) {
    GameData* store = MakeGameData();
    Engine::ScopedLogCapture log;
    // With no types registered there is no front entry to answer, so the result is null with an
    // error line and not an exception.
    EXPECT_EQ(store->GetMatchTypeByID("default"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match types list is empty in match type default"));
    auto* first = Engine::GameObject::Create("a")->AddComponent<AuthorityMatchTypeDataLoader>();
    first->_id = "first";
    auto* named = Engine::GameObject::Create("b")->AddComponent<AuthorityMatchTypeDataLoader>();
    // This type is registered second under the id default. The lookup still answers the first
    // entry, so a type with this id cannot be reached by it unless it happens to be at the front.
    named->_id = "default";
    rt.Step();
    ASSERT_EQ(store->MatchTypes().size(), 2u);
    EXPECT_EQ(store->GetMatchTypeByID("default")->ID(), "first");
}

TEST_F(GameDataTest, CharactersAreAddedOnceAndFoundByIdAndIndex) {
    GameData* store = MakeGameData();
    store->AddRuvanData(Row("blaze", 3, 6.0f), false);
    store->AddRuvanData(Row("guard", 40, 9.0f), true);
    Engine::ScopedLogCapture log;
    // The repeated id is dropped with a log line, although its index 8 is free. The copycat row
    // below is the other case: its id is new, so it is kept, but index 3 stays with blaze.
    store->AddRuvanData(Row("blaze", 8), false);
    EXPECT_TRUE(log.Contains("Backend ruvan data already set for blaze"));
    store->AddRuvanData(Row("copycat", 3), false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "repeats the index 3"));

    EXPECT_EQ(store->GetRuvanByIndex(3)->RuvanId(), "blaze");  // the first keeps its index
    EXPECT_EQ(store->GetRuvanIndexById("guard"), 40);
    // An unknown id and an empty one are treated differently: the first logs an error and returns
    // -1, the second throws std::invalid_argument. Callers have to check for -1 before using the
    // result as an index.
    EXPECT_EQ(store->GetRuvanIndexById("nobody"), -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Ruvan nobody doesn't exist"));
    EXPECT_THROW(store->GetRuvanIndexById(""), std::invalid_argument);
    // Lookup by index throws when nothing is filed there, while lookup by id returns null.
    EXPECT_THROW(store->GetRuvanByIndex(99), std::out_of_range);
    EXPECT_EQ(store->GetRuvanById("nobody"), nullptr);
    // The speeds are 6 for blaze, 9 for guard and 5 for copycat. The answer of 9 shows that a
    // character left out of the player list still counts towards the maximum.
    EXPECT_FLOAT_EQ(store->HighestRuvanSpeed(), 9.0f);
    // The two are blaze and copycat. The guard was added with the flag set to true and is left
    // out, and the second blaze row was never stored.
    EXPECT_EQ(store->PlayerRuvans().size(), 2u);
    EXPECT_EQ(store->GetRuvanById("blaze")->RuvanRevealThemeColor(), Engine::Color(0, 1, 0, 1));
}

TEST_F(GameDataTest, ClientAssetsFromContentLoadersMarkACharacterLoaded) {
    GameData* store = MakeGameData();
    store->AddRuvanData(Row("blaze", 0), false);
    Engine::ScopedLogCapture log;
    // Asking about an id without a row logs an error as well as answering false, so this is not a
    // silent way to test whether a character exists.
    EXPECT_FALSE(store->IsRuvanLoaded("nobody"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Invalid ruvan id: nobody"));

    // The row from the backend must already be in the store, because loaders only attach assets to
    // a character that exists. The model loader names its character through _id and the weapon
    // loader through _ruvanId.
    auto* ruvanAssets = Engine::GameObject::Create("ruvan assets")->AddComponent<RuvanDataLoader>();
    ruvanAssets->_id = "blaze";
    ruvanAssets->CharacterModel = "BlazeModel";
    auto* weaponAssets = Engine::GameObject::Create("weapon assets")->AddComponent<WeaponDataLoader>();
    weaponAssets->_ruvanId = "blaze";
    auto* stray = Engine::GameObject::Create("stray")->AddComponent<WeaponDataLoader>();
    stray->_ruvanId = "nobody";
    // The earlier IsRuvanLoaded call has already logged a line containing nobody. Counting the
    // lines here limits the search below to what the step itself writes.
    const size_t linesBefore = log.Sink().Lines().size();
    rt.Step();
    EXPECT_TRUE(store->IsRuvanLoaded("blaze"));
    EXPECT_EQ(store->GetRuvanById("blaze")->CharacterModel(), "BlazeModel");
    EXPECT_EQ(ruvanAssets->GetGameObject().Parent(), &store->GetGameObject());
    EXPECT_TRUE(log.Contains("Adding ruvan blaze client assets"));
    EXPECT_TRUE(log.Contains("Adding ruvan blaze weapon client assets"));
    // The weapon loader of an unknown character is ignored without a line.
    for (size_t i = linesBefore; i < log.Sink().Lines().size(); ++i)
        EXPECT_EQ(log.Sink().Lines()[i].text.find("nobody"), std::string::npos);
}

// The downloadable content's templates build the same loaders from their settings.
TEST_F(GameDataTest, ContentTemplatesBuildTheLoadersFromTheirSettings) {
    GameData* store = MakeGameData();
    store->AddRuvanData(Row("blaze", 0), false);
    // The component types have to be registered before a template is instantiated, since the
    // document refers to them only by name in its type fields.
    RegisterContentLoaderComponents();
    using nlohmann::json;
    // Wraps a single component's settings in the object and components layout that a package
    // template expects.
    auto object = [](const char* name, json component) {
        return json{{"object", {{"name", name}, {"components", json::array({std::move(component)})}}}};
    };
    // The faulty templates sit beside the good ones on purpose. Parsing accepts the whole
    // document, and each fault surfaces only when its own template is instantiated, so one bad
    // entry does not block the others.
    const json doc = {
        {"templates",
         {{"Ruvan/blaze", object("Ruvan/blaze", {{"type", "RuvanDataLoader"},
                                                 {"_id", "blaze"},
                                                 {"IconImage", "Portraits/blaze"},
                                                 {"CharacterModel", "Models/blaze"}})},
          {"Weapon/blaze", object("Weapon/blaze", {{"type", "WeaponDataLoader"},
                                                   {"_ruvanId", "blaze"},
                                                   {"_reloadSfx", "Sounds/Reload"},
                                                   {"_superAttackCameraShakeType", 2}})},
          {"Broken", object("Broken", {{"type", "WeaponDataLoader"}, {"_ruvanId", json::array({1})}})},
          {"Frost", object("Frost", {{"type", "RuvanDataLoader"},
                                     {"_id", "frost"},
                                     {"CharacterModel", "Models/frost"},
                                     {"CharacterModelDescription", {{"children", json::array({{{"name", "Body"}}})}}}})},
          {"Unnamed model", object("Unnamed model", {{"type", "RuvanDataLoader"},
                                                     {"_id", "frost"},
                                                     {"CharacterModelDescription", json::object()}})},
          {"Frost weapon", object("Frost weapon", {{"type", "WeaponDataLoader"},
                                                   {"_ruvanId", "frost"},
                                                   {"_model", "Models/Weapons/frost"},
                                                   {"WeaponModelDescription", {{"children", json::array({{{"name", "Barrel"}}})}}}})},
          {"Unnamed weapon", object("Unnamed weapon", {{"type", "WeaponDataLoader"},
                                                       {"_ruvanId", "frost"},
                                                       {"WeaponModelDescription", json::object()}})}}}};
    const auto package = Engine::Content::ContentPackage::Parse("roster", doc.dump());
    Engine::GameObject* ruvan = package->Instantiate("Ruvan/blaze");
    Engine::GameObject* weapon = package->Instantiate("Weapon/blaze");
    // The settings are already on the components when Instantiate returns, so they can be read
    // before any step has run.
    ASSERT_NE(ruvan->GetComponent<RuvanDataLoader>(), nullptr);
    EXPECT_EQ(weapon->GetComponent<WeaponDataLoader>()->ReloadSfx(), "Sounds/Reload");
    EXPECT_EQ(weapon->GetComponent<WeaponDataLoader>()->SuperAttackCameraShakeType(), 2);
    // Here _ruvanId is an array where a string is needed, and the wrong type throws instead of
    // being skipped.
    EXPECT_THROW(package->Instantiate("Broken"), std::runtime_error);
    // A described model becomes the template the character names, once.
    EXPECT_FALSE(Engine::SceneManager::HasTemplate("Models/frost"));
    package->Instantiate("Frost");
    // The description is turned into a template while the loader is being built, not during the
    // later step. Its single child, Body, is the one child counted on the instance.
    ASSERT_TRUE(Engine::SceneManager::HasTemplate("Models/frost"));
    EXPECT_EQ(Engine::SceneManager::Instantiate("Models/frost")->Children().size(), 1u);
    // A description without a CharacterModel leaves no name to file the template under, so
    // building it throws.
    EXPECT_THROW(package->Instantiate("Unnamed model"), std::runtime_error);
    // So does a described weapon model, under the weapon's model name.
    EXPECT_FALSE(Engine::SceneManager::HasTemplate("Models/Weapons/frost"));
    package->Instantiate("Frost weapon");
    ASSERT_TRUE(Engine::SceneManager::HasTemplate("Models/Weapons/frost"));
    EXPECT_EQ(Engine::SceneManager::Instantiate("Models/Weapons/frost")->Children().size(), 1u);
    EXPECT_THROW(package->Instantiate("Unnamed weapon"), std::runtime_error);
    // Joining the store waits for the step, unlike reading settings and registering templates.
    // Only blaze is asked about afterwards, because frost has no row in this store.
    rt.Step();
    EXPECT_TRUE(store->IsRuvanLoaded("blaze"));
    EXPECT_EQ(store->GetRuvanById("blaze")->CharacterModel(), "Models/blaze");
    EXPECT_EQ(ruvan->Parent(), &store->GetGameObject());
}

TEST_F(GameDataTest, BoxesByTypeAndSize) {
    GameData* store = MakeGameData();
    Engine::ScopedLogCapture log;
    // With no boxes at all, even the Unknown source gives null and an error.
    EXPECT_EQ(store->GetBoxByType(RuvoBoxSource::Unknown, RuvoBoxSizeType::None), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Box types list is empty in Ruvo Box type Unknown"));
    RuvoBoxData shop;
    shop._ruvoBoxType = RuvoBoxSource::Shop;
    shop._lootBoxTemplate = "ShopBox";
    // Mega is listed twice to fix the rule for duplicates: the later entry, MegaB, is the one
    // returned.
    shop._ruvoBoxSizeDatas = {{RuvoBoxSizeType::Mega, "MegaA"}, {RuvoBoxSizeType::Mega, "MegaB"}};
    store->_ruvoBoxesData.push_back(shop);
    // Unknown accepts whatever box there is, here the Shop one. The requested size does not filter
    // the result: the box has no Ultra entry and is still returned.
    const RuvoBoxData* box = store->GetBoxByType(RuvoBoxSource::Unknown, RuvoBoxSizeType::Ultra);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetBoxBySize(RuvoBoxSizeType::Mega), "MegaB");
    // A size without its own entry falls back to the box's general template, so callers get
    // ShopBox and not an empty name.
    EXPECT_EQ(box->GetBoxBySize(RuvoBoxSizeType::Ultra), "ShopBox");
    EXPECT_EQ(box->GetBoxBySize(RuvoBoxSizeType::None), "ShopBox");
    // A specific source is not replaced by another box. Road is missing, so the answer is null
    // although the Shop box exists.
    EXPECT_EQ(store->GetBoxByType(RuvoBoxSource::Road, RuvoBoxSizeType::None), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Box type Road not found in Ruvo Box type Data"));
    // The size name is matched with its case, and text that does not match becomes None instead of
    // raising an error.
    EXPECT_EQ(RuvoBoxData::GetBoxSizeTypeByStr("mega"), RuvoBoxSizeType::Mega);
    EXPECT_EQ(RuvoBoxData::GetBoxSizeTypeByStr("Mega"), RuvoBoxSizeType::None);
}

TEST_F(GameDataTest, TheAuthorityResourceSceneRegistersAuthorityMatchTypes) {
    ProcessRole::SetDedicatedServer(true);
    GameData* store = MakeGameData();
    MatchTypeContent::RegisterResourceScenes();
    // The scene is registered before it is loaded by name, and loaded additively so that the store
    // made above stays in place to receive the match types.
    Engine::SceneManager::LoadScene(MatchTypeContent::AuthoritySceneName, Engine::LoadSceneMode::Additive);
    rt.Step();
    ASSERT_EQ(store->MatchTypes().size(), 12u);
    MatchTypeData* royale = store->GetMatchTypeByID("battle_royale");
    // These types carry the rules but no presentation data. The arena scene name still works,
    // being built from the id and the arena number: battle_royale and 2 give
    // Arena_battle_royale_2.
    EXPECT_FALSE(royale->HasClientData());
    EXPECT_EQ(royale->GetArenaSceneName(2, false), "Arena_battle_royale_2");
    EXPECT_THROW(royale->Name(), std::logic_error);  // presentation needs the client data
}
