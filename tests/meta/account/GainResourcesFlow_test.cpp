// The gain flow: which transactions a reward queues and which displays it plays, in order.
#include "meta/account/GainResourcesFlow.h"

#include <gtest/gtest.h>

#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadRewardType;
using Account::RuvoResourceBundle;
using T = Account::AccountTransactionType;
using Origin = Account::ReceivedResourcesOrigin;

class GainResourcesFlowTest : public RewardFixture {
protected:
    // Reduces the queue to its types in queue order, so a comparison checks what was queued and in
    // which sequence, but not the amounts.
    std::vector<T> Queued() const {
        std::vector<T> types;
        for (const auto& t : Manager()->QueuedTransactions()) types.push_back(t->Type());
        return types;
    }
};

RuvoResourceBundle Gems50AndKappa() {
    RuvoResourceBundle b;
    b.Gems = 50;
    b.Ruvans = {"kappa"};
    return b;
}

// Coins inside a box: the box display stands in for the coin ceremony, while the skin still gets
// its own reveal.
RuvoResourceBundle RegularBoxWithCoinsAndSkin() {
    RuvoResourceBundle b;
    b.RuvoCoins = 120;
    b.RuvanSkins = {"zuko_gold"};
    b.BoxSizeType = Account::RuvoBoxSizeType::Regular;
    return b;
}

// Holds each kind the flow can queue, and a skin. Of the three power entries only kappa's 10
// counts; 0 and -4 must give neither a transaction nor a ceremony.
RuvoResourceBundle Everything() {
    RuvoResourceBundle b;
    b.Gems = 5;
    b.RuvoCoins = 7;
    b.Stars = 3;
    b.RuvanPower = {{"kappa", 10}, {"zuko", 0}, {"guard", -4}};
    b.MatchTypes = {"battle_royale"};
    b.Ruvans = {"kappa"};
    b.RuvanSkins = {"kappa_ice"};
    return b;
}

