// The road reward claim: a reply's status, the bundle made from it (a box without a size, an
// empty reply repaired from the road), the displays in order and the completion action, and a
// claim the backend does not grant giving the reward back to the roads screen.
#include <gtest/gtest.h>

#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/account/IRoadActionsListener.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/roads/OpenRoadRewardFlowV2.h"
#include "meta/shop/roads/ProgressionRoadsUIManager.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::ClaimResponse;
using Account::ProgressionRoadsManager;
using Account::RoadRewardType;
using Account::RoadType;
using Harlo::Quindle::Lobby::QuindleResponseStatus;
using OutOfMatch::Screens::Roads::OpenRoadRewardFlowV2;
using OutOfMatch::Screens::Roads::ProgressionRoadsUIManager;
namespace Shop = OutOfMatch::Screens::Shop;

// Stands in for the live shop screen so the tests can see whether a refused claim sends the player
// to the gems. ScrollToGemsCategory adds one to scrolls, and the other overrides do nothing or
// return a finished or false result, so a call to them leaves no trace here.
struct GemsScrolls : Shop::IShopScreen {
    int scrolls = 0;
    void ScrollToGemsCategory() override { ++scrolls; }
    Engine::Promise<void> TryShowPendingAnnouncements() override { return Engine::Promise<void>::Resolved(); }
    void TryReinitializeActiveShopButton(Engine::Promise<void>) override {}
    void OnPurchaseRejected() override {}
    bool GoToShopOffer(const std::string&) override { return false; }
    void OpenShopOfferPopup(const std::string&) override {}
    void TryPerformPurchase(const Shop::RuvoShopButtonData&, Shop::RuvoShopButton*) override {}
    void TrySkinOrRuvanInLocalPlay(const std::string&, const std::string&, const std::string&) override {}
};

// Turns each claim event into one line of text, such as "Xp 1 basic gems 5", so a test can compare
// the events and their number with a single vector. A ruvan id is added at the end when the event
// carries one. It hears events only while registered with ListenerUtils, which the fixture does.
struct HeardClaims : Account::IRoadActionsListener {
    std::vector<std::string> heard;
    void OnRoadRewardClaimed(RoadType road, bool gold, int level, const Account::RuvoResourceBundle& bundle,
                             const std::optional<std::string>& ruvan) override {
        heard.push_back(Account::RoadTypeName(road) + " " + std::to_string(level) + (gold ? " gold" : " basic") +
                        " gems " + std::to_string(bundle.Gems) + (ruvan ? " " + *ruvan : ""));
    }
    void OnStarsRoadLevelSkipped(int, int) override {}
};

