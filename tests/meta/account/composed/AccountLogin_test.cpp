// A client with no screen logs in to the dev backend and sets its account up the way the
// start-up does (the level economy, the remote models, the account from the login reply, the
// owned skins), through the real backend client and the account's installed services; what it
// ends with is what the dev backend's account record holds.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/http/QuindleRequests.h"
#include "backend/http/QuindleResponses.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/query/GQLModelsHelper.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "engine/core/Object.h"
#include "meta/account/AccountManagerHooks.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "match/core/data/WeaponDataLoader.h"
#include "meta/account/AccountCoreInstall.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/PlayerData.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "match/players/Player.h"
#include "startup/ServerComposition.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"
#include "tests/support/HookSeam.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::Account;
using nlohmann::json;
namespace Q = Harlo::Quindle;

// The account seams the client queries, with the type each held before main(): the hooks are
// inline variables of the headers above, initialised before this one.
#define RUVO_ACCOUNT_SEAM(hook) RUVO_HOOK_SEAM(hook)
const std::vector<HookSeam> g_accountSeams = {
    RUVO_ACCOUNT_SEAM(AccountHooks::ResetProgressionRoads),
    RUVO_ACCOUNT_SEAM(AccountHooks::ResetMatchPlayerSkinIds),
    RUVO_ACCOUNT_SEAM(AccountHooks::RegisterSkinIdForMatchPlayerId),
    RUVO_ACCOUNT_SEAM(AccountHooks::CurrentRuvanId),
    RUVO_ACCOUNT_SEAM(AccountHooks::GetRuvanCurrentSkinId),
    RUVO_ACCOUNT_SEAM(AccountHooks::AccountName),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::UserEnteredMatch),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::GetMatchTypeCoinPool),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::SetCoinPool),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::LoadRuvanLevelEconomy),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::SetIsPlayAgain),
    RUVO_ACCOUNT_SEAM(MatchAccountHooks::GetRuvanLevel),
    RUVO_ACCOUNT_SEAM(Ruvo::Match::MatchForBotsHooks::TutorialMatchesCompleted),
    RUVO_ACCOUNT_SEAM(AccountManagerHooks::ConvertRoadsAccountData),
    RUVO_ACCOUNT_SEAM(AccountManagerHooks::UpdateRoadsStatus),
    RUVO_ACCOUNT_SEAM(AccountManagerHooks::InitializeSkins),
    RUVO_ACCOUNT_SEAM(AccountManagerHooks::IsSkinUnlockedForRuvan),
    RUVO_ACCOUNT_SEAM(AccountManagerHooks::SetDefaultRuvanId),
    RUVO_ACCOUNT_SEAM(ProgressionRoadsManager::AccountProgress),
};

using AccountLoginTest = AccountDevBackendFixture;

