// A client with no screen buys, claims package credits and takes the daily box from the dev
// backend, through the real lobby and the shop's installed stores: every status's outcome, the
// gems dropping only on success, the credits spent one claim after another, and the next login
// and queries answering what the backend kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/utils/ListenerUtils.h"
#include "contracts/services/AnalyticsSources.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "meta/shop/PromoPopupManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopScreenManager.h"
#include "meta/shop/ShopInstall.h"
#include "match/core/data/MatchContext.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/LoadingScreen.h"
#include "startup/ClientScenes.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::OutOfMatch::Screens::Shop;
using Ruvo::Shop::AccountClaimablePackageCredits;
using Ruvo::Shop::LimitedShopOffersResolver;
using Ruvo::Shop::ShopOfferLimitData;
using nlohmann::json;

// Flattens each purchase it hears into one string, so a test can compare the whole sequence, its
// order and its length with a single vector equality.
struct PurchaseRecorder : RuvoShopUtils::IShopGemPurchaseListener {
    std::vector<std::string> heard;
    void OnShopGemPurchase(const std::string& offerId, const std::string& title, int gemCost,
                           const std::string& status) override {
        // The fields are joined as id, title, cost and status, for example "daily_coins|Daily
        // Coins|5|PURCHASED".
        heard.push_back(offerId + "|" + title + "|" + std::to_string(gemCost) + "|" + status);
    }
};

// The live shop screen as the purchase calls it.
struct ScreenRecorder : IShopScreen {
    // Kept in call order, because the test compares the whole list: a missing, extra or swapped
    // call fails it.
    std::vector<std::string> calls;
    void ScrollToGemsCategory() override { calls.push_back("scroll to gems"); }
    Engine::Promise<void> TryShowPendingAnnouncements() override {
        calls.push_back("announcements");
        // Already resolved, so the flow can go straight on to the button step without a frame
        // passing.
        return Engine::Promise<void>::Resolved();
    }
    void TryReinitializeActiveShopButton(Engine::Promise<void> announced) override {
        // The entry depends on the state of the promise at the moment of the call: a flow that
        // passed on a promise still pending would be recorded as "button too early".
        calls.push_back(announced.IsResolved() ? "button after announcements" : "button too early");
    }
    void OnPurchaseRejected() override { calls.push_back("rejected"); }
    // This method and the three below leave no entry in the list, so the expected sequences say
    // nothing about them.
    bool GoToShopOffer(const std::string&) override { return false; }
    void OpenShopOfferPopup(const std::string&) override {}
    void TryPerformPurchase(const RuvoShopButtonData&, RuvoShopButton*) override {}
    void TrySkinOrRuvanInLocalPlay(const std::string&, const std::string&, const std::string&) override {}
};

// Adds three things to the base fixture's backend and lobby: the installed shop, a recorder of
// announced purchases and a log sink to search. Tests call Start first, which leaves a logged-in
// account with the shop's stores loaded.
class ShopDevBackendTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        Ruvo::Shop::InstallShop();
        Engine::Log::AddSink(sink);
        // Registers the address of a fixture member, so TearDown must unregister it before the
        // fixture object is destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Register(&purchases);
    }
    // Undoes SetUp in reverse, so the listener and the sink are detached while the base fixture
    // still stands.
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&purchases);
        Engine::Log::RemoveSink(sink);
        AccountDevBackendFixture::TearDown();
    }

    // Logs in with `gems` on the record, builds the account and loads the shop as start-up does.
    void Start(int gems) {
        // The first login is needed just for the id, since the record can be patched only once the
        // id is known. The second login then returns a reply that carries the patched gems.
        accountId = Login()["id"];
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", gems}}}}}});
        const json reply = Login();
        ConnectAndAuthenticate();
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        // Built from the second login's reply, which makes the client's gems equal to the record's
        // at the start of a test.
        Account::ClientServices::AccountManager()->InitAccount(reply);
        // Cleared before the offers are asked for, so the load below does not answer with offers
        // kept from an earlier test in the same process.
        RuvoShopUtils::ResetSoftCurrencyOfferCache();
        ASSERT_NO_FATAL_FAILURE(Await(RuvoShopUtils::GetShopCategoriesOrder(), "categories"));
        ASSERT_NO_FATAL_FAILURE(Await(RuvoShopUtils::GetSoftCurrencyOffers(), "offers"));
        LimitedShopOffersResolver::Initialize();
        // The promise sits in an optional that must be filled by Initialize; the check guards the
        // dereference on the next line.
        ASSERT_TRUE(LimitedShopOffersResolver::DataLoadedPromise().has_value());
        ASSERT_NO_FATAL_FAILURE(Await(*LimitedShopOffersResolver::DataLoadedPromise(), "purchase counts"));
        ASSERT_NO_FATAL_FAILURE(Await(AccountClaimablePackageCredits::LoadData(), "credits"));
    }
    // Reads the account without its queued transactions. Gains still waiting in the queue are
    // missing here: after the starter pack this gives 77 while the total with transactions is 83.
    int Gems() const { return Account::ClientServices::AccountManager()->Account().Gems; }
    int RecordGems() { return backend->Get("/__test/account_record", {{"id", accountId}})["resources"]["gems"]; }
    // Runs one purchase to its end: "" when it resolved, else its rejection's text.
    std::string Buy(const std::string& offer) {
        // Steps the runtime until the promise settles. A purchase still pending at the deadline
        // also returns the empty string, so the EXPECT below is what tells it from a bought one.
        auto p = RuvoShopUtils::PerformSoftPurchase(offer, RuvoShopUtils::SHOP_SCENE);
        EXPECT_TRUE(Until([&] { return !p.IsPending(); })) << offer;
        return p.IsRejected() ? Engine::ErrorMessage(p.GetError()) : std::string();
    }

    std::string accountId;
    PurchaseRecorder purchases;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

