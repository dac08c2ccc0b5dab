// The client's half of the skins: the catalogue, the owned skins, the stored selection and the
// match's skins, with a fresh preference folder and the query carrier answered by a stand-in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TempDir.h"

using namespace Ruvo::Account;
using nlohmann::json;

namespace {

class RuvanSkinsManagerTest : public ::testing::Test {
protected:
    // The manager and the preferences are static, so state from an earlier test has to go first.
    // The store is closed before the path changes, so that it is next opened in this test's own
    // folder.
    RuvanSkinsManagerTest() {
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefs.Str());
        RuvanSkinsManager::ResetForTesting();
    }
    // The body runs before the members are destroyed, so the store is closed and its path reset
    // while the temporary folder still exists.
    ~RuvanSkinsManagerTest() override {
        RuvanSkinsManager::ResetForTesting();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }

    // Blaze has two skins (its row in capitals), Frost one.
    static std::vector<RuvanSkinBackendData> Catalogue() {
        return {{"blaze_ember", "BLAZE", 0, "Ember"}, {"frost_ice", "frost", 0, "Ice"}, {"blaze_solar", "blaze", 1, "Solar"}};
    }
    void LoadOwned(const std::vector<std::string>& skins) {
        auto load = RuvanSkinsManager::LoadAccountSkinIds();
        lobby.AnswerRows(RuvanSkinsManager::AccountSkinsQuery, json::array({{{"account_id", "a1"}, {"skin_ids", skins}}}));
        ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    }
    static json StoredSelection() {
        // The default of an empty object keeps the parse valid when nothing has been stored yet.
        return json::parse(Engine::PlayerPrefs::GetString(RuvanSkinsManager::CURRENT_RUVAN_SKIN_IDS_KEY, "{}"));
    }

    // Members are built in this order before the constructor body runs, which is why that body can
    // already use the folder's path.
    Engine::Testing::TempDir prefs{"ruvo-skins"};
    Ruvo::Testing::LobbyDouble lobby;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(RuvanSkinsManagerTest, TheCatalogueListsByCharacterInAnyCaseAndOwnedSkinsByCharacter) {
    RuvanSkinsManager::Initialize(Catalogue());
    // The list opens with the empty id of the default look, then holds blaze's rows in catalogue
    // order, although frost's row stands between them. A character with no rows still gets the
    // default look.
    EXPECT_EQ(RuvanSkinsManager::GetAllSkinIdsForRuvan("Blaze"), (std::vector<std::string>{"", "blaze_ember", "blaze_solar"}));
    EXPECT_EQ(RuvanSkinsManager::GetAllSkinIdsForRuvan("stone"), (std::vector<std::string>{""}));
    LoadOwned({"frost_ice"});
    EXPECT_FALSE(RuvanSkinsManager::AccountHasAnySkinsForRuvan("blaze"));  // owns only another character's skin
    EXPECT_TRUE(RuvanSkinsManager::AccountHasAnySkinsForRuvan("frost"));
    // The empty id is the default look, which counts as unlocked though no owned list names it.
    EXPECT_TRUE(RuvanSkinsManager::IsSkinUnlockedForRuvan(""));
    EXPECT_FALSE(RuvanSkinsManager::IsSkinUnlockedForRuvan("blaze_ember"));
    // These lookups take either kind of id: a skin id leads to its character in lower case, while
    // a character id gives itself back and has the empty skin id.
    EXPECT_EQ(RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId("blaze_ember"), "blaze");
    EXPECT_EQ(RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId("blaze"), "blaze");
    EXPECT_EQ(RuvanSkinsManager::GetSkinIdFromSkinOrRuvanId("blaze"), "");
}

TEST_F(RuvanSkinsManagerTest, TheSelectionIsKeptByLowerCaseCharacterAndStored) {
    RuvanSkinsManager::Initialize(Catalogue());
    RuvanSkinsManager::SetCurrentSkin("blaze_ember");  // its row names the character in capitals
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("blaze"), "blaze_ember");
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("Blaze"), "blaze_ember");
    // The row spells the character BLAZE, yet the stored key is blaze, so one character can't end
    // up with two entries that differ only in case.
    EXPECT_EQ(StoredSelection(), json({{"Data", {{"blaze", "blaze_ember"}}}}));

    // An empty id doesn't say which character it is for, so it can't clear a selection. That takes
    // RemoveRuvanSkin, which is given the character.
    RuvanSkinsManager::SetCurrentSkin("");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Use RemoveRuvanSkin to remove a skin from a ruvan"));
    RuvanSkinsManager::SetCurrentSkin("no_such_skin");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No data for skin no_such_skin"));
    RuvanSkinsManager::RemoveRuvanSkin("BLAZE");
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("blaze"), "");
    // Removing the last selection leaves the Data object in the store, only empty.
    EXPECT_EQ(StoredSelection(), json({{"Data", json::object()}}));
}

TEST_F(RuvanSkinsManagerTest, AStoredSelectionOfALostOrUnknownSkinIsDroppedAndTheStoreRewritten) {
    // The store is filled before Initialize, which reads it. The three entries meet different
    // ends: stone's skin is not in the catalogue, blaze's is known but not owned, and frost's is
    // both known and owned.
    Engine::PlayerPrefs::SetString(RuvanSkinsManager::CURRENT_RUVAN_SKIN_IDS_KEY,
                                   json({{"Data", {{"blaze", "blaze_solar"}, {"frost", "frost_ice"}, {"stone", "gone"}}}})
                                       .dump());
    // Only the catalogue is known at this point, so only the unknown skin can be dropped. Whether
    // blaze_solar is owned can't be judged until the owned skins arrive.
    RuvanSkinsManager::Initialize(Catalogue());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No data for skin gone"));
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("stone"), "");
    // With the owned list in, blaze_solar fails the check and its entry leaves the store as well,
    // so that just frost's remains.
    LoadOwned({"frost_ice"});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Ruvan blaze skin blaze_solar was selected as default in player prefs, but is not unlocked "
                             "for this account. deleting from player prefs!"));
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("blaze"), "");
    EXPECT_EQ(StoredSelection(), json({{"Data", {{"frost", "frost_ice"}}}}));
}

