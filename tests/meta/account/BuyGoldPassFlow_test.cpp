// The gold pass purchase's reply handling.
#include "meta/account/BuyGoldPassFlow.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "tests/meta/account/RewardFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Testing {
namespace {

using Account::BuyGoldPassFlow;
using Harlo::Quindle::Lobby::QuindleResponseStatus;

class PaidListener : public BuyGoldPassFlow::IGoldpassPurchasedListener {
public:
    // Keeps each price reported, in order, so a test can check the amount and also that a second
    // report or an unwanted one did not come.
    void OnGoldpassPurchased(int gemsPaid) override { paid.push_back(gemsPaid); }
    std::vector<int> paid;
};

class BuyGoldPassFlowTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        MakePopup();
        Account::Models models;
        // The price every test here works with: a balance of 15 just covers it and ends at 0.
        models.shop_and_road_settings_v1.goldpass_gem_cost = 15;
        Account::ClientServices::SetModels(models);
        Account::ProgressionRoadsManager::ResetForTesting();
        // Registered by address, and the listener is a member of this fixture, so TearDown has to
        // unregister it before the fixture is destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    }
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
        // Models and the road manager's gold pass state are static, so they are put back here;
        // otherwise the price or an owned pass would carry over into the next test.
        Account::ClientServices::SetModels({});
        Account::ProgressionRoadsManager::ResetForTesting();
        RewardFixture::TearDown();
    }
    static Harlo::Quindle::Core::BuyGoldPassResponse Reply(QuindleResponseStatus status) {
        Harlo::Quindle::Core::BuyGoldPassResponse r;
        r.status = status;
        return r;
    }
    PaidListener listener;
};

TEST_F(BuyGoldPassFlowTest, APurchasePaysThePriceAndRefreshesOnce) {
    Manager()->SetGems(15);
    int refreshed = 0;
    // No balance is -1, so a refresh that never ran can be told from one that saw 0 gems.
    int gemsSeenByRefresh = -1;
    BuyGoldPassFlow flow([&] {
        ++refreshed;
        gemsSeenByRefresh = Manager()->Account().Gems;
    });
    flow.OnReply(Reply(QuindleResponseStatus::STATUS_SUCCESS));
    EXPECT_TRUE(Account::ProgressionRoadsManager::HasGoldPass());
    EXPECT_EQ(Manager()->Account().Gems, 0);
    EXPECT_EQ(gemsSeenByRefresh, 15);  // the refresh comes before the gems change
    EXPECT_EQ(listener.paid, std::vector<int>{15});
    // The 15 gems were taken by a committed change, so nothing is left waiting in the queue.
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
    // A second success reply to the same flow must not run the refresh again; the count stays at
    // 1.
    flow.OnReply(Reply(QuindleResponseStatus::STATUS_SUCCESS));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(BuyGoldPassFlowTest, RefusalsLeaveEverything) {
    struct Case {
        QuindleResponseStatus status;
        std::string popup;
        bool logged;
    };
    // The two refusals report differently: too few gems opens a pop-up and logs no such error,
    // while a general error logs one and opens no pop-up.
    for (const Case& c : {Case{QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES, "Cannot afford! / Not enough gems!", false},
                          Case{QuindleResponseStatus::STATUS_GENERAL_ERROR, "", true}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // Closes what the previous case opened; without it the general error case, which expects
        // no pop-up, would still find the "Not enough gems!" one.
        popup->CloseManually();
        Manager()->SetGems(15);
        Engine::ScopedLogCapture log;
        bool refreshed = false;
        // Each case gets its own flow, so no state from an earlier reply can explain why the
        // refresh did not run.
        BuyGoldPassFlow([&] { refreshed = true; }).OnReply(Reply(c.status));
        EXPECT_EQ(OpenPopup(), c.popup);
        EXPECT_EQ(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "Cannot purchase gold pass"), c.logged);
        EXPECT_FALSE(Account::ProgressionRoadsManager::HasGoldPass());
        EXPECT_FALSE(refreshed);
        EXPECT_EQ(Manager()->Account().Gems, 15);
        EXPECT_TRUE(listener.paid.empty());
    }
}

}  // namespace
}  // namespace Ruvo::Testing