// Runs the steps on one account, so each row depends on the rows before it; then compares the
// client's gems and purchase counts with what the backend answers.
TEST_F(ShopDevBackendTest, EachPurchaseStatusHasItsOutcomeAndGemsDropOnSuccessOnly) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    EXPECT_EQ(RuvoShopUtils::GetShopCategoriesOrder().Value(),
              (std::vector<std::string>{"Deals", "Coins", "Free Gifts", "Skins", "Gems"}));
    struct Step {
        const char* offer;
        const char* outcome;  // "" bought, else the rejection
        int gemsAfter;
        ShopOfferLimitData limitAfter;
    };
    // Gems run 100, 95, 90, 85 over three purchases at 5, stay at 85 for the refused fourth, and
    // fall by 8 to 77 for the starter pack. The limits follow: three a day for daily_coins, one in
    // a lifetime for starter_pack. Reordering rows changes the expected numbers.
    const Step steps[] = {
        {"daily_coins", "", 95, ShopOfferLimitData::Available(2)},
        {"daily_coins", "", 90, ShopOfferLimitData::Available(1)},
        {"daily_coins", "", 85, ShopOfferLimitData::DailyLimitReached()},
        {"daily_coins", "Already reached daily limit", 85, ShopOfferLimitData::DailyLimitReached()},
        {"starter_pack", "", 77, ShopOfferLimitData::LifetimeLimitReached()},
        {"starter_pack", "Already reached max purchases for this item", 77, ShopOfferLimitData::LifetimeLimitReached()},
        {"nothing_like_it", "Unknown error: STATUS_NOT_FOUND", 77, ShopOfferLimitData::Available(0)},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Buy(s.offer), s.outcome) << s.offer;
        // The starter pack's packages bring gems too, but those wait in the transaction queue, so
        // the row expects 85 - 8 = 77 here.
        EXPECT_EQ(Gems(), s.gemsAfter) << s.offer;
        const auto offer = RuvoShopUtils::GetOffer(s.offer);
        // An id that is not among the offers has no limit data; Available(0) stands in for it and
        // matches the last row.
        const ShopOfferLimitData limit = offer ? offer->GetOfferLimitData() : ShopOfferLimitData::Available(0);
        EXPECT_EQ(limit, s.limitAfter) << s.offer;
    }
    // The rejection text carries just the status name; the backend's reason, with the offer's id,
    // is found in the log.
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, "Shop: Error: no offer 'nothing_like_it'"));
    // Four entries for seven attempts: the three refused ones reach no listener.
    EXPECT_EQ(purchases.heard, (std::vector<std::string>{"daily_coins|Daily Coins|5|PURCHASED",
                                                         "daily_coins|Daily Coins|5|PURCHASED",
                                                         "daily_coins|Daily Coins|5|PURCHASED",
                                                         "starter_pack|Starter Pack|8|PURCHASED"}));

    // The starter pack's credits {A: 2, B: 1} were claimed by its ceremony, one after another.
    EXPECT_EQ(ReceivedNames({"claim_package_with_credits"}).size(), 3u);
    // Each request carries the number of credits held before that claim, so group A goes out as 2
    // and then 1, and group B as 1. Claims sent together would not count down like this.
    const auto claims = ReceivedPayloads("claim_package_with_credits");
    // Stops the test here on a wrong count, because the lines below index up to claims[2].
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims[0], (json{{"claimable_package_group_id", "pkg_group_a"}, {"credits_left", 2}}));
    EXPECT_EQ(claims[1], (json{{"claimable_package_group_id", "pkg_group_a"}, {"credits_left", 1}}));
    EXPECT_EQ(claims[2], (json{{"claimable_package_group_id", "pkg_group_b"}, {"credits_left", 1}}));
    EXPECT_EQ(AccountClaimablePackageCredits::GetTotalCreditsAmount(), 0);

    // Not enough gems on the backend's side: refused, the client's gems stay.
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", 3}}}}}});
    // The client still believes it has 77 gems and sends the purchase; the refusal comes from the
    // record's 3.
    EXPECT_EQ(Buy("coins_bag"), "Unknown error: STATUS_NOT_ENOUGH_RESOURCES");
    EXPECT_EQ(Gems(), 77);
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, "Shop: Error: not enough gems"));
    // Puts back the total that the 3 above overwrote: 77 gems plus 2 packages of 3 gems each is
    // 83. Without it the comparisons below would meet the lowered record.
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", 83}}}}}});

    // The next login and the counts answer what the backend kept: the 6 gems of the two A
    // packages wait in the queue on the client.
    auto* manager = Account::ClientServices::AccountManager();
    EXPECT_EQ(manager->GetGemsAccountIncludingTransactions(), 83);
    EXPECT_EQ(Login()["resources"]["gems"], 83);
    // Sends the resolver's own query straight to the lobby, so the backend's counts are read
    // independently of the resolver's local ones.
    auto counts = Harlo::Quindle::Lobby::GQL::LobbyGQL<LimitedShopOffersResolver::AccountShopPurchases>(
        *lobby, LimitedShopOffersResolver::QUERY);
    ASSERT_NO_FATAL_FAILURE(Await(counts, "counts"));
    std::map<std::string, int> kept;
    // The items are optional in the answer; value() throws when they are absent, so a reply
    // without them fails the test instead of passing as an empty map.
    for (const auto& row : counts.Value().items.value()) kept[row.shop_offer_id] = row.purchases;
    std::map<std::string, int> local;
    for (const auto& [id, data] : LimitedShopOffersResolver::Purchases()) local[id] = data.Purchases;
    EXPECT_EQ(kept, local);
    // Refused attempts add no count: daily_coins stands at 3 after four tries, and the unknown
    // offer has no row.
    EXPECT_EQ(kept, (std::map<std::string, int>{{"daily_coins", 3}, {"starter_pack", 1}}));
}

