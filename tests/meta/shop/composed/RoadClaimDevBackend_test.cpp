// Road reward claims against the dev backend through the real lobby, the installed claim flow
// and the real rewards displayer: a granted claim plays its ceremony and completes, a refused
// one gives the reward back to be claimed again, a known character's power is committed by its
// ceremony, and the next login shows the claims the backend kept.
#include <gtest/gtest.h>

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
    static bool Collected(RoadType road, int level) {
        Account::RoadLevelData data;
        return ProgressionRoadsManager::TryGetLevelData(road, level, data) && data.BasicReward.DidCollect;
    }
    // Claims a basic reward and answers its ceremonies as the player and the animation do;
    // true when the claim's completion ran.
    bool Claim(RoadType road, int level) {
        bool completed = false;
        const size_t calls = ReceivedPayloads("call").size();
        EXPECT_TRUE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(road, level, false, RoadRewardType::None,
                                                                     [&] { completed = true; }));
        EXPECT_TRUE(Collected(road, level));  // marked while the backend answers
        EXPECT_TRUE(Until([&] { return ReceivedPayloads("call").size() > calls; }));
        // The reply either starts a ceremony or ends the claim.
        for (int shown = 0; shown < 4 && !completed; ++shown) {
            if (!Until([&] { return displayer->IsCeremonyPending() || !Collected(road, level); }, 0.05, 5.0)) break;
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