TEST_F(AccountLoginTest, TheClientsAccountPoolsSkinsAndRoadsAreTheDevBackendsRecord) {
    // The first login makes the device's account; its record then gets belongings of its own.
    const std::string accountId = Login()["id"];
    backend->Post("/__test/account_record",
                  {{"id", accountId},
                   {"record",
                    {{"resources",
                      {{"gems", 77}, {"stars", 27}, {"xp", 160}, {"ruvo_coins", 410},
                       {"ruvan_levels", {{{"name", "blaze"}, {"level", 3}}}},
                       {"ruvan_power", {{{"name", "blaze"}, {"power", 42}}}},
                       {"unlocked_ruvans", {"blaze", "frost"}}}},
                     {"match_passes", 3},
                     {"default_ruvan", "blaze"},
                     {"skin_ids", {"blaze_ember"}},
                     {"road_claims", {{"xp:regular", {1}}}},
                     {"coin_pools", {{{"match_type", "coin_rush"}, {"ruvo_coins", 40}}}}}}});
    const json reply = Login();
    ASSERT_EQ(reply["id"], accountId);
    auto& session = Q::Quindle::Client()->Session();
    ASSERT_EQ(session.AccountId, accountId);
    ConnectAndAuthenticate();

    // The start-up's loads, in its order.
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
    ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
    ASSERT_NO_FATAL_FAILURE(Await(MatchAccountHooks::LoadRuvanLevelEconomy(), "level economy"));
    ASSERT_NO_FATAL_FAILURE(Await(GQLModelsHelper::LoadData(), "remote models"));
    AccountManager* accounts = ClientServices::AccountManager();
    ASSERT_NE(accounts, nullptr);
    accounts->InitAccount(reply);
    ASSERT_NO_FATAL_FAILURE(Await(RuvanSkinsManager::LoadAccountSkinIds(), "owned skins"));

    const json record = backend->Get("/__test/account_record", {{"id", accountId}});
    const RuvoAccount account = accounts->Account();
    EXPECT_EQ(account.Uid, accountId);
    EXPECT_EQ(account.Gems, record["resources"]["gems"]);
    EXPECT_EQ(account.Stars, record["resources"]["stars"]);
    EXPECT_EQ(account.Xp, record["resources"]["xp"]);
    EXPECT_EQ(account.RuvoCoins, record["resources"]["ruvo_coins"]);
    EXPECT_EQ(account.MatchPasses, record["match_passes"]);
    EXPECT_EQ(account.RuvansResources.GetRuvanResourcesByName("blaze").Power, 42);
    EXPECT_TRUE(account.RuvansResources.GetRuvanResourcesByName("frost").Unlocked);
    // What a player entity of the match gets, through the program's composition: its level's
    // row of the store, not the all-zero row.
    Ruvo::Startup::ServerComposition::Install();
    EXPECT_EQ(MatchAccountHooks::GetRuvanLevel("blaze"), 3);
    const auto row = Ruvo::Match::Player::LevelEconomyOfLevel(MatchAccountHooks::GetRuvanLevel("blaze"));
    EXPECT_EQ(row.level, 3);
    EXPECT_EQ(row.health_bonus_pct, 10);
    EXPECT_EQ(row.reward_type.value_or(""), "ruvo_coins_m");
    EXPECT_EQ(account.MatchesTypeInfo.GetInfoByType("battle_royale").TokensPerBox, 10);
    // Pools, skins and roads.
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("coin_rush"), 40);
    EXPECT_TRUE(RuvanSkinsManager::IsSkinUnlockedForRuvan("blaze_ember"));
    EXPECT_FALSE(RuvanSkinsManager::IsSkinUnlockedForRuvan("frost_glacier"));
    EXPECT_EQ(RuvanSkinsManager::GetAllSkinIdsForRuvan("blaze"), (std::vector<std::string>{"", "blaze_ember", "blaze_solar"}));
    EXPECT_TRUE(ProgressionRoadsManager::CheckDidCollectRoadItem(1, RoadType::Xp, false));
    EXPECT_FALSE(ProgressionRoadsManager::CheckDidCollectRoadItem(2, RoadType::Xp, false));
    EXPECT_EQ(ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp), 2);  // 160 Xp: past 50 and 150
    EXPECT_EQ(ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Stars), 2);
    EXPECT_EQ(RuvanLevelEconomyStore::MaxRuvanLevel(), 10);
    EXPECT_EQ(PlayerData::DefaultRuvanId(), "blaze");

    // The player picks blaze in its ember skin; the backend's next "match data req" hears both.
    const auto blaze = Data::GameData::Instance()->GetRuvanById("blaze");
    ASSERT_NE(blaze, nullptr);
    blaze->ApplyRuvanClientAssets("", "", "", "", "blaze_model", "");
    blaze->ApplyWeaponClientAssets(*Engine::GameObject::Create("Weapon")->AddComponent<Data::WeaponDataLoader>());
    RuvanSkinsManager::SetCurrentSkin("blaze_ember");
    PlayerData::SetCurrentRuvan("blaze", true);
    EXPECT_EQ(AccountHooks::CurrentRuvanId(), "blaze");
    backend->Post("/__test/lobby/events", {{"id", accountId}, {"events", {{{"n", "match data req"}, {"d", json::object()}}}}});
    ASSERT_TRUE(Until([&] { return !ReceivedPayloads("matchmeta").empty(); }));
    const json meta = json::parse(*Engine::Base64::Decode(ReceivedPayloads("matchmeta").back()["m"].get<std::string>()));
    EXPECT_EQ(meta["ruvan"], "blaze");
    EXPECT_EQ(meta["skin_id"], "blaze_ember");
}

// A reply that lists no unlocked characters unlocks the default one, which a fresh install
// then holds in its viewed list behind a leading comma.
TEST_F(AccountLoginTest, WithoutUnlockedCharactersTheDefaultOneIsUnlockedAndViewed) {
    const std::string accountId = Login()["id"];
    backend->Post("/__test/account_record",
                  {{"id", accountId},
                   {"record", {{"resources", {{"unlocked_ruvans", nullptr}}}, {"default_ruvan", "frost"}}}});
    const json reply = Login();
    ASSERT_FALSE(reply["resources"].contains("unlocked_ruvans"));
    ConnectAndAuthenticate();
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
    ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
    ASSERT_NO_FATAL_FAILURE(Await(GQLModelsHelper::LoadData(), "remote models"));
    ClientServices::AccountManager()->InitAccount(reply);
    EXPECT_TRUE(ClientServices::AccountManager()->Account().RuvansResources.GetRuvanResourcesByName("frost").Unlocked);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(AccountManager::VIEWED_RUVANS_PREF_KEY), ",frost");
}

// What main() installs for the client fills every account seam the client queries.
TEST(AccountSeams, TheClientsInstallFillsEveryAccountSeam) {
    InstallAccountCore();
    InstallAccountServices();
    for (const HookSeam& seam : g_accountSeams) EXPECT_TRUE(seam.Filled()) << seam.name << " is left as it started";
    EXPECT_NE(Ruvo::Match::IRuvanSkinsManager::Instance(), nullptr);
    EXPECT_TRUE(static_cast<bool>(ProgressionRoadsManager::PayAndCommitStarsSkip));
}

}  // namespace
}  // namespace Ruvo::Testing