class RoadRewardFlowTest : public RewardFixture {
protected:
    using Models = Account::GQLModelsHelper;
    // The order matters: the base fixture comes first, the two hooks are saved before one is
    // replaced, and the road tables are filled before the account data is converted from them. The
    // listener and the shop go in last.
    void SetUp() override {
        RewardFixture::SetUp();
        ProgressionRoadsManager::ResetForTesting();
        _savedProgress = ProgressionRoadsManager::AccountProgress;
        _savedFlow = ProgressionRoadsManager::OpenRoadRewardFlow;
        // A progress of 100 is above the highest requirement in the tables below, 60 on the Xp
        // road and 5 on the Stars road, so no test here fails because a level was not reached.
        ProgressionRoadsManager::AccountProgress = [](RoadType) { return 100; };
        // Xp levels 1..6 of every kind the repair knows, Stars level 1 a box; all reached.
        Models::XpRoadRegularItems = {{1, "gems", "small", "", 10},    {2, "box", "", "", 20},
                                      {3, "skin", "", "zuko_gold", 30}, {4, "match_type", "", "coin_rush", 40},
                                      {5, "ruvan", "", "kappa", 50},    {6, "power", "", "", 60}};
        Models::XpRoadGoldItems = {{1, "box", "", "", 10}};
        Models::StarsRoadRegularItems = {{1, "box", "", "", 5}};
        ProgressionRoadsManager::ResetData();
        ProgressionRoadsManager::ConvertAccountData(true);
        ProgressionRoadsManager::UpdateRoadsStatus();
        // What is registered is the address of a fixture member, so TearDown has to unregister it
        // before the fixture is destroyed. The same holds for the shop pointer on the next line.
        Harlo::Quindle::Utils::ListenerUtils::Register(&claims);
        Shop::RuvoShopUtils::LiveShopScreen = &shop;
    }
    // Undoes SetUp: the pointers to fixture members are dropped first, then the saved hooks go
    // back into the static manager, which would otherwise carry them into the next test.
    void TearDown() override {
        Shop::RuvoShopUtils::LiveShopScreen = nullptr;
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&claims);
        ProgressionRoadsManager::AccountProgress = _savedProgress;
        ProgressionRoadsManager::OpenRoadRewardFlow = _savedFlow;
        ProgressionRoadsManager::ResetForTesting();
        RewardFixture::TearDown();
    }
    // Reads the mark afresh from the roads manager, so it sees what the flow changed there and not
    // an older copy of the level data. A missing level fails the test but does not stop it.
    static bool Collected(RoadType road, int level, bool gold) {
        Account::RoadLevelData data;
        EXPECT_TRUE(ProgressionRoadsManager::TryGetLevelData(road, level, data));
        return (gold ? data.GoldPassReward : data.BasicReward).DidCollect;
    }
    // The reply handled for `level` of the road, as after a claim the roads manager started.
    Engine::Promise<void> Reply(RoadType road, int level, bool gold, const ClaimResponse& reply) {
        // The reward is marked collected before the flow sees the reply. A refused reply therefore
        // has a mark to take back, and a test that finds the reward uncollected knows the flow did
        // it.
        ProgressionRoadsManager::ClaimRewardSuccess(road, level, gold);  // the roads manager's mark
        Account::RoadLevelData data;
        ProgressionRoadsManager::TryGetLevelData(road, level, data);
        // The flow is a temporary that is gone when Reply returns, while the promise may still be
        // pending, as in the held display and popup tests. The completion action captures the
        // fixture, so it must not run after the test has ended.
        return OpenRoadRewardFlowV2(road, level, gold, [this] { ++completions; }).OnClaimReply(reply, data);
    }

    Engine::ScopedLogCapture log;
    HeardClaims claims;
    GemsScrolls shop;
    int completions = 0;

private:
    decltype(ProgressionRoadsManager::AccountProgress) _savedProgress;
    decltype(ProgressionRoadsManager::OpenRoadRewardFlow) _savedFlow;
};

TEST_F(RoadRewardFlowTest, AGrantedClaimMarksTheRewardPlaysItsDisplaysThenCompletes) {
    using R = RoadRewardType;
    ClaimResponse everything;
    everything.gems = 5;
    everything.ruvo_coins = 40;
    // zuko is written first here, yet the first case expects kappa's 7 before zuko's 3: the
    // displays follow the map's own order and not the order of this list.
    everything.power_by_ruvan = {{"zuko", 3}, {"kappa", 7}};
    everything.stars = 2;
    ClaimResponse empty;
    // Carries 5 gems and 75 coins but no box_type. The cases using it expect a single "box"
    // display, so on a level whose road entry is a box the contents must not also appear as
    // separate gem and coin displays.
    ClaimResponse boxWithoutSize;
    boxWithoutSize.gems = 5;
    boxWithoutSize.ruvo_coins = 75;
    ClaimResponse megaBox = boxWithoutSize;
    megaBox.box_type = Account::RuvoBoxSizeType::Mega;
    ClaimResponse coinsForASkin;  // a reply with resources is not repaired
    coinsForASkin.ruvo_coins = 25;
    struct Case {
        const char* name;
        RoadType road;
        int level;
        bool gold;
        ClaimResponse reply;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"gems, coins, power in the map's order, stars", RoadType::Xp, 1, false, everything,
         {Ceremony(R::GemsSmall, 5), Ceremony(R::RuvoCoinsLarge, 40), Ceremony(R::Power, 7) + " kappa",
          Ceremony(R::Power, 3) + " zuko", Ceremony(R::Stars, 2)}},
        {"a box answered without a size opens a box", RoadType::Xp, 2, false, boxWithoutSize, {"box"}},
        {"a gold-pass box answered without a size too", RoadType::Xp, 1, true, boxWithoutSize, {"box"}},
        {"a box on a stars road", RoadType::Stars, 1, false, megaBox, {"box"}},
        {"an empty reply for a skin reveals the skin", RoadType::Xp, 3, false, empty, {"reveal zuko_gold"}},
        {"an empty reply for a match type reveals the arena", RoadType::Xp, 4, false, empty, {"arena coin_rush"}},
        {"an empty reply for a character reveals it", RoadType::Xp, 5, false, empty, {"reveal kappa"}},
        {"a skin entry answered with coins shows the coins only", RoadType::Xp, 3, false, coinsForASkin,
         {Ceremony(R::RuvoCoinsLarge, 25)}},
    };
    for (const Case& c : cases) {
        // These three are fixture state that grows with each reply, so they are cleared per case;
        // otherwise a case would be compared with the displays and events of the ones before it.
        shown.clear();
        claims.heard.clear();
        completions = 0;
        auto done = Reply(c.road, c.level, c.gold, c.reply);
        // The promise is already settled when Reply returns, with no runtime step in between,
        // because the fixture's displays finish at once unless one is held.
        EXPECT_TRUE(done.IsResolved()) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_TRUE(Collected(c.road, c.level, c.gold)) << c.name;
        // Exactly one event per claim, without a ruvan id even when a character is revealed. The
        // gems come from the reply, so the empty reply for the skin is heard as "Xp 3 basic gems
        // 0".
        EXPECT_EQ(claims.heard, (std::vector<std::string>{Account::RoadTypeName(c.road) + " " +
                                                          std::to_string(c.level) + (c.gold ? " gold" : " basic") +
                                                          " gems " + std::to_string(c.reply.gems)}))
            << c.name;
        // Xp level 3 is claimed by two of the cases; without this the second would start from a
        // reward already marked collected.
        ProgressionRoadsManager::ClaimRewardFailed(c.road, c.level, c.gold);  // claimable for the next case
    }
    EXPECT_EQ(shop.scrolls, 0);
}

