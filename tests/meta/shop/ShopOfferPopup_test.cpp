// The offer pop-up: the stand for a character or skin offer that is not big, the picture
// otherwise; the category, title and description lines; the buy button's look by the account's
// gems; the "OPENED" notice; and how each way of closing tells the shop whether to buy.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/utils/ListenerUtils.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopOfferPopup.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::OutOfMatch::Screens::Shop;
using CloseType = Ruvo::Lobby::Generic2ButtonPopup::CloseType;
using nlohmann::json;

// Takes both the shop's calls and the purchase notices into one list, so a test that compares the
// whole list also catches a call too many. TryPerformPurchase is not recorded: these tests read
// the wish to buy from the close type.
struct Recorder : IShopScreen, RuvoShopUtils::IShopGemPurchaseListener {
    std::vector<std::string> calls;
    void ScrollToGemsCategory() override {}
    Engine::Promise<void> TryShowPendingAnnouncements() override { return Engine::Promise<void>::Resolved(); }
    void TryReinitializeActiveShopButton(Engine::Promise<void>) override {}
    void OnPurchaseRejected() override {}
    bool GoToShopOffer(const std::string&) override { return false; }
    void OpenShopOfferPopup(const std::string&) override {}
    void TryPerformPurchase(const RuvoShopButtonData&, RuvoShopButton*) override {}
    void TrySkinOrRuvanInLocalPlay(const std::string& offer, const std::string& ruvan, const std::string& skin) override {
        calls.push_back("try " + offer + "|" + ruvan + "|" + skin);
    }
    void OnShopGemPurchase(const std::string& id, const std::string& title, int cost, const std::string& status) override {
        calls.push_back(status + " " + id + "|" + title + "|" + std::to_string(cost));
    }
};

class OfferPopupTest : public ::testing::Test {
protected:
    // Order matters here: the skins and the account come first, then the offers are asked for and
    // answered, and the pop-up is built last, when the offers it looks up by id are there.
    void SetUp() override {
        Ruvo::Account::RuvanSkinBackendData skin;
        skin.skin_id = "kappa_gold";
        skin.ruvan_id = "kappa";
        Ruvo::Account::RuvanSkinsManager::Initialize({skin});
        Ruvo::Account::ClientServices::Initialize();
        RuvoShopUtils::ResetForNewRuntime();
        // The request has to be under way before the rows are handed over, because the double
        // answers a query already made. The promise is then settled without a frame being stepped.
        auto offers = RuvoShopUtils::GetSoftCurrencyOffers();
        lobby.AnswerRows(RuvoShopUtils::OFFERS_QUERY,
                         json::array({Row("skin", {{"skin_to_display", "kappa_gold"}}),
                                      Row("hero", {{"ruvan_to_display", "zuko"}}),
                                      Row("big_skin", {{"skin_to_display", "kappa_gold"}, {"size", "Triple"}}),
                                      Row("plain", json::object())}));
        ASSERT_TRUE(offers.IsResolved());
        RuvoShopUtils::LiveShopScreen = &recorder;
        // The recorder has two bases, so the cast picks the listener's address; TearDown repeats
        // the same cast to take off the same pointer.
        Harlo::Quindle::Utils::ListenerUtils::Register(static_cast<RuvoShopUtils::IShopGemPurchaseListener*>(&recorder));
        auto* object = Engine::GameObject::Create("OfferPopup");
        BuildShopOfferPopup(*object);
        popup = object->GetComponent<ShopOfferPopup>();
    }
    // The recorder is a member and is destroyed after this runs, so the listener list and the
    // static screen pointer must let go of it here.
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(static_cast<RuvoShopUtils::IShopGemPurchaseListener*>(&recorder));
        RuvoShopUtils::LiveShopScreen = nullptr;
        RuvoShopUtils::ResetForNewRuntime();
        Ruvo::Account::ClientServices::ResetForTesting();
        Ruvo::Account::RuvanSkinsManager::ResetForTesting();
    }
    // Fields in extra replace the defaults of the same name, as "Triple" does with "Single" for
    // big_skin; an empty object leaves the plain row.
    static json Row(const std::string& id, json extra) {
        json row = {{"id", id},      {"shop_category", "Deals"}, {"title", "Title " + id}, {"gem_cost", 80},
                    {"size", "Single"}, {"description", "one_two"}, {"custom_image", ""}};
        for (auto& [k, v] : extra.items()) row[k] = v;
        return row;
    }

    Engine::Testing::TestRuntime rt;
    Ruvo::Testing::LobbyDouble lobby;
    Recorder recorder;
    ShopOfferPopup* popup = nullptr;
};

