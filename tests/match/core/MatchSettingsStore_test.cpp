/*
 * Fills the static settings store with backend rows and reads them back through its views, once as
 * the phone and once as the dedicated server. The game data has to be made first, because the
 * phone compares the rows with the match types it knows. A row is found by its type together with
 * its tournament flag, and SetData decides by the process role which of the views it fills.
 */
#include "match/core/MatchSettingsStore.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Match;

namespace {

// The order also goes into the victory price as 100 plus the order, so a price read back tells
// which row it came from: 100 for the regular battle royale and 105 for its tournament.
MatchSettings Row(const std::string& type, int order, bool tournament = false) {
    MatchSettings row;
    row.match_type = type;
    row.order_in_client = order;
    row.is_tournament = tournament;
    row.currency_required_for_victory = 100 + order;
    return row;
}

class MatchSettingsStoreTest : public Ruvo::Testing::GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        MatchSettingsStore::ResetForTesting();
    }
    void TearDown() override {
        MatchSettingsStore::ResetForTesting();
        GameDataFixture::TearDown();
    }
};

}  // namespace

TEST_F(MatchSettingsStoreTest, OnThePhoneVisibleRegularTypesAreOrderedForTheLobby) {
    MakeGameDataWithMatchTypes(false);
    Engine::ScopedLogCapture log;
    // coin_rush, battle_royale and base_busters are visible; training is not.
    std::vector<MatchSettings> rows = {Row("coin_rush", 2),    Row("battle_royale", 0),
                                       Row("base_busters", 1), Row("battle_royale", 5, true),
                                       Row("chess", 0),        MatchSettingsStore::TrainingLoginRow()};
    // The training row is the last one in the list. It becomes auto-unlocked, and is reported as
    // such below even though the lobby does not show it.
    rows.back().is_auto_unlocked = true;
    MatchSettingsStore::SetData(rows);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Match type chess from backend does not exist in client's scriptable objects"));
    EXPECT_EQ(MatchSettingsStore::MatchTypesByOrder(),
              (std::vector<std::string>{"battle_royale", "base_busters", "coin_rush"}));
    EXPECT_EQ(MatchSettingsStore::GetMatchSettingsIndexById("coin_rush"), 2);
    // A type outside the lobby's order gives index 0 and an error in the log. That is also the
    // index of battle_royale, so the number alone does not tell a caller that the lookup failed.
    EXPECT_EQ(MatchSettingsStore::GetMatchSettingsIndexById("training"), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type training does not exist in store data"));

    EXPECT_EQ(MatchSettingsStore::GetMatchSettings(false, "base_busters").CurrencyRequiredForVictory, 101);
    EXPECT_EQ(MatchSettingsStore::GetMatchSettings(true, "battle_royale").CurrencyRequiredForVictory, 105);
    // coin_rush has only a regular row, and the lookup throws instead of falling back to it.
    EXPECT_THROW(MatchSettingsStore::GetMatchSettings(true, "coin_rush"), std::out_of_range);
    EXPECT_EQ(MatchSettingsStore::GetAutoUnlockedMatchTypes(), (std::vector<std::string>{"training"}));
    EXPECT_EQ(MatchSettingsStore::LocalPlayAuthorityRegularMatchSettings().at("training").max_match_time, 999999);
    EXPECT_EQ(MatchSettingsStore::LocalPlayAuthorityTournamentMatchSettings().size(), 1u);

    // Row() sets none of the first three values, so these are what a row gets when nothing is
    // given for them.
    const auto& view = MatchSettingsStore::GetMatchSettings(false, "coin_rush");
    EXPECT_EQ(view.CratesHp, 1500);
    EXPECT_FLOAT_EQ(view.RespawnCooldown, 5.0f);
    EXPECT_FLOAT_EQ(view.PlayerModelsScale, 1.0f);
    EXPECT_EQ(view.OrderInClient, 2);
}

TEST_F(MatchSettingsStoreTest, TheDedicatedServerFillsOnlyTheClientViews) {
    // The role is set before the data because SetData depends on it: on the server the lobby order
    // and the local play settings stay empty, while GetMatchSettings still works.
    ProcessRole::SetDedicatedServer(true);
    MakeGameDataWithMatchTypes(true);
    MatchSettingsStore::SetData(MatchSettings::BuiltInRows());
    EXPECT_TRUE(MatchSettingsStore::MatchTypesByOrder().empty());
    EXPECT_TRUE(MatchSettingsStore::LocalPlayAuthorityRegularMatchSettings().empty());
    EXPECT_EQ(MatchSettingsStore::GetMatchSettings(false, "practice").StructureSafeLevels,
              (std::array<int, 3>{40, 60, 200}));
    // A second row of a type replaces the first.
    MatchSettings again = Row("practice", 0);
    again.structure_hp = 999;
    // The built-in rows already contain a practice row, and the new one is appended after it. The
    // later row wins, so the structure health read back is 999.
    auto rows = MatchSettings::BuiltInRows();
    rows.push_back(again);
    MatchSettingsStore::SetData(rows);
    EXPECT_EQ(MatchSettingsStore::GetMatchSettings(false, "practice").StructureHp, 999);
}
