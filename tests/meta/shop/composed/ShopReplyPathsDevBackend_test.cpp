// Every reply path of a gem purchase against the dev backend, one after another on one account:
// how the backend is made to answer, what the player sees (banner, pop-up, the purchase's
// outcome) and the account afterwards. Each path ends with the next login, whose account must
// equal the backend's stored record and the client's own account: no currency or package credit
// lost or counted twice.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/lobby/notifications/NotificationView.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/DailyBonusManager.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopInstall.h"
#include "meta/shop/ShopScreenManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::OutOfMatch::Screens::Shop;
using Ruvo::Shop::AccountClaimablePackageCredits;
using Ruvo::Shop::LimitedShopOffersResolver;
using Ruvo::UI::FriendNotifications::InGameNotificationManager;
using Ruvo::UI::FriendNotifications::NotificationType;
using Ruvo::UI::FriendNotifications::NotificationView;
using nlohmann::json;

// What an account holds that a purchase can change.
struct Purse {
    // All zeros by default, so the same type serves as a balance and as a change, and an empty
    // Purse means nothing changed.
    int gems = 0, coins = 0, stars = 0;
    std::map<std::string, int> credits;
    // Compares the credits map entry by entry, so a group held at 0 would differ from a group that
    // is absent.
    bool operator==(const Purse&) const = default;
    // This purse with `change` added; a group whose credits fall to 0 leaves.
    Purse Plus(const Purse& change) const {
        Purse p = *this;
        p.gems += change.gems;
        p.coins += change.coins;
        p.stars += change.stars;
        // Indexing creates a missing group at 0 before adding. With {pkg_group_b: 1} and a change
        // of {pkg_group_b: -1} the sum is 0 and the group is erased, which makes the result equal
        // to a purse that never had it.
        for (const auto& [group, n] : change.credits)
            if ((p.credits[group] += n) == 0) p.credits.erase(group);
        return p;
    }
};
// Lets gtest print both purses in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Purse& p) {
    out << "{gems " << p.gems << ", coins " << p.coins << ", stars " << p.stars << ", credits";
    for (const auto& [group, n] : p.credits) out << " " << group << ":" << n;
    return out << "}";
}

struct PurchaseRecorder : RuvoShopUtils::IShopGemPurchaseListener {
    std::vector<std::string> heard;
    void OnShopGemPurchase(const std::string& offerId, const std::string&, int gemCost,
                           const std::string& status) override {
        // One entry per notification. The purchase test checks the number of entries, so hearing
        // the same purchase twice fails as surely as not hearing it.
        heard.push_back(offerId + "|" + std::to_string(gemCost) + "|" + status);
    }
};

class ShopReplyPathsTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        Ruvo::Shop::InstallShop();
        Harlo::Quindle::Utils::ListenerUtils::Register(&purchases);
    }
    void TearDown() override {
        // The listener is a member of this fixture and was registered by address, so it has to be
        // taken off the list before the fixture is destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&purchases);
        AccountDevBackendFixture::TearDown();
    }

    // Brings the client to a started-up state with the given gems. An ASSERT only leaves the
    // function it stands in, so callers wrap this in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Start(int gems) {
        // The first login supplies the account id that the backend's test calls need; its balances
        // are not used.
        accountId = Login()["id"];
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", gems}}}}}});
        // Logs in again because the gems were stored after the first login. This reply carries
        // them and is kept until the data below has loaded, when InitAccount takes it.
        const json reply = Login();
        ConnectAndAuthenticate();
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        Account::ClientServices::AccountManager()->InitAccount(reply);
        RuvoShopUtils::ResetSoftCurrencyOfferCache();
        ASSERT_NO_FATAL_FAILURE(Await(RuvoShopUtils::GetSoftCurrencyOffers(), "offers"));
        // Starts loading the purchase counts that Counted() reads; the promise on the next line
        // tells when they are there.
        LimitedShopOffersResolver::Initialize();
        ASSERT_NO_FATAL_FAILURE(Await(*LimitedShopOffersResolver::DataLoadedPromise(), "purchase counts"));
        ASSERT_NO_FATAL_FAILURE(Await(AccountClaimablePackageCredits::LoadData(), "credits"));
        MakeNotificationsAndPopup();
    }
    // Builds just enough UI by hand for the tests to read: one banner for generic notifications
    // and one message pop-up, each with its text components attached.
    void MakeNotificationsAndPopup() {
        auto text = [](const char* name, Engine::GameObject* parent) {
            return Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Text>());
        };
        auto* canvas = Engine::GameObject::Create("NotificationManagerCanvas");
        auto* notifications = canvas->AddComponent<InGameNotificationManager>();
        auto* bannerObject = Engine::GameObject::Create("Generic", canvas);
        banner = bannerObject->AddComponent<NotificationView>();
        banner->_titleText = text("Title", bannerObject);
        banner->_friendNameText = text("Message", bannerObject);
        notifications->_notificationViewsByType = {{NotificationType::GenericNotification, banner}};

        auto* popups = Engine::GameObject::Create("Popups");
        auto* manager = popups->AddComponent<UI::GenericPopupManager>();
        auto* popupObject = Engine::GameObject::Create("Message", popups);
        popup = popupObject->AddComponent<UI::GenericPopup>();
        popup->TitleText = text("Title", popupObject);
        popup->DescriptionText = text("Text", popupObject);
        popup->_buttonText = text("Button", popupObject);
        manager->_messagePopup = Engine::Handle<UI::GenericPopup>(popup);
        // Runs the engine once so the new components can start up; the asserts below then check
        // that both static accessors lead to the objects made here.
        Pump(0);
        ASSERT_EQ(InGameNotificationManager::Instance(), notifications);
        ASSERT_EQ(UI::GenericPopupManager::Popup(), popup);
    }

    // The banner shown since the last call, "" for none.
    std::string TakeBanner() {
        if (!banner->GetGameObject().ActiveSelf()) return "";
        const std::string shown = banner->_friendNameText->GetText();
        // Hiding the banner is what marks it as taken: the next call returns "" unless a new one
        // has been shown.
        banner->GetGameObject().SetActive(false);
        return shown;
    }
    // Buys `offer` to its end, closing each pop-up as the player does; "" when it resolved,
    // else its rejection's text. The pop-ups' "title|text" go to `popups`.
    std::string Buy(const std::string& offer, std::vector<std::string>& popups) {
        auto p = RuvoShopUtils::PerformSoftPurchase(offer, RuvoShopUtils::SHOP_SCENE);
        // At most three pop-ups are handled, so a purchase that kept opening them would end in a
        // failed expectation rather than an endless loop.
        for (int shown = 0; shown < 3; ++shown) {
            // Stops waiting when the purchase settles or a pop-up opens. A purchase may sit behind
            // an open pop-up, so waiting for the promise alone could run into the time limit.
            if (!Until([&] { return !p.IsPending() || popup->IsOpen(); }, 0.05, 60.0)) break;
            // No pop-up here means the purchase has settled. One that is open is still recorded,
            // even if the purchase settled at the same moment.
            if (!popup->IsOpen()) break;
            popups.push_back(popup->TitleText->GetText() + "|" + popup->DescriptionText->GetText());
            popup->CloseCallback();  // its OK button
        }
        // EXPECT instead of ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(p.IsPending()) << offer;
        return p.IsRejected() ? Engine::ErrorMessage(p.GetError()) : std::string();
    }

    // The client's side of each comparison. Balances and package credits come from two separate
    // sources, so both are read here, in the same field order as Stored().
    static Purse Client() {
        const auto account = Account::ClientServices::AccountManager()->GetAccountWithTransaction(
            false, Account::ReceivedResourcesOrigin::None, {}, false, "");
        Purse p{account.Gems, account.RuvoCoins, account.Stars, {}};
        for (const auto& [group, n] : AccountClaimablePackageCredits::Credits()) p.credits[group] = n;
        return p;
    }
    Purse Stored() {
        const json record = backend->Get("/__test/account_record", {{"id", accountId}});
        const json& res = record["resources"];
        // A resource missing from the record counts as 0, and a record without a shop section has
        // no credits.
        Purse p{res.value("gems", 0), res.value("ruvo_coins", 0), res.value("stars", 0), {}};
        if (record.contains("shop"))
            for (const auto& c : record["shop"].value("credits", json::array())) p.credits[c["group"]] = c["credits"];
        return p;
    }
    // The next login: the account and its credits built again from what the backend answers
    // (a new start-up's account manager, with an empty transaction queue).
    void Relogin() {
        auto* manager = Account::ClientServices::AccountManager();
        // Must come before InitAccount. The login reply already contains gains the backend has
        // stored, so a change still queued on the client would be counted on top of it.
        manager->ClearTransactions();
        manager->InitAccount(Login());
        ASSERT_NO_FATAL_FAILURE(Await(AccountClaimablePackageCredits::LoadData(), "credits"));
    }
    void SetStoredGems(int gems) {
        backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"gems", gems}}}}}});
    }
    // Every attempt of `event` reaches the backend, which acts on it, and no reply comes back.
    void WithholdEveryReply(const char* event) {
        // Shortened so that the attempts run out quickly. The tests put it back to 8 seconds once
        // the answer has been seen.
        lobby->RequestTimeout = 0.5f;
        json withheld = json::array();
        // One entry per attempt: with fewer, a later retry would get a real reply. Only the named
        // event is scripted, so the login made between this call and the purchase does not use the
        // entries up.
        for (int k = 0; k < Harlo::Quindle::Lobby::QuindleLobbyClient::MaxRequestAttempts; ++k)
            withheld.push_back({{"mode", "withhold"}});
        Script(event, withheld);
    }
    static int Counted(const std::string& offer) {
        const auto& purchases = LimitedShopOffersResolver::Purchases();
        const auto it = purchases.find(offer);
        // An offer never bought has no entry and counts as 0, which also covers the unknown offer.
        return it == purchases.end() ? 0 : it->second.Purchases;
    }
    // Sets up a refusal for the next purchase. The rows rely on it being used up: the purchase
    // after a refused one goes through without anything being reset.
    void Refuse(int status, const char* reason, json credits) {
        backend->Post("/__test/shop/refusal",
                      {{"id", accountId}, {"status", status}, {"reason", reason}, {"credits", credits}});
    }

    std::string accountId;
    PurchaseRecorder purchases;
    // Both pointers are set during Start() and belong to their game objects, so they are not
    // deleted here.
    NotificationView* banner = nullptr;
    UI::GenericPopup* popup = nullptr;
};

