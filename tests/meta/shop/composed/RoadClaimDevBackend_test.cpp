// Road reward claims against the dev backend through the real lobby, the installed claim flow
// and the real rewards displayer: a granted claim plays its ceremony and completes, a refused
// one gives the reward back to be claimed again, a known character's power is committed by its
// ceremony, and the next login shows the claims the backend kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RewardDisplays.h"
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::ProgressionRoadsManager;
using Account::RoadRewardType;
using Account::RoadType;
using OutOfMatch::Screens::Roads::ProgressionRoadsRewardsDisplayer;
using nlohmann::json;

class RoadClaimDevBackendTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        OutOfMatch::Screens::Roads::InstallRoadsScreens();
        ProgressionRoadsManager::ShowOrRefreshRoadsScreen = [this] { ++refreshes; };
    }
    void TearDown() override {
        if (auto* d = ProgressionRoadsRewardsDisplayer::Instance()) Engine::Destroy(&d->GetGameObject());
        Account::RewardDisplays::ResetToDefaults();
        ProgressionRoadsManager::ShowOrRefreshRoadsScreen = [] {};
        ProgressionRoadsManager::OpenRoadRewardFlow = [](RoadType, int, bool, std::function<void()>) {
            return Engine::Promise<void>::Rejected("no road reward flow is installed");
        };
        AccountDevBackendFixture::TearDown();
    }

    // Logs in with the road progress on the record and builds the account and its roads as
    // start-up does.
    void Start(int xp, int stars) {
        accountId = Login()["id"];
        backend->Post("/__test/account_record",
                      {{"id", accountId}, {"record", {{"resources", {{"xp", xp}, {"stars", stars}}}}}});
        const json reply = Login();
        ConnectAndAuthenticate();
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        Account::ClientServices::AccountManager()->InitAccount(reply);
        displayer = OutOfMatch::Screens::Roads::BuildProgressionRoadsRewardsDisplayer();
        ASSERT_NE(displayer, nullptr);
    }
    // The next login: the account and its roads built again from what the backend answers.
    void Relogin() {
        const json reply = Login();
        Account::GQLModelsHelper::ResetForTesting();
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        Account::ClientServices::AccountManager()->InitAccount(reply);
    }
    int Power(const std::string& ruvan) const {
        return Account::ClientServices::AccountManager()->Account().RuvansResources.GetRuvanResourcesByName(ruvan).Power;
    }
    int RecordPower(const std::string& ruvan) {
        const json record = Record();
        for (const auto& e : record["resources"]["ruvan_power"])
            if (e["name"] == ruvan) return e["power"];
        return 0;
    }
    static bool Collected(RoadType road, int level, bool gold = false) {
        Account::RoadLevelData data;
        return ProgressionRoadsManager::TryGetLevelData(road, level, data) &&
               (gold ? data.GoldPassReward : data.BasicReward).DidCollect;
    }
    // What a road claim can change, on the client (queued gains included) or stored.
    struct Purse {
        int gems = 0, coins = 0, stars = 0;
        bool operator==(const Purse&) const = default;
    };
    static Purse Client() {
        const auto a = Account::ClientServices::AccountManager()->GetAccountWithTransaction(
            false, Account::ReceivedResourcesOrigin::None, {}, false, "");
        return {a.Gems, a.RuvoCoins, a.Stars};
    }
    Purse Stored() {
        const json res = Record()["resources"];
        return {res.value("gems", 0), res.value("ruvo_coins", 0), res.value("stars", 0)};
    }
    // The next login as the application's reset and a new start-up make it: an empty
    // transaction queue, the roads dropped, the account anew.
    void FreshLogin() {
        Account::ClientServices::AccountManager()->ClearTransactions();
        ProgressionRoadsManager::ResetData();
        ASSERT_NO_FATAL_FAILURE(Relogin());
    }
    // Claims a basic reward and answers its ceremonies as the player and the animation do;
    // true when the claim's completion ran.
    bool Claim(RoadType road, int level, bool gold = false) {
        bool completed = false;
        const size_t calls = ReceivedPayloads("call").size();
        EXPECT_TRUE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(road, level, gold, RoadRewardType::None,
                                                                     [&] { completed = true; }));
        EXPECT_TRUE(Collected(road, level, gold));  // marked while the backend answers
        EXPECT_TRUE(Until([&] { return ReceivedPayloads("call").size() > calls; }));
        // The reply either starts a ceremony or ends the claim.
        for (int shown = 0; shown < 4 && !completed; ++shown) {
            if (!Until([&] { return displayer->IsCeremonyPending() || !Collected(road, level, gold); }, 0.05, 5.0)) break;
            if (!displayer->IsCeremonyPending()) break;
            ceremonies.push_back(static_cast<int>(displayer->DisplayedRewardType()));
            if (displayer->IsKnownPower()) {
                displayer->OnHideRewardsClicked();  // skips to the end
                powerAfterSkip = Power(powerRuvan);
            }
            displayer->OnHideRewardsClicked();
            Pump(0.05);
            displayer->OnRewardsHidden();
            Pump(0.05);
        }
        return completed;
    }
    json LastCallBody() {
        const auto calls = ReceivedPayloads("call");
        if (calls.empty()) return json();
        const json& call = calls.back();
        return json{{"ep", call["ep"]}, {"body", call["body"].is_string() ? json::parse(call["body"].get<std::string>()) : call["body"]}};
    }
    json Record() { return backend->Get("/__test/account_record", {{"id", accountId}}); }

    std::string accountId;
    ProgressionRoadsRewardsDisplayer* displayer = nullptr;
    std::vector<int> ceremonies;
    std::string powerRuvan;
    int powerAfterSkip = -1;
    int refreshes = 0;
};

