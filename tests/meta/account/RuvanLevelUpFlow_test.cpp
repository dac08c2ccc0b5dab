// Character level-up: the client's checks before sending, and what each reply does.
#include "meta/account/RuvanLevelUpFlow.h"

#include <gtest/gtest.h>

#include "backend/codec/JsonRecord.h"
#include "backend/utils/ListenerUtils.h"
#include "foundation/game/ui/InGameNotifications.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RuvanLevelUpFlow;
using Reply = RuvanLevelUpFlow::UpgradeRuvanResponse;

// Keeps level-ups alone, as "id level"; the other two callbacks are ignored.
class LevelListener : public Account::IManageRuvanListener {
public:
    void OnRuvanUnlocked(const std::string&, Account::ReceivedResourcesOrigin) override {}
    void OnRuvanChanged(const std::string&, const std::string&) override {}
    void OnRuvanLeveledUp(const std::string& id, int level) override { heard.push_back(id + " " + std::to_string(level)); }
    std::vector<std::string> heard;
};

// Runs the flow against the logged-in account with one economy row. Both endings of a flow go to
// results, "success" or the failure reason, so comparing the whole list also shows that exactly
// one callback ran, once. Notes hold title and text joined without a separator.
class RuvanLevelUpFlowTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        MakePopup();
        Utils::InGameNotifications::Notify = [this](Utils::NotificationType, const std::string& title,
                                                    const std::string& text) { notes.push_back(title + text); };
        // zuko: level 2, power 10; the account holds 15 gems.
        Account::RuvanLevelEconomy row;
        row.level = 2;
        row.power_required = 10;
        row.gem_cost = 15;
        // This is the only row, so a ruvan at another level has no known cost on the client.
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy({row});
        Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    }
    void TearDown() override {
        // The listener and the Notify function both point into this fixture, so they are removed
        // before the base fixture is torn down.
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
        Utils::InGameNotifications::Notify = nullptr;
        Account::RuvanLevelEconomyStore::ResetForTesting();
        RewardFixture::TearDown();
    }
    RuvanLevelUpFlow Flow(const std::string& id = "zuko") {
        return RuvanLevelUpFlow(id, [this] { results.push_back("success"); },
                                [this](const std::string& reason) { results.push_back(reason); });
    }
    // The change is committed without announcements, so that setting up a test adds none to those
    // it checks later.
    void SetZuko(int32_t power, int32_t gems) {
        Manager()->SetRuvanResourcesDataManually("zuko", 0, power, true);
        Manager()->CommitTransactionsWithoutAnnouncements();
        Manager()->SetGems(gems);
    }
    // Decodes through the same JSON codec as the record types use elsewhere, so a test can leave
    // fields out and get the record's own defaults.
    static Reply FromJson(const nlohmann::json& j) {
        return Harlo::Quindle::Utils::JsonRecord::FromJson<Reply>(j, Harlo::Quindle::Utils::JsonMode::Socket);
    }

    std::vector<std::string> notes, results;
    LevelListener listener;
};