TEST_F(ShopReplyPathsTest, EachReplyShowsItsTextsAndTheNextLoginFindsTheAccountTheBackendKept) {
    ASSERT_NO_FATAL_FAILURE(Start(100));
    struct Row {
        const char* what;
        std::function<void()> answer;  // how the backend is made to answer
        const char* offer;
        const char* outcome;  // "" bought, else the rejection
        const char* banner;   // the generic notification, "" for none
        std::vector<std::string> popups;
        bool purchased;  // "PURCHASED" heard and the purchase counted for the offer's limits
        size_t claims;   // package claims the ceremony sent
        // Price and gains are written apart where both touch one balance: starter_pack costs 8
        // gems and brings 200 coins, its two pkg_group_a credits give 3 gems each and its
        // pkg_group_b credit 50 coins, hence -8 + 6 and 200 + 50.
        Purse change;    // the client's account afterwards, against before
        Purse unheard;   // what the backend stored that the client learns at the next login only
    };
    // The order matters, as each row starts from what the last one left. Gems go 100, 95, 93, stay
    // at 93 through two refusals, then 88. They are set to 4, below the price of 5, and later to
    // 50. The unanswered claim leaves 45 on the client but 48 stored, and the unanswered purchase
    // leaves 48 on the client but 38 stored.
    const Row rows[] = {
        {"0: the price taken, the gains by the ceremony", [] {}, "daily_coins", "", "", {}, true, 0, {-5, 100, 0, {}}, {}},
        {"0 with credits {A: 2, B: 1}: three claims in a row", [] {}, "starter_pack", "", "", {}, true, 3,
         {-8 + 6, 200 + 50, 0, {}}, {}},
        {"603: lifetime limit", [] {}, "starter_pack", "Already reached max purchases for this item",
         "Already reached max purchases for this item.", {}, false, 0, {}, {}},
        {"602 still adds its credits, which the next ceremony claims",
         [&] { Refuse(602, "daily limit reached", {{"pkg_group_b", 1}}); }, "coins_bag", "Already reached daily limit",
         "Already reached daily limit. Please try again tomorrow.", {}, false, 0, {0, 0, 0, {{"pkg_group_b", 1}}}, {}},
        {"0 claims the credit left by the refusal", [] {}, "daily_coins", "", "", {}, true, 1,
         {-5, 100 + 50, 0, {{"pkg_group_b", -1}}}, {}},
        {"800: not enough gems on the backend's side", [&] { SetStoredGems(4); }, "daily_coins",
         "Unknown error: STATUS_NOT_ENOUGH_RESOURCES", "Not Enough Gems", {"Error|not enough gems"}, false, 0, {}, {}},
        {"another status: its reason in the error pop-up", [&] { SetStoredGems(50); Refuse(500, "try again", json::object()); },
         "coins_bag", "Unknown error: STATUS_GENERAL_ERROR", "", {"Error|try again"}, false, 0, {}, {}},
        {"an unknown offer", [] {}, "nothing_like_it", "Unknown error: STATUS_NOT_FOUND", "",
         {"Error|no offer 'nothing_like_it'"}, false, 0, {}, {}},
        {"602 again, leaving two credits", [&] { Refuse(602, "daily limit reached", {{"pkg_group_a", 2}}); },
         "coins_bag", "Already reached daily limit", "Already reached daily limit. Please try again tomorrow.", {}, false,
         0, {0, 0, 0, {{"pkg_group_a", 2}}}, {}},
        {"0 whose credit claim gets no reply: the credits stay on the client",
         [&] { WithholdEveryReply("claim_package_with_credits"); },
         "daily_coins", "", "", {"ERROR|Aborting due to too many attempts"}, true, 1, {-5, 100, 0, {}},
         {3, 0, 0, {{"pkg_group_a", -1}}}},
        {"no reply: the purchase fails, the client takes nothing",
         [&] { WithholdEveryReply("purchase_with_gems"); },
         "coins_bag", "Aborting due to too many attempts", "", {"Error|Purchase failed. Please try again later"}, false,
         0, {}, {-10, 300, 0, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The backend is set to answer, then the client's account and the backend's agree.
        row.answer();
        // Logging in after the answer is set up brings gems changed on the backend to the client
        // too, so both sides start equal and any later difference comes from the purchase.
        ASSERT_NO_FATAL_FAILURE(Relogin());
        const Purse start = Client();
        ASSERT_EQ(start, Stored());
        TakeBanner();
        purchases.heard.clear();
        // Claims and purchase counts add up over the whole test, so they are compared as
        // differences; the list of heard purchases is simply cleared.
        const size_t claimsBefore = ReceivedPayloads("claim_package_with_credits").size();
        const int countedBefore = Counted(row.offer);

        std::vector<std::string> popups;
        EXPECT_EQ(Buy(row.offer, popups), row.outcome);
        lobby->RequestTimeout = 8.0f;
        EXPECT_EQ(TakeBanner(), row.banner);
        EXPECT_EQ(popups, row.popups);
        EXPECT_EQ(purchases.heard.size(), row.purchased ? 1u : 0u);
        EXPECT_EQ(Counted(row.offer) - countedBefore, row.purchased ? 1 : 0);
        EXPECT_EQ(ReceivedPayloads("claim_package_with_credits").size() - claimsBefore, row.claims);

        const Purse client = Client();
        EXPECT_EQ(client, start.Plus(row.change));
        // The stored record may be ahead of the client only by the row's unheard part. For the
        // unanswered claim that is 3 gems more and one pkg_group_a credit fewer, a single claim
        // however many attempts were made.
        EXPECT_EQ(Stored(), client.Plus(row.unheard));

        // Whatever the client had not heard must arrive here exactly once.
        ASSERT_NO_FATAL_FAILURE(Relogin());
        EXPECT_EQ(Client(), Stored()) << "the next login";
    }
}


// The daily box taken from the installed shop screen: granted, refused by a backend whose box is
// not due yet while the client's is, and lost on the way back.
TEST_F(ShopReplyPathsTest, EachDailyBoxReplyKeepsTheAccountTheBackendKept) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    // Loaded additively so that the objects made by Start() stay alive beside the shop screen.
    Engine::SceneManager::LoadScene("Shop", Engine::LoadSceneMode::Additive);
    auto* shop = ShopScreenManager::Instance();
    ASSERT_NE(shop, nullptr);
    const auto due = [this](int seconds) {
        backend->Post("/__test/shop/daily", {{"id", accountId}, {"seconds_to_activate", seconds}});
    };
    struct Row {
        const char* what;
        std::function<void()> after;  // what the backend changes once the client has loaded the box
        const char* failure;          // the screen's logged failure, "" when granted
        Purse change;                 // the client's account afterwards, against before
        Purse unheard;                // stored, learnt at the next login only
    };
    // Gems start at 10. The granted box makes them 12 on both sides, the refusal leaves them
    // there, and the lost reply stores 14 while the client keeps 12 until its next login.
    const Row rows[] = {
        {"granted: its gains queued for the screen", [] {}, "", {2, 40, 0, {}}, {}},
        {"not due on the backend", [&] { due(3600); }, "ShopScreenManager: daily box: Failed claiming daily bonus", {}, {}},
        {"no reply: granted on the backend, nothing on the client",
         [&] { WithholdEveryReply("claim_daily_bonus"); },
         "ShopScreenManager: daily box: Aborting due to too many attempts", {}, {2, 40, 0, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Makes the box due before the client loads its state, undoing the claim or the delay left
        // by the row before.
        due(0);
        ASSERT_NO_FATAL_FAILURE(Relogin());
        DailyBonusManager::AllowReinitialization();
        ASSERT_NO_FATAL_FAILURE(Await(DailyBonusManager::Initialize(), "daily bonus"));
        ASSERT_TRUE(DailyBonusManager::IsAvailable());
        const Purse start = Client();
        ASSERT_EQ(start, Stored());
        // Has to follow the client's load: the client then still believes the box is due while the
        // backend may already say it is an hour away.
        row.after();
        // Opened afresh for each row and before the button is pressed, so a failure logged by an
        // earlier row cannot match.
        Engine::ScopedLogCapture log;
        const size_t sent = ReceivedNames({"claim_daily_bonus"}).size();
        shop->OpenDailyBoxCallback();
        // The callback returns before the outcome is known, so the test first waits until the
        // backend has received the claim.
        ASSERT_TRUE(Until([&] { return ReceivedNames({"claim_daily_bonus"}).size() > sent; }));
        // Tests the first character, which is the terminator when the text is empty, so "" selects
        // the granted branch.
        if (*row.failure) {
            EXPECT_TRUE(Until([&] { return log.Contains(Engine::LogLevel::Error, row.failure); }, 0.05, 30.0));
            // After a refusal or a lost reply the client still offers the box.
            EXPECT_TRUE(DailyBonusManager::IsAvailable());
        } else {
            EXPECT_TRUE(Until([&] { return !DailyBonusManager::IsAvailable(); }));
            // The box becoming unavailable and its gains reaching the account are waited for
            // separately, since one need not come with the other.
            EXPECT_TRUE(Until([&] { return Client() != start; }, 0.05, 10.0));
        }
        lobby->RequestTimeout = 8.0f;
        // Gives a late change time to show up before the purses are compared, which matters most
        // where the client should have gained nothing.
        Pump(0.5);
        const Purse client = Client();
        EXPECT_EQ(client, start.Plus(row.change));
        EXPECT_EQ(Stored(), client.Plus(row.unheard));
        ASSERT_NO_FATAL_FAILURE(Relogin());
        EXPECT_EQ(Client(), Stored()) << "the next login";
    }
}

}  // namespace
}  // namespace Ruvo::Testing
