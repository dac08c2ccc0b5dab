// An offer's button: its size by width class, the token icons in place of their words, the
// price and the price before a discount, the gradient from the offer's colour, the expiry
// countdown of the last day and the greyed state after it, the depleted look, and what a tap
// does in each state.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/game/CoroutineService.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopButton.h"
#include "meta/shop/RuvoShopUtils.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::OutOfMatch::Screens::Shop;
using Ruvo::Shop::ShopOfferLimitData;

// Stands in for the live shop screen and keeps the id of each offer it is asked to buy, in order.
// The remaining overrides do nothing or answer at once with a settled result.
struct PurchaseRecorder : IShopScreen {
    std::vector<std::string> bought;
    void ScrollToGemsCategory() override {}
    Engine::Promise<void> TryShowPendingAnnouncements() override { return Engine::Promise<void>::Resolved(); }
    void TryReinitializeActiveShopButton(Engine::Promise<void>) override {}
    void OnPurchaseRejected() override {}
    bool GoToShopOffer(const std::string&) override { return false; }
    void OpenShopOfferPopup(const std::string&) override {}
    void TryPerformPurchase(const RuvoShopButtonData& data, RuvoShopButton*) override { bought.push_back(data.offerId); }
    void TrySkinOrRuvanInLocalPlay(const std::string&, const std::string&, const std::string&) override {}
};

class ShopButtonTest : public ::testing::Test {
protected:
    // The sink goes in first so that it also hears what the set-up logs. The column's height of
    // 500 is the one the size test expects of the full-height buttons.
    void SetUp() override {
        Engine::Log::AddSink(sink);
        Engine::GameObject::Create("Services")->AddComponent<CoroutineService>();
        column = Engine::GameObject::Create("Column");
        Engine::UI::RectTransform::Of(*column)->SetSizeDelta({1000, 500});
    }
    // The tap test points this static at a recorder on its own stack, which is gone by now, so the
    // pointer must not outlive the test.
    void TearDown() override {
        RuvoShopUtils::LiveShopScreen = nullptr;
        Engine::Log::RemoveSink(sink);
    }
    // The button is built but not initialized; a test calls Initialize with its own data. The game
    // object owns the component, so the caller does not delete it.
    RuvoShopButton* Make() {
        auto* object = Engine::GameObject::Create("Button", column);
        BuildRuvoShopButton(*object);
        return object->GetComponent<RuvoShopButton>();
    }
    // The starting point for the cases: a gem offer of 80 that is not depleted. The price stands
    // in both gem_cost and localized_price, so a test that changes it sets both.
    static RuvoShopButtonData Offer(const std::string& title = "Offer") {
        RuvoShopButtonData d;
        d.offerId = "o";
        d.title = title;
        d.is_show_gem = true;
        d.gem_cost = 80;
        d.localized_price = {80, ""};
        d.offer_limit_data = ShopOfferLimitData::Available(0);
        return d;
    }
    static glm::vec2 Size(Engine::Component* c) { return Engine::UI::RectTransform::Of(c->GetGameObject())->Size(); }
    void Click(RuvoShopButton* button) {
        Engine::UI::PointerEventData event;
        button->OnPointerClick(event);
    }