TEST_F(RuvanLevelUpFlowTest, TheClientChecksPowerFirstAndSendsOnlyWhenBothSuffice) {
    // No lobby client exists in the test, so an attempt to send fails with this reason. Seeing it
    // proves that the client's own checks passed.
    const std::string sent = "Cannot level up ruvan zuko Reason: Quindle: Lobby: no lobby client";
    const std::string refused = "Cannot level up ruvan zuko Reason: InsufficientResources";
    struct Case {
        const char* name;
        int32_t power, gems;
        std::vector<std::string> notes;
        std::string result;
    };
    // With both short, only the power note appears, which fixes the order of the checks. Having
    // exactly 10 power and 15 gems is enough; one less of either is not.
    const std::vector<Case> cases = {
        {"both short", 9, 14, {"Not Enough Power"}, refused},
        {"power short", 9, 15, {"Not Enough Power"}, refused},
        {"gems one short", 10, 14, {"Not Enough Gems"}, refused},
        {"exact amounts", 10, 15, {}, sent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        results.clear();
        SetZuko(c.power, c.gems);
        Engine::ScopedLogCapture log;
        Flow().Execute();
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(results, std::vector<std::string>{c.result});
        // The balance stays the same even when the request goes out: the client doesn't take the
        // cost in advance but waits for the reply.
        EXPECT_EQ(Manager()->Account().Gems, c.gems);
    }
}

TEST_F(RuvanLevelUpFlowTest, ALevelWithoutARowLeavesItToTheBackend) {
    // Level 7 has no row. With 0 power and 0 gems a client check would have refused, so reaching
    // the send shows that no check was made.
    Manager()->SetRuvanResourcesDataManually("zuko", 7, 0, true);
    Manager()->CommitTransactionsWithoutAnnouncements();
    Manager()->SetGems(0);
    Engine::ScopedLogCapture log;
    Flow().Execute();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(results, std::vector<std::string>{"Cannot level up ruvan zuko Reason: Quindle: Lobby: no lobby client"});
}

TEST_F(RuvanLevelUpFlowTest, RefusalsChangeNothing) {
    struct Case {
        int status;
        std::string popup;
        std::string logged;
        std::string result;
    };
    // Status 800 tells the player through the pop-up; status 500 opens nothing and logs the
    // backend's reason instead.
    const std::vector<Case> cases = {
        {800, "Error / Not enough gems.", "", "Cannot level up ruvan zuko Status: STATUS_NOT_ENOUGH_RESOURCES"},
        {500, "", "Cannot level up ruvan zuko Data: busy", "Cannot level up ruvan zuko Status: STATUS_GENERAL_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        results.clear();
        // The first case leaves the pop-up open, and the second expects it closed.
        popup->CloseManually();
        // A copy, so the comparison below isn't made against the same object after the reply.
        const Account::RuvoAccount before = Manager()->Account();
        Engine::ScopedLogCapture log;
        // The reply carries new gems, level and power on purpose: with a refusing status they must
        // be ignored.
        Flow().OnUpgradeReply(FromJson({{"status", c.status}, {"reason", "busy"}, {"gems_after", 1},
                                        {"ruvan_level_after", 3}, {"ruvan_power_after", 0}}));
        EXPECT_EQ(OpenPopup(), c.popup);
        // An empty entry means that the log isn't checked, not that it must be empty.
        if (!c.logged.empty()) EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged));
        EXPECT_EQ(results, std::vector<std::string>{c.result});
        EXPECT_EQ(Manager()->Account().Gems, before.Gems);
        EXPECT_EQ(Manager()->Account().RuvansResources, before.RuvansResources);
        EXPECT_TRUE(listener.heard.empty());
    }
}

TEST_F(RuvanLevelUpFlowTest, SuccessTakesTheBackendsValues) {
    SetZuko(10, 15);
    // No status is given, and the reply counts as a success.
    Flow().OnUpgradeReply(FromJson({{"gems_after", 40}, {"ruvan_level_after", 3}, {"ruvan_power_after", 2}}));
    // Starting from 15, subtracting the cost would give 0; the reply's 40 is stored as it is.
    EXPECT_EQ(Manager()->Account().Gems, 40);  // higher than before: the backend's value
    const auto zuko = Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko");
    EXPECT_EQ(zuko.Level, 3);
    EXPECT_EQ(zuko.Power, 2);
    EXPECT_EQ(results, std::vector<std::string>{"success"});
    EXPECT_EQ(listener.heard, std::vector<std::string>{"zuko 3"});
}

TEST_F(RuvanLevelUpFlowTest, QueuedGemGainsAreNotCountedTwice) {
    SetZuko(10, 15);
    // The gain is queued, not yet committed. The account shows 15, the backend already counts 15 +
    // 20 = 35, and after the cost of 15 it reports 20.
    Manager()->ModifyAccount(std::make_shared<Account::AccountAddGemsTransaction>(20));  // already in the backend's 20
    // Drops the announcements made so far, so that those read below come from the reply.
    Taken();
    Flow().OnUpgradeReply(FromJson({{"gems_after", 20}, {"ruvan_level_after", 3}, {"ruvan_power_after", 0}}));
    // Applying the queued 20 on top of the reply's 20 would give 40.
    EXPECT_EQ(Manager()->Account().Gems, 20);
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
    const auto announced = Taken();
    // The player is still told of the full gain of 20, although the balance moved only from 15 to
    // 20.
    const bool gemsAnnounced = std::any_of(announced.begin(), announced.end(), [](const RecordedAnnouncement& a) {
        return a.announcement.Kind == AccountGainAnnouncementKind::GemsGained && a.announcement.Delta == 20 &&
               a.scene == "Menu";
    });
    EXPECT_TRUE(gemsAnnounced);
}

}  // namespace
}  // namespace Ruvo::Testing