// Queue order and display order are checked separately because they differ: stars are queued
// before power but shown after it. Skins appear only among the displays, as they are unlocked
// directly and never queued.
TEST_F(GainResourcesFlowTest, QueuesAndShowsEachRewardInOrder) {
    struct Case {
        const char* name;
        RuvoResourceBundle bundle;
        std::vector<T> queued;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"gems and a character", Gems50AndKappa(), {T::Gems, T::Ruvan},
         {Ceremony(RoadRewardType::GemsSmall, 50), "reveal kappa"}},
        {"a box with coins and a skin", RegularBoxWithCoinsAndSkin(), {T::RuvoCoins}, {"box", "reveal zuko_gold"}},
        {"every kind, power of 0 or less left out", Everything(),
         {T::Gems, T::RuvoCoins, T::Stars, T::RuvanAddPower, T::MatchType, T::Ruvan},
         {Ceremony(RoadRewardType::GemsSmall, 5), Ceremony(RoadRewardType::RuvoCoinsLarge, 7),
          Ceremony(RoadRewardType::Power, 10) + " kappa", Ceremony(RoadRewardType::Stars, 3), "arena battle_royale",
          "reveal kappa", "reveal kappa_ice"}},
        {"nothing", RuvoResourceBundle{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager()->ClearTransactions();
        shown.clear();
        // True makes the flow grant as well as show; false, used further down, shows only. The
        // third constructor argument decides whether the first skin is also selected.
        auto done = GainResourcesFlow(c.bundle, Origin::RuvoBox, false).Execute(true);
        EXPECT_TRUE(done.IsResolved());
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(GainResourcesFlowTest, NonPositiveAmountsAreNeverGranted) {
    RuvoResourceBundle b;
    b.Gems = -5;
    b.RuvoCoins = 0;
    b.Stars = -1;
    b.RuvanPower = {{"kappa", -3}};
    // This balance counts queued changes as well, so a queued loss of 5 gems would show here even
    // before a commit.
    const int32_t gemsBefore = Manager()->GetGemsAccountIncludingTransactions();
    EXPECT_TRUE(GainResourcesFlow(b, Origin::None, false).Execute(true).IsResolved());
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
    EXPECT_EQ(Manager()->GetGemsAccountIncludingTransactions(), gemsBefore);
    EXPECT_TRUE(shown.empty());
}

TEST_F(GainResourcesFlowTest, SkinsUnlockAtOnceAndTheFirstIsSelectedOnlyWhenAsked) {
    RuvoResourceBundle b;
    b.RuvanSkins = {"zuko_gold", "kappa_ice"};
    GainResourcesFlow(b, Origin::ShopOffer, false).Execute(true);
    // Nothing is committed in between: the unlock takes effect during Execute, for both skins of
    // the bundle.
    EXPECT_TRUE(Account::RuvanSkinsManager::IsSkinUnlockedForRuvan("zuko_gold"));
    EXPECT_TRUE(Account::RuvanSkinsManager::IsSkinUnlockedForRuvan("kappa_ice"));
    EXPECT_EQ(Account::RuvanSkinsManager::GetRuvanCurrentSkinId("zuko"), "");

    // The same bundle again, now asking for selection. Just the first skin in the list is chosen,
    // so zuko wears "zuko_gold" while kappa's selection stays empty although its skin is unlocked
    // too.
    GainResourcesFlow(b, Origin::ShopOffer, true).Execute(true);
    EXPECT_EQ(Account::RuvanSkinsManager::GetRuvanCurrentSkinId("zuko"), "zuko_gold");
    EXPECT_EQ(Account::RuvanSkinsManager::GetRuvanCurrentSkinId("kappa"), "");
}

TEST_F(GainResourcesFlowTest, ShowingOnlyChangesNothing) {
    RuvoResourceBundle b = Everything();
    b.RealPrizeCodeToPrizeId = {{"CODE-1", "p1"}};
    prizes["p1"] = {"http://x/p1.png", "Headphones"};
    // Selection is requested as well, yet showing only must neither queue, unlock nor cache a
    // prize code; the displays still play in full.
    EXPECT_TRUE(GainResourcesFlow(b, Origin::ShopOffer, true).Execute(false).IsResolved());
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 0u);
    EXPECT_FALSE(Account::RuvanSkinsManager::IsSkinUnlockedForRuvan("kappa_ice"));
    EXPECT_TRUE(cachedCodes.empty());
    EXPECT_EQ(shown.size(), 9u);  // seven displays, the prize's download and its ceremony
}

TEST_F(GainResourcesFlowTest, RealPrizesAreCachedDownloadedAndShown) {
    RuvoResourceBundle b;
    b.RealPrizeCodeToPrizeId = {{"CODE-1", "p1"}};
    prizes["p1"] = {"http://x/p1.png", "Headphones"};
    EXPECT_TRUE(GainResourcesFlow(b, Origin::LoginMessage, false).Execute(true).IsResolved());
    // The code is stored together with its prize id, so the player can still get at it after the
    // ceremony closes.
    EXPECT_EQ(cachedCodes, (std::vector<Account::AccountPrizeCode>{{"CODE-1", "p1"}}));
    // The picture is downloaded first because the ceremony needs the resulting sprite; the code
    // and the prize's name are passed along with it.
    EXPECT_EQ(shown, (std::vector<std::string>{"download http://x/p1.png",
                                               Ceremony(RoadRewardType::RealPrize, 0) +
                                                   " image=sprite:http://x/p1.png code=CODE-1 name=Headphones"}));
}

// Shows where each failure cuts the sequence. Prize data is looked up before any display, so an
// unknown prize shows nothing; the download comes after gems and character, so those are seen
// before it fails; a failed reveal ends the run before the download starts.
TEST_F(GainResourcesFlowTest, FailuresRejectAndStopTheRest) {
    struct Case {
        const char* name;
        std::string prizeUrl;  // empty: the prize is unknown
        // The display that the fixture should reject, named as it appears in the shown list; empty
        // lets them all succeed.
        std::string failing;
        std::string error;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"unknown prize: nothing shown", "", "", "No prize data for prize ID 'p1'", {}},
        {"a failed download", "bad", "", "download failed", {Ceremony(RoadRewardType::GemsSmall, 50), "reveal kappa", "download bad"}},
        {"a failed reveal", "http://x", "reveal kappa", "display failed: reveal kappa",
         {Ceremony(RoadRewardType::GemsSmall, 50), "reveal kappa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager()->ClearTransactions();
        shown.clear();
        prizes.clear();
        if (!c.prizeUrl.empty()) prizes["p1"] = {c.prizeUrl, "Prize"};
        failing = c.failing;
        RuvoResourceBundle b = Gems50AndKappa();
        b.RealPrizeCodeToPrizeId = {{"CODE-1", "p1"}};
        auto done = GainResourcesFlow(b, Origin::RuvoRoad, false).Execute(true);
        ASSERT_TRUE(done.IsRejected());
        EXPECT_EQ(Engine::ErrorMessage(done.GetError()), c.error);
        EXPECT_EQ(shown, c.shown);
        // Gems and character are queued before the first display starts, so a failing screen or
        // download does not cost the player the rewards.
        EXPECT_EQ(Manager()->QueuedTransactionCount(), 2u);  // the gains stay queued
    }
}

TEST_F(GainResourcesFlowTest, TheNextDisplayWaitsForThePreviousOne) {
    // Makes the fixture leave this one display unfinished until heldPromise is resolved.
    held = "reveal kappa";
    RuvoResourceBundle b = Gems50AndKappa();
    b.RuvanSkins = {"kappa_ice"};
    auto done = GainResourcesFlow(b, Origin::RuvoBox, false).Execute(true);
    EXPECT_TRUE(done.IsPending());
    // The skin's reveal has not begun, because the flow starts a display only once the one before
    // it has resolved.
    EXPECT_EQ(shown.back(), "reveal kappa");
    // Resolving runs the rest of the chain within this call, so the skin's reveal and the finished
    // flow can be checked without stepping a frame.
    heldPromise.Resolve();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(shown.back(), "reveal kappa_ice");
}

TEST_F(GainResourcesFlowTest, WithoutInstalledScreensTheClaimStillQueuesItsGains) {
    // Removes the fixture's recording displays, leaving the defaults, which log and resolve at
    // once; a claim therefore cannot hang on a screen that was never installed.
    Account::RewardDisplays::ResetToDefaults();
    Engine::ScopedLogCapture log;
    RuvoResourceBundle b = RegularBoxWithCoinsAndSkin();
    b.Ruvans = {"kappa"};
    EXPECT_TRUE(Account::RewardDisplays::ShowShopClaimCeremony(b).IsResolved());
    // The coins and the character; the skin adds no transaction.
    EXPECT_EQ(Manager()->QueuedTransactionCount(), 2u);
    EXPECT_TRUE(log.Contains("Box opening screen"));
}

}  // namespace
}  // namespace Ruvo::Testing