TEST_F(RoadRewardFlowTest, TheGainsAreQueuedOnTheAccountBeforeTheDisplays) {
    ClaimResponse reply;
    reply.gems = 5;
    reply.ruvo_coins = 40;
    // The starting balance is read and not assumed, so the check below rests on the difference of
    // 5 alone.
    const int gems = Manager()->GetGemsAccountIncludingTransactions();
    ASSERT_TRUE(Reply(RoadType::Xp, 1, false, reply).IsResolved());
    EXPECT_EQ(Manager()->GetGemsAccountIncludingTransactions(), gems + 5);
}

TEST_F(RoadRewardFlowTest, AHeldDisplayHoldsTheCompletion) {
    ClaimResponse reply;
    reply.gems = 5;
    reply.stars = 1;
    // Must be set before Reply, since the displays start inside that call. The display named "box"
    // then waits on heldPromise.
    held = "box";
    reply.box_type = Account::RuvoBoxSizeType::Regular;
    auto done = Reply(RoadType::Xp, 2, false, reply);
    EXPECT_TRUE(done.IsPending());
    EXPECT_EQ(completions, 0);
    // Resolving the held display runs the rest of the flow at once, so the next two checks need no
    // runtime step.
    heldPromise.Resolve();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(completions, 1);
}

TEST_F(RoadRewardFlowTest, AnEmptyBundleTheRoadCannotRepairEndsWithAPopupAndNothingElse) {
    MakePopup();
    auto done = Reply(RoadType::Xp, 6, false, ClaimResponse{});  // a power entry
    EXPECT_EQ(OpenPopup(), "Whoops / It looks like this reward bundle is empty, please contact support.");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Received empty reward package but its not a Ruvan, Skin or "
                                                      "MatchType - this is probably a bug in the economy or otherwise "
                                                      "in the backend"));
    EXPECT_TRUE(done.IsPending());
    // The flow waits for the player to close the popup; this call stands for that tap and settles
    // the promise.
    popup->CloseCallback();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(claims.heard.empty());
    // A resolved promise does not mean the completion action ran: on this path the flow ends
    // without calling it.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Collected(RoadType::Xp, 6, false));  // the backend granted it, with nothing in it
}