    Engine::Testing::TestRuntime rt;
    Engine::GameObject* column = nullptr;
    // Shared, since the log is given the same sink that the tap test reads its pop-up messages
    // from.
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

TEST_F(ShopButtonTest, WidthByClassAndTheColumnsHeightForAllButHalf) {
    struct Case {
        ShopOfferSizeType size;
        float width, height;
    };
    // The width is 325 per column taken: 2 x 325 = 650 and 3 x 325 = 975. Half is as wide as
    // Single and differs in its fixed height of 240.
    const Case cases[] = {{ShopOfferSizeType::Half, 325, 240},
                          {ShopOfferSizeType::Single, 325, 500},
                          {ShopOfferSizeType::Double, 650, 500},
                          {ShopOfferSizeType::Triple, 975, 500}};
    for (const Case& c : cases) {
        auto* button = Make();
        auto data = Offer();
        data.size = c.size;
        button->Initialize(data);
        EXPECT_EQ(Size(button), glm::vec2(c.width, c.height)) << static_cast<int>(c.size);
    }
}

TEST_F(ShopButtonTest, TokenWordsBecomeIconsInAnyLetterCase) {
    struct Case {
        const char* title;
        const char* shown;
        bool power, gems;
    };
    // The word alone is cut out and the spaces around it stay, hence the two spaces in "100  now"
    // and the leading one in " Pack".
    const Case cases[] = {
        {"100 gems now", "100  now", false, true},
        {"Power Pack", " Pack", true, false},
        {"POWER and Gems", " and ", true, true},
        {"Coins", "Coins", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto* button = Make();
        button->Initialize(Offer(c.title));
        EXPECT_EQ(button->_titleText->GetText(), c.shown);
        EXPECT_EQ(button->_powerTokenIcon->ActiveSelf(), c.power);
        EXPECT_EQ(button->_gemTokenIcon->ActiveSelf(), c.gems);
        // The limit is nine tenths of the button's 325, so 292.5, less 40 for each icon shown:
        // 252.5 with one and 212.5 with both. The bools add up as 0 or 1.
        EXPECT_FLOAT_EQ(button->TitleWidthLimit(), 0.9f * 325 - 40.0f * (c.power + c.gems));
    }
}

TEST_F(ShopButtonTest, ATitleWiderThanItsLimitIsCutToTheLimitAfterTheLateUpdate) {
    auto* shortTitle = Make();
    shortTitle->Initialize(Offer("Coins"));
    auto* longTitle = Make();
    // The closing "GEMS" brings in an icon as well, so this title has to fit in 252.5.
    longTitle->Initialize(Offer("A bag of coins big enough for the whole season and then some more GEMS"));
    // These two guard the test itself: if a change of font or text put both titles on the same
    // side of the limit, the checks below would show nothing.
    ASSERT_GT(longTitle->_titleText->PreferredWidth(), longTitle->TitleWidthLimit());
    ASSERT_LT(shortTitle->_titleText->PreferredWidth(), shortTitle->TitleWidthLimit());
    // The cut is made in the late update, not in Initialize, so frames have to pass before the
    // width can be read.
    rt.StepFrames(2);
    // The fitter is off for the cut title, which then keeps the width it was given; a title that
    // fits leaves its fitter on.
    EXPECT_FALSE(longTitle->_titleSizeFitter->Enabled());
    EXPECT_FLOAT_EQ(Size(longTitle->_titleText.Get()).x, longTitle->TitleWidthLimit());
    EXPECT_TRUE(shortTitle->_titleSizeFitter->Enabled());
}

TEST_F(ShopButtonTest, PriceDiscountAndColours) {
    struct Case {
        const char* what;
        float price;
        bool gems;
        int discount;
        const char* shown;
        const char* before;  // "" hidden
    };
    // Gem prices are written whole and money with two decimals, as is the price before a discount:
    // 80 / (1 - 0.20) gives "100.00". A discount of 100 has no earlier price, so that displayer
    // stays hidden.
    const Case cases[] = {
        {"80 gems at 20 %", 80, true, 20, "80", "100.00"},
        {"no discount", 80, true, 0, "80", ""},
        {"a whole discount", 80, true, 100, "80", ""},
        {"money price", 4.5f, false, 0, "4.50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* button = Make();
        auto data = Offer();
        data.localized_price.Price = c.price;
        // For 4.5 the cast leaves 4, so the expected "4.50" can come from the localized price
        // alone.
        data.gem_cost = static_cast<int>(c.price);
        data.is_show_gem = c.gems;
        data.discount_percent = c.discount;
        data.color1 = {0.4f, 0.2f, 0.1f, 1};
        button->Initialize(data);
        EXPECT_EQ(button->_priceDisplayer->_priceText->GetText(), c.shown);
        EXPECT_EQ(button->_priceDisplayer->_currencyImage->GetGameObject().ActiveSelf(), c.gems);
        // An empty string begins with its terminating zero, which makes this false and expects the
        // displayer hidden.
        const bool before = *c.before != 0;
        EXPECT_EQ(button->_preDiscountPriceDisplayer->GetGameObject().ActiveSelf(), before);
        if (before) {
            EXPECT_EQ(button->_preDiscountPriceDisplayer->_priceText->GetText(), c.before);
        }
        const auto& keys = button->BackgroundGradient().ColorKeys();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].color, glm::vec3(0.4f, 0.2f, 0.1f));
        // The far end is the offer's colour times 1.5, here about (0.6, 0.3, 0.15). The comparison
        // is exact, so the expected value repeats the multiplication; a rounded literal could
        // differ in the last bit.
        EXPECT_EQ(keys[1].color, glm::vec3(0.4f, 0.2f, 0.1f) * 1.5f);
        // The effect over the button's image draws it.
        EXPECT_EQ(button->_backgroundGradientEffect->StartColor(), glm::vec4(0.4f, 0.2f, 0.1f, 1));
        // The brightening leaves the alpha alone: it stays 1 and does not become 1.5.
        EXPECT_EQ(button->_backgroundGradientEffect->EndColor(), glm::vec4(glm::vec3(0.4f, 0.2f, 0.1f) * 1.5f, 1));
        EXPECT_EQ(button->_titleBackgroundImage->GetColor(), glm::vec4(0.4f, 0.2f, 0.1f, 1));
    }
}

TEST_F(ShopButtonTest, TheLastDayCountsDownThenTheOfferIsGreyed) {
    auto* later = Make();
    auto far = Offer();
    far.can_expire = true;
    // In the button's data the expiry is a moment on the runtime's clock, not an offset from the
    // reply as in the offer. At 25 hours it lies outside the last day, so no countdown shows.
    far.expiration_date = Engine::Time::RealtimeSinceStartup() + 25 * 3600;
    later->Initialize(far);
    EXPECT_FALSE(later->_expiryContainer->ActiveSelf());

    auto* soon = Make();
    auto near = Offer();
    near.can_expire = true;
    near.expiration_date = Engine::Time::RealtimeSinceStartup() + 2 * 3600;
    soon->Initialize(near);
    EXPECT_TRUE(soon->_expiryContainer->ActiveSelf());
    EXPECT_EQ(soon->_expiryText->GetText(), "EXPIRES IN 02:00:00");
    EXPECT_FALSE(soon->_disabledGraphics[0]->ActiveSelf());
    // Together the steps come to 1.01 s, just past a full second, so the text must have moved on
    // by one.
    rt.Step(1.0);
    rt.Step(0.01);
    EXPECT_EQ(soon->_expiryText->GetText(), "EXPIRES IN 01:59:59");
    // The limit of 7205 steps lies a little above the 7200 seconds to go, so a countdown that gets
    // stuck fails the check below and does not hang the test.
    for (int i = 0; i < 7205 && soon->_expiryText->GetText() != "EXPIRED"; ++i) rt.Step(1.0);
    EXPECT_EQ(soon->_expiryText->GetText(), "EXPIRED");
    EXPECT_FALSE(soon->IsAvailable());
    EXPECT_TRUE(soon->_disabledGraphics[0]->ActiveSelf());
}

TEST_F(ShopButtonTest, ATapBuysOnlyAnOfferThatIsNeitherExpiredNorDepleted) {
    PurchaseRecorder shop;
    RuvoShopUtils::LiveShopScreen = &shop;
    struct Case {
        const char* what;
        bool expired, depleted;
        const char* popup;  // "" bought
    };
    // Each refusal has its own message. The refused taps must also leave the recorder empty, as a
    // pop-up alone would not prove that nothing was bought.
    const Case cases[] = {
        {"expired", true, false, "Shop: Unavailable: This offer is no longer available"},
        {"daily limit reached", false, true, "Shop: Daily Limit Reached: Check back tomorrow for more"},
        {"available", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, a message or purchase from the case before could satisfy or spoil the
        // checks of this one.
        sink->Clear();
        shop.bought.clear();
        auto* button = Make();
        auto data = Offer();
        data.can_expire = c.expired;
        // The date is past in every case and counts only where can_expire is set, so the available
        // case also shows that an old date alone does not block the purchase.
        data.expiration_date = Engine::Time::RealtimeSinceStartup() - 1;
        if (c.depleted) data.offer_limit_data = ShopOfferLimitData::DailyLimitReached();
        button->Initialize(data);
        EXPECT_EQ(button->IsDepleted(), c.depleted);
        EXPECT_EQ(button->_depletedGraphics[0]->ActiveSelf(), c.depleted);
        // The depleted look is a material on the button's image; a button that is not depleted has
        // none set, even when expired.
        EXPECT_EQ(button->_buttonImage->Material().empty(), !c.depleted);
        Click(button);
        if (*c.popup) {
            EXPECT_TRUE(sink->Contains(c.popup));
            EXPECT_TRUE(shop.bought.empty());
        } else {
            EXPECT_EQ(shop.bought, std::vector<std::string>{"o"});
        }
    }
}

}  // namespace