// Hands made-up replies directly to the response handler, so no purchase request is involved and
// both rejections can be checked without stepping the runtime.
TEST_F(ShopDevBackendTest, ARefusedReplyStillAddsItsCreditsAndAReplyForAnUnknownOfferTakesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(50));
    Account::ClaimResponse refused;
    refused.status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_DAILY_LIMIT_BLOCK;
    // Credits are attached to a reply whose status is a refusal; they must be stored before the
    // rejection is returned, or a package already granted would be missing on the client.
    refused.claimable_package_group_id_credits = {{"pkg_group_b", 1}};
    auto p = RuvoShopUtils::ProcessSoftPurchaseResponse(refused, "daily_coins");
    // Checked at once with no wait: the handler must return a promise that is already rejected.
    ASSERT_TRUE(p.IsRejected());
    EXPECT_EQ(AccountClaimablePackageCredits::GetCreditsForClaimablePackage("pkg_group_b"), 1);

    // Apart from its defaults the reply is empty; what matters is the offer id, which is not in
    // the cache, so there is no price to take from the account.
    Account::ClaimResponse unknown;
    auto q = RuvoShopUtils::ProcessSoftPurchaseResponse(unknown, "not_cached");
    ASSERT_TRUE(q.IsRejected());
    EXPECT_EQ(Gems(), 50);
    // Holds for both replies above: neither the refused one nor the one for an unknown offer is
    // announced as a purchase.
    EXPECT_TRUE(purchases.heard.empty());

}

TEST_F(ShopDevBackendTest, ACeremonyStoppedByAFailedCreditClaimKeepsTheCreditAndStillEnds) {
    ASSERT_NO_FATAL_FAILURE(Start(50));
    // Added on the client alone, which makes the ceremony send a claim that the backend must
    // refuse.
    AccountClaimablePackageCredits::AddCredits("pkg_group_gone", 1);  // the backend holds none
    auto ceremony = RuvoShopUtils::ShowClaimCeremony(RuvoShopUtils::SHOP_SCENE, Account::ClaimResponse{});
    // The failed claim must not leave the ceremony hanging, since whoever opened it waits on this
    // promise.
    ASSERT_NO_FATAL_FAILURE(Await(ceremony, "ceremony"));
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, "Shop: ERROR: no credits for 'pkg_group_gone'"));
    // Still 1: a credit is taken off after a granted claim, so a failed one can be tried again
    // later.
    EXPECT_EQ(AccountClaimablePackageCredits::GetCreditsForClaimablePackage("pkg_group_gone"), 1);
}

// Follows one box through its states: not loaded, counting down, available, claimed and counting
// down again.
TEST_F(ShopDevBackendTest, DailyBonusCountsDownBecomesAvailableAndIsClaimedOnce) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    backend->Post("/__test/shop/daily", {{"id", accountId}, {"seconds_to_activate", 3600}});

    // Rejected immediately and without a request, because before Initialize the client does not
    // know when the box is due.
    auto early = DailyBonusManager::ClaimDailyBonus();
    ASSERT_TRUE(early.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(early.GetError()), "Must initialize first");
    EXPECT_TRUE(ReceivedNames({"claim_daily_bonus"}).empty());

    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "daily bonus"));
    EXPECT_FALSE(DailyBonusManager::IsAvailable());
    EXPECT_FALSE(AnalyticsSources::HasDailyBoxReward());
    // The tolerance covers the time that passes between the backend's answer and this read; for
    // the same reason the text below may show 3600 or 3599 seconds.
    EXPECT_NEAR(DailyBonusManager::SecondsToActivation(), 3600, 2);
    EXPECT_TRUE(DailyBonusManager::TimerText() == "01:00:00" || DailyBonusManager::TimerText() == "00:59:59")
        << DailyBonusManager::TimerText();
    // A second Initialize after a successful one resolves from what is loaded; the request count
    // stays at one.
    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "again"));
    EXPECT_EQ(ReceivedNames({"get_account_daily_bonus_data"}).size(), 1u);

    // Leaves about 10 of the 3600 seconds, so the box must still be closed.
    rt.Step(3590);
    EXPECT_FALSE(DailyBonusManager::IsAvailable());
    // Two frames of 6 seconds bring the total to 3590 + 12 = 3602, just past the activation.
    rt.StepFrames(2, 6);
    EXPECT_TRUE(DailyBonusManager::IsAvailable());
    EXPECT_TRUE(AnalyticsSources::HasDailyBoxReward());
    EXPECT_EQ(DailyBonusManager::TimerText(), "");

    // Stepping the runtime made the box due on the client; the backend's countdown is set to zero
    // separately so that it grants the claim.
    backend->Post("/__test/shop/daily", {{"id", accountId}, {"seconds_to_activate", 0}});
    auto claim = DailyBonusManager::ClaimDailyBonus();
    ASSERT_NO_FATAL_FAILURE(Await(claim, "claim"));
    EXPECT_EQ(claim.Value().RuvoCoins, 40);
    EXPECT_EQ(claim.Value().Gems, 2);
    EXPECT_EQ(claim.Value().BoxSizeType, Account::RuvoBoxSizeType::Regular);
    EXPECT_EQ(claim.Value().BoxSource, Account::RuvoBoxSource::Shop);
    EXPECT_FALSE(DailyBonusManager::IsAvailable());
    // A granted claim starts a new countdown of 24 hours, 24 * 3600 = 86400 seconds, which closes
    // the box again.
    EXPECT_NEAR(DailyBonusManager::SecondsToActivation(), 86400, 2);

    // The box has just been taken, so the claim ends in a rejection. It settles over the following
    // frames, unlike the one made before Initialize, and must not reopen the box.
    auto again = DailyBonusManager::ClaimDailyBonus();
    ASSERT_TRUE(Until([&] { return !again.IsPending(); }));
    EXPECT_EQ(Engine::ErrorMessage(again.GetError()), "Failed claiming daily bonus");
    EXPECT_FALSE(DailyBonusManager::IsAvailable());
}