TEST_F(RoadClaimDevBackendTest, ClaimsAreGrantedOrGivenBackAndTheNextLoginShowsWhatTheBackendKept) {
    ASSERT_NO_FATAL_FAILURE(Start(160, 30));
    auto* manager = Account::ClientServices::AccountManager();
    ASSERT_FALSE(Collected(RoadType::Xp, 1));

    // Xp level 1: 25 coins, shown by the displayer, queued on the account, then the completion.
    const int coins = manager->GetAccountWithTransaction(false, Account::ReceivedResourcesOrigin::None, {}, false, "")
                          .RuvoCoins;
    EXPECT_TRUE(Claim(RoadType::Xp, 1));
    EXPECT_EQ(LastCallBody(), (json{{"ep", "claim_road_item"},
                                    {"body", {{"road_type", "xp"}, {"road_level", 1}, {"gold_pass", false}}}}));
    EXPECT_EQ(ceremonies, std::vector<int>{static_cast<int>(RoadRewardType::RuvoCoinsLarge)});
    EXPECT_TRUE(Collected(RoadType::Xp, 1));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(manager->GetAccountWithTransaction(false, Account::ReceivedResourcesOrigin::None, {}, false, "")
                  .RuvoCoins,
              coins + 25);

    // A claim the backend refuses (the record's xp no longer reaches level 2) gives the reward
    // back at once, without a ceremony or the completion.
    ceremonies.clear();
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"xp", 100}}}}}});
    EXPECT_FALSE(Claim(RoadType::Xp, 2));
    EXPECT_TRUE(ceremonies.empty());
    EXPECT_FALSE(Collected(RoadType::Xp, 2));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Record()["road_claims"]["xp:regular"], (json{1}));
    // ... and once the backend grants it, it is claimed again.
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"xp", 160}}}}}});
    EXPECT_TRUE(Claim(RoadType::Xp, 2));
    EXPECT_EQ(ceremonies, std::vector<int>{static_cast<int>(RoadRewardType::GemsSmall)});
    EXPECT_TRUE(Collected(RoadType::Xp, 2));

    // Stars level 2: power for the account's character, committed by its ceremony's skip.
    ceremonies.clear();
    powerRuvan = Record()["default_ruvan"];
    const int powerBefore = Power(powerRuvan);
    EXPECT_TRUE(Claim(RoadType::Stars, 2));
    EXPECT_EQ(ceremonies, std::vector<int>{static_cast<int>(RoadRewardType::Power)});
    EXPECT_EQ(powerAfterSkip, powerBefore + 15);
    EXPECT_EQ(RecordPower(powerRuvan), powerBefore + 15);

    // A claim the backend already holds is refused and given back too.
    ProgressionRoadsManager::ClaimRewardFailed(RoadType::Xp, 1, false);
    EXPECT_FALSE(Claim(RoadType::Xp, 1));
    EXPECT_FALSE(Collected(RoadType::Xp, 1));

    // The next login builds the roads from the claims the backend kept.
    ASSERT_NO_FATAL_FAILURE(Relogin());
    EXPECT_TRUE(Collected(RoadType::Xp, 1));
    EXPECT_TRUE(Collected(RoadType::Xp, 2));
    EXPECT_TRUE(Collected(RoadType::Stars, 2));
    EXPECT_FALSE(Collected(RoadType::Stars, 1));
    EXPECT_EQ(Record()["road_claims"]["xp:regular"], (json{1, 2}));
}

