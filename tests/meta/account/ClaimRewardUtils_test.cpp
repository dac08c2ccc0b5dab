// Claim replies as bundles, and what each claim reply does to the account and the screens.
#include "meta/account/ClaimRewardUtils.h"

#include <gtest/gtest.h>

#include "backend/codec/JsonRecord.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyRewardHooks.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "contracts/tournaments/MailboxHooks.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::ClaimResponse;
using Account::ClaimRewardUtils;
using Account::RuvoBoxSizeType;
using Account::RuvoBoxSource;
using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Origin = Account::ReceivedResourcesOrigin;
using nlohmann::json;

// Decodes through the socket mode of the record codec, so the tests give replies as JSON with wire
// field names, and keys left out keep the response's defaults.
ClaimResponse Reply(const json& j) {
    return Harlo::Quindle::Utils::JsonRecord::FromJson<ClaimResponse>(j, Harlo::Quindle::Utils::JsonMode::Socket);
}

// Replaces the shop and lobby hooks with recorders, so a claim's effects can be read from three
// places: credits per package group, the ordered list of things shown, and the account manager's
// queue and balances.
class ClaimRewardUtilsTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        MakePopup();
        // The parameter hides the member of the same name, hence the explicit this. Amounts are
        // added up, so granting the 3 credits twice would show as 6.
        ShopAccountHooks::AddCredits = [this](const std::string& group, int32_t credits) { this->credits[group] += credits; };
        LobbyRewardHooks::UpdateResources = [this] { shown.push_back("lobby resources"); };
        LobbyRewardHooks::ShowPendingAnnouncement = [this](const std::string& scene) { shown.push_back("announce " + scene); };
    }
    // The hooks are static and their recorders capture this fixture, so they must be replaced
    // before it is destroyed. The mailbox hook is set by a single test but is reset here too, so
    // that a failed assertion there cannot leave it in place.
    void TearDown() override {
        ShopAccountHooks::AddCredits = [](const std::string&, int32_t) {};
        LobbyRewardHooks::UpdateResources = [] {};
        LobbyRewardHooks::ShowPendingAnnouncement = [](const std::string&) {};
        MailboxHooks::CachedMessageTournamentId = [](const std::string&) { return std::optional<std::string>(); };
        RewardFixture::TearDown();
    }
    std::map<std::string, int32_t> credits;
};

TEST_F(ClaimRewardUtilsTest, AReplyBecomesABundle) {
    // One reply with every kind of reward. The "bad" power entry holds a string where a number
    // belongs; that entry alone is dropped, and zuko's 7 survives.
    const ClaimResponse full = Reply({{"gems", 3},
                                      {"ruvo_coins", 4},
                                      {"stars", 5},
                                      {"ruvans", {"kappa"}},
                                      {"skins", {"zuko_gold"}},
                                      {"match_types", {"coin_rush"}},
                                      {"power_by_ruvan", {{"zuko", 7}, {"bad", "x"}}},
                                      {"prize_codes", {{"CODE", "p1"}}},
                                      {"box_type", 2}});
    auto b = ClaimRewardUtils::ConvertClaimResponseToResourceBundle(full, RuvoBoxSource::Road, RuvoBoxSizeType::None);
    EXPECT_EQ(b.Gems, 3);
    EXPECT_EQ(b.RuvoCoins, 4);
    EXPECT_EQ(b.Stars, 5);
    EXPECT_EQ(b.Ruvans, std::vector<std::string>{"kappa"});
    EXPECT_EQ(b.RuvanSkins, std::vector<std::string>{"zuko_gold"});
    EXPECT_EQ(b.MatchTypes, std::vector<std::string>{"coin_rush"});
    EXPECT_EQ(b.RuvanPower, (std::map<std::string, int32_t>{{"zuko", 7}}));
    EXPECT_EQ(b.RealPrizeCodeToPrizeId, (std::map<std::string, std::string>{{"CODE", "p1"}}));
    EXPECT_EQ(b.BoxSource, RuvoBoxSource::Road);

    // The size asked for by the caller wins over the one in the reply. Only when None is asked
    // does the reply's box_type count: 2 then gives Mega, while asking for Regular with the same
    // reply stays Regular.
    struct Case {
        RuvoBoxSizeType asked;
        int replied;
        RuvoBoxSizeType size;
    };
    for (const Case c : {Case{RuvoBoxSizeType::None, 2, RuvoBoxSizeType::Mega},
                         {RuvoBoxSizeType::Regular, 2, RuvoBoxSizeType::Regular},
                         {RuvoBoxSizeType::None, 0, RuvoBoxSizeType::None}})
        EXPECT_EQ(ClaimRewardUtils::ConvertClaimResponseToResourceBundle(Reply({{"box_type", c.replied}}),
                                                                         RuvoBoxSource::Shop, c.asked)
                      .BoxSizeType,
                  c.size);

    // A reply without any reward keys must convert to empty collections and not fail on the
    // missing maps.
    const auto empty = ClaimRewardUtils::ConvertClaimResponseToResourceBundle(Reply(json::object()),
                                                                              RuvoBoxSource::Unknown, RuvoBoxSizeType::None);
    EXPECT_TRUE(empty.RuvanPower.empty());
    EXPECT_TRUE(empty.RealPrizeCodeToPrizeId.empty());
    EXPECT_TRUE(empty.Ruvans.empty());
}