TEST_F(ShopDevBackendTest, AFailedDailyBonusLoadIsTriedAgainByTheNextInitialize) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    // One scripted entry covers one request: the first load gets the failure and the retry below
    // reaches the backend's normal answer.
    Script("get_account_daily_bonus_data", json::array({{{"mode", "reply"}, {"reply", {{"status", 500}, {"reason", "down"}}}}}));
    auto failed = DailyBonusManager::Initialize();
    ASSERT_TRUE(Until([&] { return !failed.IsPending(); }));
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(failed.GetError()), "Failed to initialize daily bonus: down");
    // A failed load must leave the manager uninitialized; otherwise the next Initialize would
    // return early, as it does after a success, and the box would never load.
    EXPECT_FALSE(DailyBonusManager::IsInitialized());
    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "retried"));
    EXPECT_TRUE(DailyBonusManager::IsAvailable());
    // One request for the failure and one for the retry.
    EXPECT_EQ(ReceivedNames({"get_account_daily_bonus_data"}).size(), 2u);
}

TEST_F(ShopDevBackendTest, AnAccountSwapLetsTheDailyBonusLoadAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "daily bonus"));
    // The loaded data belongs to the old account. Dropping it here is what makes the next
    // Initialize send a second request, where it would otherwise answer from memory.
    Account::ClientServices::PrepareForAccountSwap();
    EXPECT_FALSE(DailyBonusManager::IsInitialized());
    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "for the next account"));
    EXPECT_EQ(ReceivedNames({"get_account_daily_bonus_data"}).size(), 2u);
}

TEST_F(ShopDevBackendTest, AnotherScreensClaimPlaysTheShopsCeremonyWithItsCreditClaims) {
    ASSERT_NO_FATAL_FAILURE(Start(50));
    AccountClaimablePackageCredits::AddCredits("pkg_group_gone", 1);  // the backend holds none
    Account::RuvoResourceBundle gains;
    gains.RuvoCoins = 5;
    // Goes through the display hook that other screens use, not through RuvoShopUtils. The credit
    // claim below shows that the hook leads to the shop's own ceremony.
    auto ceremony = Account::RewardDisplays::ShowShopClaimCeremony(gains);
    ASSERT_NO_FATAL_FAILURE(Await(ceremony, "ceremony"));
    // Sent once: the refused claim is not repeated within the same ceremony.
    EXPECT_EQ(ReceivedNames({"claim_package_with_credits"}).size(), 1u);
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, "Shop: ERROR: no credits for 'pkg_group_gone'"));
}

TEST_F(ShopDevBackendTest, TheStartUpStepLoadsTheUnexpiredPromotions) {
    using Promos = OutOfMatch::LobbyAnnouncements::PromoPopupManager;
    ASSERT_NO_FATAL_FAILURE(Start(10));
    // Returns nothing to wait on; the query's promise is reached through the lobby menu hooks
    // instead.
    ShopStartupHooks::SetPromoPopupBackendData();
    ASSERT_NO_FATAL_FAILURE(Await(LobbyMenuHooks::PromoPopupsQueried(), "promotions"));
    // Must be an ASSERT, because the next statement takes the first element.
    ASSERT_EQ(Promos::Promotions().size(), 1u) << "the expired one is not served";
    const auto& promo = Promos::Promotions()[0];
    EXPECT_EQ(promo.Id, "promo_new");
    EXPECT_EQ(promo.Title, "Coins on sale");
    EXPECT_EQ(promo.ShopOfferId, "coins_bag");
    EXPECT_TRUE(promo.HasCloseButton);
    EXPECT_FLOAT_EQ(promo.CooldownHours, 24);
}