TEST_F(RoadRewardFlowTest, ARefusedStatusFailsAndGivesTheRewardBack) {
    struct Case {
        QuindleResponseStatus status;
        const char* error;
        int scrolls;
    };
    // All three statuses give the same kind of error, built from the status name, but only the
    // lack of resources scrolls the shop to the gems.
    const Case cases[] = {
        {QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES, "Unknown error: STATUS_NOT_ENOUGH_RESOURCES", 1},
        {QuindleResponseStatus::STATUS_ALREADY_PERFORMED, "Unknown error: STATUS_ALREADY_PERFORMED", 0},
        {QuindleResponseStatus::STATUS_NOT_ALLOWED, "Unknown error: STATUS_NOT_ALLOWED", 0},
    };
    for (const Case& c : cases) {
        shop.scrolls = 0;
        ClaimResponse reply;
        reply.status = c.status;
        reply.gems = 5;  // a refused reply grants nothing, whatever it carries
        auto done = Reply(RoadType::Xp, 1, false, reply);
        // An assert and not an expect, because the next line reads the error and needs a rejected
        // promise.
        ASSERT_TRUE(done.IsRejected()) << c.error;
        EXPECT_EQ(Engine::ErrorMessage(done.GetError()), c.error);
        EXPECT_EQ(shop.scrolls, c.scrolls) << c.error;
        // Reply had marked this reward collected, so a false here shows that the flow took the
        // mark back.
        EXPECT_FALSE(Collected(RoadType::Xp, 1, false)) << c.error;
        // The lists of displays and events are not cleared between the cases, so they must stay
        // empty through the whole loop.
        EXPECT_TRUE(shown.empty()) << c.error;
        EXPECT_TRUE(claims.heard.empty()) << c.error;
        EXPECT_EQ(completions, 0) << c.error;
    }
    // Without a live shop screen the scroll is skipped.
    Shop::RuvoShopUtils::LiveShopScreen = nullptr;
    ClaimResponse poor;
    poor.status = QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES;
    EXPECT_TRUE(Reply(RoadType::Xp, 1, false, poor).IsRejected());
}

TEST_F(RoadRewardFlowTest, AnUnknownLevelFailsWithoutAsking) {
    // Execute is the full path that would ask the backend, unlike OnClaimReply used by Reply. The
    // Stars road in SetUp has level 1 alone, so level 9 has no data.
    auto done = OpenRoadRewardFlowV2(RoadType::Stars, 9, false, [this] { ++completions; }).Execute();
    ASSERT_TRUE(done.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(done.GetError()), "No such road level data Stars: 9");
    // The overlay belongs to a running request; its absence from the log shows that the flow gave
    // up before making one.
    EXPECT_FALSE(log.Contains("Showing load overlay"));
}

// The fault this mends: a claim that got no reply left the reward marked collected and its
// button detached until the next login.
TEST_F(RoadRewardFlowTest, AClaimWithoutAReplyShowsTheErrorAndTheRewardCanBeTappedAgain) {
    MakePopup();
    // The screens are installed before the scene is loaded, and the popup is made before the tap
    // that opens it.
    OutOfMatch::Screens::Roads::InstallRoadsScreens();
    Engine::SceneManager::LoadScene(ProgressionRoadsUIManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
    auto* screen = ProgressionRoadsUIManager::Instance();
    ASSERT_NE(screen, nullptr);
    screen->OnSceneActivated();
    rt.Step();
    // Cell 0 belongs to level 0, which has no reward, so index 1 is level 1, the one checked with
    // Collected below.
    auto* reward = screen->Cells().at(1).Get()->BasicReward();
    ASSERT_NE(reward, nullptr);
    int taps = 0;
    reward->RewardClicked.Add([&](auto*) { ++taps; });

    reward->_button.Get()->OnClick().Invoke();  // no lobby client: the request fails at once
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(OpenPopup(), "Error / Error claiming road item: Quindle: Lobby: no lobby client");
    EXPECT_FALSE(Collected(RoadType::Xp, 1, false));
    EXPECT_TRUE(log.Contains("Hiding load overlay"));
    popup->CloseCallback();
    rt.Step();
    EXPECT_TRUE(shown.empty());

    // The button is looked up again because the screen may have refreshed its cells after the
    // failed claim.
    reward = screen->Cells().at(1).Get()->BasicReward();
    reward->_button.Get()->OnClick().Invoke();
    // The counting handler was added once, before the first tap, so reaching 2 also needs the
    // button and its subscribers to outlast the refresh.
    EXPECT_EQ(taps, 2);  // attached again
    EXPECT_EQ(OpenPopup(), "Error / Error claiming road item: Quindle: Lobby: no lobby client");
    popup->CloseCallback();
}

}  // namespace
}  // namespace Ruvo::Testing