TEST_F(ClaimRewardUtilsTest, TheReplyTextMasksPrizeCodes) {
    // The code, which is the map's key, is replaced by asterisks while the prize id stays, so the
    // text still tells which prize was won.
    const auto text = Reply({{"prize_codes", {{"SECRET-CODE", "p1"}}}}).ToString();
    EXPECT_EQ(text.find("SECRET-CODE"), std::string::npos) << text;
    EXPECT_NE(text.find("***:p1"), std::string::npos) << text;
}

// Statuses fall into three groups. 0 and 601 both count as claimed; 500 and 404 have fixed texts
// and ignore the reply's reason; other refusals, here 800 and 403, put the reason in the pop-up
// and the status name and reason in the error.
TEST_F(ClaimRewardUtilsTest, PackageRepliesByStatus) {
    struct Case {
        int status;
        bool claimed;
        std::string popup;
        std::string error;
    };
    const std::vector<Case> cases = {
        {0, true, "", ""},
        {601, true, "", ""},
        {500, false, "ERROR / Try again later", "Failed to claim package - general error"},
        {404, false, "ERROR / Already claimed.", "Failed to claim package - not allowed to claim"},
        {800, false, "ERROR / no gems", "Failed to claim package - STATUS_NOT_ENOUGH_RESOURCES: no gems"},
        {403, false, "ERROR / no gems", "Failed to claim package - STATUS_NOT_ALLOWED: no gems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // All cases share one account manager, and a claimed case leaves its stars queued, so the
        // queue and the recorders are emptied before each one.
        Manager()->ClearTransactions();
        credits.clear();
        shown.clear();
        // Taken anew for each case because the gems of a claimed case are committed: after the
        // second one the balance is already 10 higher than at the start.
        const int32_t gems = Manager()->Account().Gems;
        // Refused cases carry the same rewards as claimed ones, so the status alone has to keep
        // them from being granted.
        const ClaimResponse reply = Reply({{"status", c.status},
                                           {"reason", "no gems"},
                                           {"gems", 5},
                                           {"stars", 2},
                                           {"claimable_package_group_id_credits", {{"g1", 3}}}});
        auto done = ClaimRewardUtils::OnClaimResponsePlayVisualSequence(reply, "mail-1", Origin::InboxMessage);
        EXPECT_EQ(OpenPopup(), c.popup);
        if (c.claimed) {
            ASSERT_TRUE(done.IsResolved());
            EXPECT_EQ(credits, (std::map<std::string, int32_t>{{"g1", 3}}));
            EXPECT_EQ(Manager()->Account().Gems, gems + 5);  // committed at once from the mailbox
            ASSERT_EQ(Manager()->QueuedTransactionCount(), 1u);  // the stars wait for the next commit
            EXPECT_EQ(Manager()->QueuedTransactions()[0]->Type(), Account::AccountTransactionType::Stars);
            // The order matters: both ceremonies come first, then the lobby's resource display is
            // refreshed, and the pending announcement is asked for last, with the scene that fits
            // a claim from the inbox.
            EXPECT_EQ(shown, (std::vector<std::string>{Ceremony(Account::RoadRewardType::GemsSmall, 5),
                                                       Ceremony(Account::RoadRewardType::Stars, 2),
                                                       "lobby resources", "announce Mailbox"}));
        } else {
            EXPECT_TRUE(done.IsPending());  // until the pop-up closes
            // The rejection is held back until the player closes the pop-up. The test closes it by
            // running the callback itself; without that call the promise would stay pending.
            popup->CloseCallback();
            ASSERT_TRUE(done.IsRejected());
            EXPECT_EQ(Engine::ErrorMessage(done.GetError()), c.error);
            EXPECT_TRUE(credits.empty());
            EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
            EXPECT_EQ(Manager()->Account().Gems, gems);
        }
    }
}

TEST_F(ClaimRewardUtilsTest, ClaimsFromTheLobbysMessagesCommitEverything) {
    Manager()->ModifyAccount(std::make_shared<Account::AddRuvanPowerAccountTransaction>("zuko", 4));
    // Read after the transaction is queued but before it is committed. Account() leaves queued
    // changes out, so the commit must raise this value by exactly 4.
    const int32_t power = Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power;
    // From a login message even power is committed, while the inbox case above left its stars
    // queued. The announcement is asked for with "Menu", and the lobby's resource display is not
    // refreshed.
    ClaimRewardUtils::InvokeTransactionsFlyingResources(Origin::LoginMessage, false);
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
    EXPECT_EQ(Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, power + 4);
    EXPECT_EQ(shown, std::vector<std::string>{"announce Menu"});
}

TEST_F(ClaimRewardUtilsTest, TournamentStarRepliesByStatus) {
    Engine::ScopedLogCapture log;
    // Unlike a refused package, this one is rejected at once, with the pop-up still open. The 9
    // stars in the refused reply must not reach the queue.
    auto refused = ClaimRewardUtils::HandleClaimTournamentStarsResponse(
        Harlo::Quindle::Utils::JsonRecord::FromJson<Account::ClaimTournamentStarsResponse>(
            json{{"status", 404}, {"reason", "no ticket"}, {"stars", 9}}, Harlo::Quindle::Utils::JsonMode::Socket),
        Origin::InboxMessage);
    ASSERT_TRUE(refused.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(refused.GetError()),
              "Claim tournament stars request failed.\nStatus: STATUS_NOT_FOUND\nReason: no ticket");
    EXPECT_EQ(OpenPopup(), "Error / no ticket");
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);

    // Status is left at its default, which is taken as success.
    Account::ClaimTournamentStarsResponse ok;
    ok.stars = 9;
    const int32_t stars = Manager()->Account().Stars;
    // Showing and committing are separate steps: this call plays the ceremony and queues the
    // stars, and only the commit below brings the balance to its old value plus 9.
    EXPECT_TRUE(ClaimRewardUtils::HandleClaimTournamentStarsResponse(ok, Origin::InboxMessage).IsResolved());
    EXPECT_EQ(shown, std::vector<std::string>{Ceremony(Account::RoadRewardType::Stars, 9)});
    ClaimRewardUtils::InvokeTransactionsFlyingResources(Origin::LoginMessage, false);
    EXPECT_EQ(Manager()->Account().Stars, stars + 9);
}