TEST_F(ShopDevBackendTest, AFailedCategoryQueryRejects) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    // Start has already loaded the categories; without the reset the call would answer from that
    // copy and never meet the scripted error.
    RuvoShopUtils::ResetForNewRuntime();
    // The message itself succeeds with status 0 and the error sits inside the query result, so the
    // code has to look at both levels.
    Script("gql", json::array({{{"mode", "reply"}, {"reply", {{"status", 0}, {"gql", {{"items", json::array()}, {"count", 0}, {"error", "no such table"}}}}}}}));
    auto order = RuvoShopUtils::GetShopCategoriesOrder();
    ASSERT_TRUE(Until([&] { return !order.IsPending(); }));
    ASSERT_TRUE(order.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(order.GetError()), "RuvoShopUtils: shop_categories: no such table");
}

// Prepares an account, dynamic lists and one spent limit, then puts hand-made offers through the
// two questions the shop asks: is the offer shown, and is it valid.
TEST_F(ShopDevBackendTest, WhichOffersShowByDynamicListsLimitsAndRequirements) {
    accountId = Login()["id"];
    // Written before Start, whose logins then carry the unlocked character. Start patches just the
    // gems, and these values stay on the record.
    backend->Post("/__test/account_record",
                  {{"id", accountId},
                   {"record", {{"resources", {{"unlocked_ruvans", {"blaze"}}}}, {"skin_ids", {"blaze_ember"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(10));
    ASSERT_NO_FATAL_FAILURE(Await(Account::RuvanSkinsManager::LoadAccountSkinIds(), "owned skins"));
    // A refusal of the dynamic lists is not an error for the caller: the promise resolves with no
    // value. The result is not kept either, so the next call asks again.
    Script("get_dynamic_shop_offers",
           json::array({{{"mode", "reply"}, {"reply", {{"status", 404}, {"reason", "none yet"}}}}}));
    auto refused = RuvoShopUtils::GetAccountDynamicShopOffers();
    ASSERT_NO_FATAL_FAILURE(Await(refused, "refused"));
    EXPECT_FALSE(refused.Value().has_value());
    Script("get_dynamic_shop_offers",
           json::array({{{"mode", "reply"},
                         {"reply",
                          {{"status", 0},
                           {"items",
                            {{{"offer_category", "Deals"}, {"available_offers", {"deal_in"}}},
                             {{"offer_category", "Empty"}, {"available_offers", json::array()}}}}}}}}));
    ASSERT_NO_FATAL_FAILURE(Await(RuvoShopUtils::GetAccountDynamicShopOffers(), "dynamic offers"));
    ASSERT_NO_FATAL_FAILURE(Await(RuvoShopUtils::GetAccountDynamicShopOffers(), "cached"));
    // Three calls but two requests: the refused one and the first good one. The last call is
    // answered from the cache.
    EXPECT_EQ(ReceivedNames({"get_dynamic_shop_offers"}).size(), 2u);
    // Records a purchase locally, with no request, so the offer with a lifetime maximum of 1 is
    // already used up.
    LimitedShopOffersResolver::RegisterNewPurchase("bought_out", 0, 1);

    // The two flags are separate because an offer can be valid and yet not shown, as the hidden
    // one and the one under an empty list are.
    struct Case {
        const char* what;
        RuvoShopOffer offer;
        bool shown, valid;
    };
    const auto offer = [](const char* id, const char* category) {
        RuvoShopOffer o;
        o.id = id;
        o.shop_category = category;
        return o;
    };
    // Takes the offer by value, so the change applies to a copy. The auto parameter accepts the
    // different lambda type that each row passes.
    const auto with = [](RuvoShopOffer o, auto change) {
        change(o);
        return o;
    };
    // Each row differs from a plain, shown offer in one respect, so a failure points to one rule.
    // Characters required for showing must be unlocked together: blaze and frost fail with blaze
    // alone. For hiding, the one unlocked character is enough.
    const Case cases[] = {
        {"in its category's list", offer("deal_in", "Deals"), true, true},
        {"not in its category's list", offer("deal_out", "Deals"), false, false},
        {"an empty list shows none, yet the offer stays valid", offer("e", "Empty"), false, true},
        {"a category without a list", offer("c", "Coins"), true, true},
        {"hidden", with(offer("h", "Coins"), [](auto& o) { o.is_hidden = true; }), false, true},
        {"lifetime limit reached", with(offer("bought_out", "Coins"), [](auto& o) { o.max_lifetime_purchases = 1; }),
         false, false},
        {"shows once blaze is unlocked",
         with(offer("s", "Coins"), [](auto& o) { o.required_ruvans_to_show = {"blaze"}; }), true, true},
        {"needs frost", with(offer("f", "Coins"), [](auto& o) { o.required_ruvans_to_show = {"blaze", "frost"}; }),
         false, false},
        {"hides once blaze is unlocked", with(offer("x", "Coins"), [](auto& o) { o.required_ruvans_to_hide = {"blaze"}; }),
         false, false},
        {"required character locked", with(offer("r", "Coins"), [](auto& o) { o.required_ruvan_id = "frost"; }), false,
         false},
        {"skin already owned", with(offer("k", "Skins"), [](auto& o) { o.skin_to_display = "blaze_ember"; }), false,
         false},
        {"skin not owned yet", with(offer("n", "Skins"), [](auto& o) { o.skin_to_display = "blaze_solar"; }), true,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuvoShopUtils::IsOfferShown(c.offer), c.shown) << c.what;
        EXPECT_EQ(RuvoShopUtils::IsShopOfferValid(RuvoShopButtonData::FromOffer(c.offer)), c.valid) << c.what;
    }

    auto skins = RuvoShopUtils::GetAllSkinOffers();
    ASSERT_NO_FATAL_FAILURE(Await(skins, "skins"));
    for (const auto& o : skins.Value()) EXPECT_EQ(o.shop_category, RuvoShopUtils::SKINS_SHOP_CATEGORY);
}

// Checks which screen calls follow each outcome, then repeats a purchase with no screen set.
TEST_F(ShopDevBackendTest, APurchaseTellsTheLiveShopScreenAndRunsWithoutOne) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    ScreenRecorder screen;
    // A raw pointer to a local object; it has to be cleared before the end of the test, when the
    // recorder is destroyed.
    RuvoShopUtils::LiveShopScreen = &screen;
    // A purchase waits for announcements before it refreshes the button. Too few gems first
    // scrolls to the gems category and then rejects, while an unknown offer just rejects.
    const struct {
        const char* offer;
        int backendGems;
        std::vector<std::string> calls;
    } cases[] = {
        {"coins_bag", 12, {"announcements", "button after announcements"}},
        {"coins_bag", 3, {"scroll to gems", "rejected"}},
        {"nothing_like_it", 3, {"rejected"}},
    };
    for (const auto& c : cases) {
        screen.calls.clear();
        // Changes the backend's balance without a new login, so the backend's answer decides the
        // outcome rather than the client's own gems.
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", c.backendGems}}}}}});
        Buy(c.offer);
        EXPECT_EQ(screen.calls, c.calls) << c.offer << " with " << c.backendGems;
    }
    RuvoShopUtils::LiveShopScreen = nullptr;
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", 12}}}}}});
    // With the pointer null the purchase must still run to its end; the gems were raised to 12
    // again so that it can succeed.
    EXPECT_EQ(Buy("coins_bag"), "");
}


// The shop screen over the dev backend's offers, built as the scene builds it.
class ShopScreenTest : public ShopDevBackendTest {
protected:
    // Wires by hand the parts that these tests touch. The builders add their components to the
    // given object, which is why GetComponent can fetch them right after.
    void MakeScreen() {
        auto* root = Engine::GameObject::Create("Shop");
        screen = root->AddComponent<ShopScreenManager>();
        screen->_canvasGroup = root->AddComponent<Engine::UI::CanvasGroup>();
        auto* views = Engine::GameObject::Create("Views", root);
        screen->_categoryViewsContainer = views;
        screen->_categoryButtonsContainer = Engine::GameObject::Create("CategoryButtons", root);
        auto* gifts = Engine::GameObject::Create("FreeGifts", views);
        BuildShopCategoryView(*gifts);
        screen->_freeGiftsCategoryView = gifts->GetComponent<ShopCategoryView>();
        auto* popup = Engine::GameObject::Create("OfferPopup", root);
        BuildShopOfferPopup(*popup);
        screen->_shopOfferPopup = popup->GetComponent<ShopOfferPopup>();
        // Purchases report to the screen through this pointer; without it the screen would not
        // hear that a purchase ended and BuyThroughTheScreen would wait in vain.
        RuvoShopUtils::LiveShopScreen = screen;
    }
    void Populate() {
        auto built = screen->PopulateShopButtons();
        ASSERT_NO_FATAL_FAILURE(Await(built, "categories"));
    }
    // Reads the order from the scene hierarchy, which is what the player sees. Views already
    // marked for destruction are skipped, since they can still be among the children until they
    // are removed.
    std::vector<std::string> ViewOrder() const {
        std::vector<std::string> names;
        for (auto* child : screen->_categoryViewsContainer->Children())
            if (auto* view = child->GetComponent<ShopCategoryView>(); view && !child->IsDestroyRequested())
                names.push_back(view->Category);
        return names;
    }
    // Taps the offer's button and buys in its pop-up; "" once the purchase ended.
    void BuyThroughTheScreen(const std::string& offer) {
        auto it = screen->OfferButtons().find(offer);
        ASSERT_NE(it, screen->OfferButtons().end()) << offer;
        Engine::UI::PointerEventData tap;
        it->second->OnPointerClick(tap);
        ASSERT_TRUE(screen->_shopOfferPopup->IsOpen());
        // Counted beforehand so that a repeated purchase waits for its own request and not for one
        // sent earlier in the test.
        const size_t before = ReceivedNames({"purchase_with_gems"}).size();
        screen->_shopOfferPopup->_buyButton->Button()->OnClick().Invoke();
        ASSERT_TRUE(Until([&] { return ReceivedNames({"purchase_with_gems"}).size() > before; }));
        // The request alone is not the end: the screen raises this flag after the ceremony, and
        // the frames stepped below let it rebuild its buttons before the caller looks at them.
        ASSERT_TRUE(Until([&] { return screen->IsRepopulateButtonsRequired(); })) << "the ceremony ended";
        rt.StepFrames(3);
    }
    ShopScreenManager* screen = nullptr;
};

TEST_F(ShopScreenTest, CategoriesInOrderWithFreeGiftsInPlaceAndHalfOffersSharingAColumn) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    MakeScreen();
    ASSERT_NO_FATAL_FAILURE(Populate());
    // Skins and Gems have no offers; the hidden offer is not placed.
    EXPECT_EQ(ViewOrder(), (std::vector<std::string>{"Deals", "Coins", "Free Gifts"}));
    EXPECT_EQ(screen->CategoryButtons().size(), 3u);
    ASSERT_NE(screen->SelectedCategoryButton(), nullptr);
    EXPECT_EQ(screen->SelectedCategoryButton()->ShopCategory, "Deals");
    EXPECT_FALSE(screen->CategoryButtons().at("Coins")->IsSelected());
    // Two offers in Deals and one in Coins; the hidden one gets no button.
    EXPECT_EQ(screen->OfferButtons().size(), 3u);
    EXPECT_FALSE(screen->OfferButtons().count("stars_secret"));
    const auto* deals = screen->CategoryViews()[0];
    EXPECT_EQ(deals->_container->Children().size(), 2u) << "Half, then Single: two columns";
}

TEST_F(ShopScreenTest, ABoughtOfferIsRefreshedOrRemovedWhenItsLastPurchaseIsSpent) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    MakeScreen();
    ASSERT_NO_FATAL_FAILURE(Populate());
    ASSERT_NO_FATAL_FAILURE(BuyThroughTheScreen("daily_coins"));
    EXPECT_EQ(Gems(), 95);
    ASSERT_TRUE(screen->OfferButtons().count("daily_coins"));
    // Three a day less the one just bought.
    EXPECT_EQ(screen->OfferButtons().at("daily_coins")->OriginalData().offer_limit_data.PurchasesLeft, 2);
    EXPECT_FALSE(screen->OfferButtons().at("daily_coins")->IsDepleted());
    ASSERT_NO_FATAL_FAILURE(BuyThroughTheScreen("daily_coins"));
    ASSERT_NO_FATAL_FAILURE(BuyThroughTheScreen("daily_coins"));  // the last of the day
    ASSERT_TRUE(screen->OfferButtons().count("daily_coins"));
    // A daily limit leaves the button in place but depleted, since the offer returns; the lifetime
    // limit further down removes its button altogether.
    EXPECT_TRUE(screen->OfferButtons().at("daily_coins")->IsDepleted());
    EXPECT_EQ(Gems(), 85);

    ASSERT_NO_FATAL_FAILURE(BuyThroughTheScreen("starter_pack"));  // lifetime 1
    // The balance is 85 - 8 = 77 and then 6 more. Here the gains are already committed to the
    // account, while the test without a screen still finds them in the queue.
    EXPECT_EQ(Gems(), 77 + 6) << "its two package credits of 3 gems each, claimed and committed";
    EXPECT_FALSE(screen->OfferButtons().count("starter_pack"));
    EXPECT_EQ(screen->CategoryViews()[0]->_container->Children().size(), 1u) << "its column went with it";
    EXPECT_TRUE(screen->CategoryButtons().count("Deals")) << "the category keeps its other offer";
}

TEST_F(ShopScreenTest, NotEnoughGemsBuysNothingAndGivesTheInterfaceBack) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    MakeScreen();
    ASSERT_NO_FATAL_FAILURE(Populate());
    Engine::UI::PointerEventData tap;
    screen->OfferButtons().at("coins_bag")->OnPointerClick(tap);
    // Opening the pop-up blocks the screen behind it, so each way out has to unblock it, including
    // the one where nothing is bought.
    EXPECT_FALSE(screen->_canvasGroup->Interactable());
    screen->_shopOfferPopup->_buyButton->Button()->OnClick().Invoke();
    // Checked before any frame is stepped: the refusal is decided on the client from its own 3
    // gems, within the click.
    EXPECT_TRUE(screen->_canvasGroup->Interactable());
    EXPECT_EQ(screen->ActiveShopButton(), nullptr);
    // Gives a request sent by mistake time to arrive before the count is checked.
    rt.StepFrames(5);
    EXPECT_TRUE(ReceivedNames({"purchase_with_gems"}).empty());
    EXPECT_EQ(Gems(), 3);
}


TEST_F(ShopScreenTest, TheInstalledSceneShowsTheDailyBoxCountdownUntilItIsAvailable) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    backend->Post("/__test/shop/daily", {{"id", accountId}, {"seconds_to_activate", 3600}});
    ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "daily bonus"));
    // Loading by name builds the screen the way the installed shop does, in contrast to
    // MakeScreen, and also sets the live screen pointer.
    Engine::SceneManager::LoadScene("Shop", Engine::LoadSceneMode::Additive);
    auto* shop = ShopScreenManager::Instance();
    ASSERT_NE(shop, nullptr) << "the shop installs its scene";
    EXPECT_EQ(RuvoShopUtils::LiveShopScreen, shop);
    EXPECT_FALSE(shop->_shopOfferPopup->IsOpen());
    rt.Step();
    const std::string timer = shop->_dailyBoxTimerText->GetText();
    EXPECT_TRUE(timer == "01:00:00" || timer == "00:59:59") << timer;
    EXPECT_FALSE(shop->_dailyBoxButton->Interactable());
    EXPECT_FALSE(shop->_dailyBoxNotification->ActiveSelf());
    // One long step runs out the whole countdown; the two frames after it let the screen pick up
    // the new state.
    rt.Step(3600);
    rt.StepFrames(2);
    EXPECT_EQ(shop->_dailyBoxTimerText->GetText(), "");
    EXPECT_TRUE(shop->_dailyBoxButton->Interactable());
    EXPECT_TRUE(shop->_dailyBoxNotification->ActiveSelf());
}