TEST_F(OfferPopupTest, TheStandForACharacterOrSkinOfferThatIsNotBig) {
    struct Case {
        const char* offer;
        bool stand;
        const char* ruvan;
        const char* skin;
    };
    // The skin row does not name its character: "kappa" comes from the skin's own data. A hero has
    // no skin id, and the big offer leaves both ids empty although its row names a skin.
    const Case cases[] = {
        {"skin", true, "kappa", "kappa_gold"},
        {"hero", true, "zuko", ""},
        {"big_skin", false, "", ""},
        {"plain", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        // The same pop-up serves every case, so this also checks that opening it for "big_skin"
        // hides the stand that "hero" left showing.
        popup->OpenAndInitialize(c.offer);
        EXPECT_EQ(popup->_ruvanElements[0]->ActiveSelf(), c.stand);
        EXPECT_EQ(popup->_imageContainer->ActiveSelf(), !c.stand);
        EXPECT_EQ(popup->_tryButton->GetGameObject().ActiveSelf(), c.stand);
        EXPECT_EQ(popup->RuvanId(), c.ruvan);
        EXPECT_EQ(popup->SkinId(), c.skin);
        EXPECT_EQ(popup->IsBigOffer(), std::string(c.offer) == "big_skin");
        popup->CloseClicked();
    }
}

TEST_F(OfferPopupTest, TextsTheOpenedNoticeAndTheBuyButtonsLookByTheGems) {
    struct Case {
        int gems;
        bool enough;
    };
    // The offer costs 80, so these are the two sides of the edge: exactly the cost is enough and
    // one gem less is not.
    for (const Case& c : {Case{80, true}, Case{79, false}}) {
        SCOPED_TRACE(c.gems);
        recorder.calls.clear();
        Ruvo::Account::ClientServices::AccountManager()->SetGems(c.gems);
        popup->OpenAndInitialize("plain");
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"OPENED plain|Title plain|80"});
        EXPECT_EQ(popup->_popupTypeTitle->GetText(), "Deals");
        EXPECT_EQ(popup->TitleText->GetText(), "Title plain");
        EXPECT_EQ(popup->_descriptionText->GetText(), "one\ntwo");
        auto* buy = popup->_buyButton.Get();
        // Too few gems change the look of the button but do not hide it.
        EXPECT_TRUE(buy->GetGameObject().ActiveSelf());
        EXPECT_EQ(buy->_priceText->GetText(), "80");
        EXPECT_EQ(buy->_upgradableGraphic->ActiveSelf(), c.enough);
        EXPECT_EQ(buy->_nonUpgradableGraphic->ActiveSelf(), !c.enough);
        EXPECT_EQ(buy->_priceText->GetColor(), c.enough ? buy->_enoughResource1Color : buy->_notEnoughresource1Color);
        popup->CloseClicked();
    }
}

// The pop-up does not buy anything itself. Its promise settles when it closes, and Button1 as the
// close type is what tells the caller to go on with the purchase.
TEST_F(OfferPopupTest, OnlyTheBuyButtonAsksTheShopToBuy) {
    struct Case {
        const char* what;
        std::function<void(ShopOfferPopup&)> press;
        CloseType closed;
        std::vector<std::string> shopCalls;
    };
    const Case cases[] = {
        {"buy", [](ShopOfferPopup& p) { p._buyButton->Button()->OnClick().Invoke(); }, CloseType::Button1, {}},
        {"close", [](ShopOfferPopup& p) { p._closeButton->GetComponent<Engine::UI::Button>()->OnClick().Invoke(); },
         CloseType::ButtonX, {}},
        {"try", [](ShopOfferPopup& p) { p._tryButton->OnClick().Invoke(); }, CloseType::ButtonX,
         {"try skin|kappa|kappa_gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto closed = popup->OpenAndInitialize("skin");
        // Cleared after the opening, so that the "OPENED" notice does not end up among the calls
        // caused by the press.
        recorder.calls.clear();
        c.press(*popup);
        EXPECT_TRUE(closed.IsResolved());
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(popup->LastCloseType, c.closed);
        EXPECT_EQ(recorder.calls, c.shopCalls);
        // The pop-up is opened again for the next case; a listener left on would make a later
        // press count twice.
        EXPECT_EQ(popup->_buyButton->Button()->OnClick().ListenerCount(), 0u) << "its listeners taken off";
    }
}

}  // namespace