class BoxListener : public ClaimRewardUtils::IClaimRuvoBoxListener {
public:
    // Keeps source and size as numbers next to the match type, so one string comparison covers all
    // three.
    void OnMatchRuvoBoxClaimed(const std::string& matchType, const Account::RuvoResourceBundle& results) override {
        heard.push_back(matchType + " " + std::to_string(static_cast<int>(results.BoxSource)) + " " +
                        std::to_string(static_cast<int>(results.BoxSizeType)));
    }
    std::vector<std::string> heard;
};

TEST_F(ClaimRewardUtilsTest, AMatchTypesBoxIsARegularBoxOfItsSource) {
    BoxListener listener;
    Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    // The reply says box_type 3, yet the listener must hear size 1: a match type's box is opened
    // as a regular one whatever the reply holds. The 30 coins get no ceremony of their own, as the
    // box display covers them, but they are queued.
    auto done = ClaimRewardUtils::ClaimRuvoBoxRewards("coin_rush", Reply({{"ruvo_coins", 30}, {"box_type", 3}}));
    // The listener lives on this test's stack, so it is removed before the checks, where a failing
    // ASSERT would return early and leave a dangling registration.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"coin_rush 1 1"});
    EXPECT_EQ(shown, std::vector<std::string>{"box"});
    ASSERT_EQ(Manager()->QueuedTransactionCount(), 1u);
    EXPECT_EQ(Manager()->QueuedTransactions()[0]->Type(), Account::AccountTransactionType::RuvoCoins);
}

class PrizeListener : public ClaimRewardUtils::ITournamentPrizeClaimedListener {
public:
    void OnTournamentPrizeClaimed(const std::string& t, const std::string& mail, const std::string& name) override {
        heard.push_back(t + " " + mail + " " + name);
    }
    std::vector<std::string> heard;
};

// Reporting a collected prize needs both the tournament of the cached message and the prize's
// data. The first two calls each lack one of these, must return normally and must not reach the
// listener; the third has both.
TEST_F(ClaimRewardUtilsTest, PrizeAnalyticsNeverFailAClaim) {
    PrizeListener listener;
    Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    const ClaimResponse reply = Reply({{"prize_codes", {{"C1", "p1"}}}});
    Engine::ScopedLogCapture log;
    ClaimRewardUtils::TryToSendCollectingPrizeAnalytics(reply, "mail-1");  // no cached message
    // Knows a tournament for "mail-1" only, so the next call gets past the message lookup and
    // fails at the prize, which has not been added yet.
    MailboxHooks::CachedMessageTournamentId = [](const std::string& id) {
        return id == "mail-1" ? std::optional<std::string>("t-1") : std::nullopt;
    };
    ClaimRewardUtils::TryToSendCollectingPrizeAnalytics(reply, "mail-1");  // unknown prize
    // Checked after both incomplete calls, so it shows that a failure is logged but not which of
    // the two logged it.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed sending analytics for collecting prize"));
    prizes["p1"] = {"u", "Headphones"};
    ClaimRewardUtils::TryToSendCollectingPrizeAnalytics(reply, "mail-1");
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
    // Exactly one entry: besides proving the third call, this shows that the earlier two told the
    // listener nothing.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"t-1 mail-1 Headphones"});
}

}  // namespace
}  // namespace Ruvo::Testing