// After a training try-out the lobby bundle comes back behind the loading screen (the match
// skipped it), "Shop" is the screen again with the tried offer's pop-up open, and the started
// match type is the lobby's selection again.
TEST_F(ShopScreenTest, AfterATryOutTheLobbyComesBackOnTheShopWithTheOfferOpenAgain) {
    using Ruvo::Helpers::RuvoScenesManager;
    using Ruvo::Infrastructure::Services::MatchContext;
    ASSERT_NO_FATAL_FAILURE(Start(10));
    Ruvo::Startup::ClientScenes::RegisterStandIns();  // the lobby bundle's other screens, as the client has them
    Engine::GameObject::Create("RuvoScenesManager")->AddComponent<RuvoScenesManager>();
    auto* loading = Engine::GameObject::Create("LoadingScreen")->AddComponent<Ruvo::UI::LoadingScreen>();
    // Set before the first step, after which this screen has to be the one that Main() returns.
    loading->_isMain = true;
    rt.Step();
    ASSERT_EQ(Ruvo::UI::LoadingScreen::Main(), loading);
    std::vector<float> progress;
    // The handler writes to a local vector through a reference, so it is removed at the end of the
    // test, before the vector goes away.
    const auto listener = Ruvo::UI::LoadingScreen::ProgressSet.Add([&](float p) { progress.push_back(p); });
    MatchContext::SetLobbySelectedMatchTypeId("coin_rush");
    // Differs from the lobby's selection on purpose, and the seed is not zero, so the checks at
    // the end can tell a restored value from an untouched one.
    MatchContext::SetLastStartedMatchTypeId("training");
    MatchContext::SetLastArenaLayoutSeed(7);

    auto back = ShopScreenManager::ReturnToShopAfterTryOut("coins_bag");
    // The loading screen must cover the view from the call itself, before any frame is stepped, so
    // the player does not see the scenes change.
    EXPECT_TRUE(loading->IsVisible());
    ASSERT_TRUE(Until([&] { return !back.IsPending(); }));
    ASSERT_TRUE(back.IsResolved()) << Engine::ErrorMessage(back.GetError());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Shop");
    auto* shop = ShopScreenManager::Instance();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->_shopOfferPopup->IsOpen());
    EXPECT_FALSE(loading->IsVisible());
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
    EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 0);
    EXPECT_FALSE(MatchContext::LastStartedMatchIsTournament());
    Ruvo::UI::LoadingScreen::ProgressSet.Remove(listener);
}