// Each way a claim's reply can go, on one account: the reward shown collected or given back, and
// the next login's account equal to the backend's record and to the client's own.
TEST_F(RoadClaimDevBackendTest, EachClaimReplyKeepsTheAccountTheBackendKept) {
    accountId = Login()["id"];
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"is_goldpass_active", true}}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(160, 30));
    const auto patch = [this](json resources) {
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", resources}}}});
    };
    struct Row {
        const char* what;
        std::function<void()> answer;  // how the backend is made to answer, before the login
        std::function<void()> after;   // what the backend changes after it
        RoadType road;
        int level;
        bool gold;
        bool completed;  // granted and shown
        bool kept;       // the backend holds the claim afterwards
    };
    const Row rows[] = {
        {"granted", [] {}, [] {}, RoadType::Xp, 1, false, true, true},
        {"level not reached on the backend", [] {}, [&] { patch({{"xp", 100}}); }, RoadType::Xp, 2, false, false, false},
        {"gold pass gone on the backend", [] {}, [&] { patch({{"is_goldpass_active", false}}); }, RoadType::Xp, 1, true,
         false, false},
        {"already claimed: 601",
         [&] { patch({{"is_goldpass_active", true}}); },
         [] { ProgressionRoadsManager::ClaimRewardFailed(RoadType::Xp, 1, false); }, RoadType::Xp, 1, false, false, true},
        {"gold half granted", [] {}, [] {}, RoadType::Xp, 1, true, true, true},
        {"no reply: granted on the backend, given back on the client",
         [] {},
         [&] {
             lobby->RequestTimeout = 0.5f;
             json withheld = json::array();
             for (int k = 0; k < Harlo::Quindle::Lobby::QuindleLobbyClient::MaxRequestAttempts; ++k)
                 withheld.push_back({{"mode", "withhold"}});
             Script("call", withheld);
         },
         RoadType::Stars, 1, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.answer();
        ASSERT_NO_FATAL_FAILURE(FreshLogin());
        const Purse start = Client();
        ASSERT_EQ(start, Stored());
        row.after();
        ceremonies.clear();
        EXPECT_EQ(Claim(row.road, row.level, row.gold), row.completed);
        lobby->RequestTimeout = 8.0f;
        EXPECT_EQ(Collected(row.road, row.level, row.gold), row.completed);
        EXPECT_EQ(ceremonies.empty(), !row.completed);
        if (row.completed) EXPECT_NE(Client(), start);
        if (row.completed || !row.kept) EXPECT_EQ(Client(), Stored());
        if (!row.completed) EXPECT_EQ(Client(), start) << "nothing granted before a reply";

        ASSERT_NO_FATAL_FAILURE(FreshLogin());
        EXPECT_EQ(Client(), Stored()) << "the next login";
        EXPECT_EQ(Collected(row.road, row.level, row.gold), row.kept);
    }
}

// The reply is lost (the backend granted the claim, the client never hears it): the reward comes
// back to be tapped, the backend refuses the second claim, and the next login shows it collected.
TEST_F(RoadClaimDevBackendTest, AClaimWithoutAReplyGivesTheRewardBackUntilTheNextLogin) {
    ASSERT_NO_FATAL_FAILURE(Start(160, 30));
    Engine::ScopedLogCapture log;
    lobby->RequestTimeout = 0.5f;
    json withheld = json::array();
    for (int k = 0; k < Harlo::Quindle::Lobby::QuindleLobbyClient::MaxRequestAttempts; ++k)
        withheld.push_back({{"mode", "withhold"}});
    Script("call", withheld);
    EXPECT_FALSE(Claim(RoadType::Xp, 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Error claiming road item: "));
    EXPECT_FALSE(Collected(RoadType::Xp, 1));
    EXPECT_TRUE(ceremonies.empty());
    EXPECT_EQ(Record()["road_claims"]["xp:regular"], (json{1}));

    EXPECT_FALSE(Claim(RoadType::Xp, 1));  // 601: the backend holds it already
    EXPECT_FALSE(Collected(RoadType::Xp, 1));
    EXPECT_EQ(refreshes, 0);
    ASSERT_NO_FATAL_FAILURE(Relogin());
    EXPECT_TRUE(Collected(RoadType::Xp, 1));
}

}  // namespace
}  // namespace Ruvo::Testing