TEST_F(RuvanSkinsManagerTest, TheMatchKeepsEachPlayersFirstSkinAndWearsAnUnknownOneAsTheDefaultLook) {
    RuvanSkinsManager::Initialize(Catalogue());
    RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(3, "blaze_ember");
    // A second registration for the same player changes nothing; player 3 keeps blaze_ember.
    RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(3, "blaze_solar");
    EXPECT_EQ(RuvanSkinsManager::GetMatchSkinIdByPlayerId(3), "blaze_ember");
    // A server-announced skin this client's catalogue lacks.
    RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(4, "made_up");
    EXPECT_EQ(RuvanSkinsManager::GetMatchSkinIdByPlayerId(4), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No data for skin made_up"));
    // A player who was never registered gets the same empty id as one with an unknown skin, so
    // callers see the default look in both cases.
    EXPECT_EQ(RuvanSkinsManager::GetMatchSkinIdByPlayerId(9), "");
    // Every lookup of an unknown skin answers without throwing.
    EXPECT_NO_THROW({
        EXPECT_EQ(RuvanSkinsManager::GetMatchRuvan("made_up"), "");
        EXPECT_EQ(RuvanSkinsManager::GetAttackEffect("made_up", RuvanSkinsManager::Alignment::Hostile,
                                                     RuvanSkinsManager::AttackEffectType::SuperShot),
                  "");
        EXPECT_EQ(RuvanSkinsManager::GetSkinName("made_up"), "");
    });
    // The reset ends the hold of the first registration, so player 3 can take blaze_solar, which
    // was turned down before.
    RuvanSkinsManager::ResetMatchPlayerSkinIds();
    RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(3, "blaze_solar");
    EXPECT_EQ(RuvanSkinsManager::GetMatchSkinIdByPlayerId(3), "blaze_solar");
}

TEST_F(RuvanSkinsManagerTest, SkinAssetsAttachOnceAndTheSuperHitWallSoundFallsBackToTheRegularOne) {
    RuvanSkinsManager::Initialize(Catalogue());
    RuvanSkinAssetNames assets;
    assets.SkinId = "blaze_ember";
    assets.AttackHitWallSound = "ember_hit";
    assets.MatchRuvan = "ember_model";
    RuvanSkinsManager::AddSkinAssets(assets);
    EXPECT_TRUE(RuvanSkinsManager::AreSkinAssetsLoaded("blaze_ember"));
    // Only the regular wall sound was set, so asking for the super one gives ember_hit.
    EXPECT_EQ(RuvanSkinsManager::GetSound("blaze_ember", RuvanSkinsManager::SoundType::SuperAttackHitWall), "ember_hit");
    EXPECT_EQ(RuvanSkinsManager::GetMatchRuvan("blaze_ember"), "ember_model");

    // The changed model name shows which copy is kept: the second attach logs an error and
    // ember_model stays.
    assets.MatchRuvan = "second_copy";
    RuvanSkinsManager::AddSkinAssets(assets);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Skin blaze_ember was already loaded"));
    EXPECT_EQ(RuvanSkinsManager::GetMatchRuvan("blaze_ember"), "ember_model");
    // Assets attach to a catalogue row, and no row has the id stray.
    assets.SkinId = "stray";
    RuvanSkinsManager::AddSkinAssets(assets);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No backend data for stray"));
}

// Owned skins and the selection belong to one account: clearing the account state (the account
// swap does) makes the next account load its own, and a later login reads the selection the
// store now holds.
TEST_F(RuvanSkinsManagerTest, TheAccountsSkinsDoNotOutliveAnAccountSwapOrALogin) {
    RuvanSkinsManager::Initialize(Catalogue());
    LoadOwned({"blaze_ember"});
    RuvanSkinsManager::SetCurrentSkin("blaze_ember");
    RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(1, "blaze_ember");

    // Clears the owned skins, the selection and the match's skins together, as the three checks
    // below show.
    RuvanSkinsManager::ClearAccountState();
    Engine::PlayerPrefs::DeleteAll();  // what the swap does to the store
    EXPECT_FALSE(RuvanSkinsManager::IsSkinUnlockedForRuvan("blaze_ember"));
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("blaze"), "");
    EXPECT_EQ(RuvanSkinsManager::GetMatchSkinIdByPlayerId(1), "");

    RuvanSkinsManager::Initialize(Catalogue());  // the next login: the catalogue stays, the selection is read again
    EXPECT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId("blaze"), "");
    // Emptied so that the list holds just what the next load sends. One query in it proves that
    // the load asks the backend again and doesn't reuse the former account's answer.
    lobby.queries.clear();
    LoadOwned({"frost_ice"});
    EXPECT_EQ(lobby.queries, std::vector<std::string>{RuvanSkinsManager::AccountSkinsQuery});
    EXPECT_TRUE(RuvanSkinsManager::IsSkinUnlockedForRuvan("frost_ice"));
    EXPECT_FALSE(RuvanSkinsManager::IsSkinUnlockedForRuvan("blaze_ember"));
}