TEST_F(ShopScreenTest, ACategoryTapScrollsForASecondKeepingItsButtonThenTheViewLeadsAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    Engine::SceneManager::LoadScene("Shop", Engine::LoadSceneMode::Additive);
    // Points the fixture's screen at the one from the loaded scene, so Populate works on it and
    // MakeScreen is not needed.
    screen = ShopScreenManager::Instance();
    ASSERT_NE(screen, nullptr);
    ASSERT_NO_FATAL_FAILURE(Populate());
    screen->OnSceneActivated();
    rt.StepFrames(3);
    auto* scroll = screen->_categoriesScrollRect.Get();
    // Fixes the geometry by hand: a viewport of 1000 over content of 3000, with views 800 wide, so
    // the positions used below have known meanings.
    scroll->Viewport()->SetSizeDelta({1000, 600});
    scroll->Content()->SetSizeDelta({3000, 600});
    for (auto* view : screen->CategoryViews()) view->ContainerRectTransform->SetSizeDelta({800, 600});
    auto* coins = screen->CategoryButtons().at("Coins").Get();
    coins->_button->OnClick().Invoke();
    EXPECT_TRUE(screen->IsScrolling());
    EXPECT_EQ(screen->SelectedCategoryButton(), coins);
    // Half a second, 30 frames of 1/60, lies inside the one-second scroll, so the tapped button
    // must hold although the view is still moving.
    rt.StepFrames(30, 1.0 / 60);
    EXPECT_TRUE(screen->IsScrolling());
    EXPECT_EQ(screen->SelectedCategoryButton(), coins) << "kept during the scroll";
    // Brings the total to 70 frames, about 1.17 seconds, which is past the end of the scroll.
    rt.StepFrames(40, 1.0 / 60);
    EXPECT_FALSE(screen->IsScrolling());
    // Dragged back to the start: the first category leads.
    scroll->Content()->SetAnchoredPosition({0, 0});
    // With the scroll over, the selection is again taken from the content's position, and it needs
    // frames to follow a change.
    rt.StepFrames(2);
    ASSERT_NE(screen->SelectedCategoryButton(), nullptr);
    EXPECT_EQ(screen->SelectedCategoryButton()->ShopCategory, "Deals");
    // Past the first category's middle: the second leads.
    scroll->Content()->SetAnchoredPosition({-450, 0});
    // The first view is 800 wide, so its middle is at 400; an offset of 450 has passed it and the
    // lead goes to the second category.
    rt.StepFrames(2);
    EXPECT_EQ(screen->SelectedCategoryButton()->ShopCategory, "Coins");
}

}  // namespace
}  // namespace Ruvo::Testing
