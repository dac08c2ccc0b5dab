// The promotions while the lobby menu is open: their order and the pause between them, the
// cooldown and show-once record on the device and its clean-up at each load, tournament
// promotions only while the player may enrol, the one action a button takes, a chain that stops
// when the lobby is left and goes on at its next activation, and the round-trip date-times of
// the record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/PromoPopup.h"
#include "meta/shop/PromoPopupManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "tests/support/LobbyScenes.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/tournaments/TournamentFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::OutOfMatch::LobbyAnnouncements::PromoPopup;
using Ruvo::OutOfMatch::LobbyAnnouncements::PromoPopupManager;
using Scenes = Ruvo::Helpers::RuvoScenesManager;
using nlohmann::json;
// In seconds, the unit in which the tests give tournament times and work out past dates.
constexpr double Hour = 3600;

// Promotions appear only over the lobby menu, so every test starts with the real scene manager and
// the Menu scene open. The helpers feed rows to the manager, read the promotion on screen and
// press its buttons as a player would.
class PromoPopupTest : public TournamentFixture {
protected:
    void SetUp() override {
        Engine::Log::AddSink(sink);
        // The record of viewed promotions is kept in the player prefs; one left by an earlier test
        // would hide promotions here.
        Engine::PlayerPrefs::DeleteAll();
        Engine::GameObject::Create("ScenesManager")->AddComponent<Helpers::RuvoScenesManager>();
        Testing::RegisterLobbyScenes();
        auto loaded = Scenes::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2);
        // Scene loading takes frames, so the runtime is stepped until the promise settles, at most
        // 600 times. A load that hangs then fails the test instead of blocking it.
        ASSERT_TRUE(rt.StepUntil([&] { return !loaded.IsPending(); }, 600));
        ASSERT_EQ(Scenes::CurrentOpenedSceneName(), "Menu");
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Engine::Application::SetUrlOpener(nullptr);
        // A test that stops at a failed assertion leaves this pointing at its local recorder, so
        // it is cleared here as well.
        OutOfMatch::Screens::Shop::RuvoShopUtils::LiveShopScreen = nullptr;
        T::TournamentDataUtils::ResetStaticState();
        Engine::Log::RemoveSink(sink);
    }

    // A complete row with a four-hour cooldown that may be shown repeatedly. The fields in extra
    // replace these defaults or add new ones.
    static json Promo(const std::string& id, int order, json extra = json::object()) {
        json row = {{"id", id},          {"promo_order", order}, {"cooldown_hours", 4}, {"is_show_once", false},
                    {"title", "T " + id}, {"description", "D"},  {"has_close_button", true}, {"button_text", "OK"}};
        for (auto& [k, v] : extra.items()) row[k] = v;
        return row;
    }
    // A failed ASSERT returns only from this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE,
    // or they would go on without promotions.
    void LoadPromos(const json& rows) {
        PromoPopupManager::SetPromoPopupBackendData();
        lobby.AnswerRows(PromoPopupManager::PROMO_POPUPS_QUERY, rows);
        ASSERT_TRUE(PromoPopupManager::PromoPopupGQLPromise().IsResolved());
    }
    // The title of the promotion on screen, "" for none.
    static std::string Shown() {
        // A closed pop-up may still be returned, so IsOpen is asked too before its title counts as
        // shown.
        auto* popup = PromoPopupManager::OpenPopup();
        return popup && popup->IsOpen() ? popup->TitleText->GetText() : std::string();
    }
    static void CloseShown() {
        auto* popup = PromoPopupManager::OpenPopup();
        ASSERT_NE(popup, nullptr);
        // Pressing the real button runs the same closing path as in the lobby, including the pause
        // before the next promotion.
        popup->_closeButton->OnClick().Invoke();
    }
    // Replaces the whole record with one entry: 3 hours becomes the current time minus 10800 s.
    // The cast is needed because a duration in double does not convert implicitly to the clock's
    // whole ticks.
    void SetViewed(const std::string& id, double hoursAgo) {
        const auto when = Engine::Time::WallNow() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                         std::chrono::duration<double>(hoursAgo * Hour));
        Engine::PlayerPrefs::SetString(PromoPopupManager::VIEWED_PROMO_POPUPS_AND_DATES_KEY,
                                       json{{id, PromoPopupManager::FormatRoundTrip(when)}}.dump());
    }
    void Activate(const std::string& scene) {
        auto p = Scenes::ActivateScene(scene);
        ASSERT_TRUE(rt.StepUntil([&] { return !p.IsPending(); }, 600));
    }

    LobbyDouble lobby;
    std::vector<std::string> opened;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

// Walks the chain of two promotions from the first to its end, with the pause checked from both
// sides.
TEST_F(PromoPopupTest, LowestOrderFirstThenTheNextHalfASecondAfterClosing) {
    // The rows arrive in the wrong order on purpose, so the result depends on promo_order and not
    // on the reply.
    ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array({Promo("second", 2), Promo("first", 1)})));
    PromoPopupManager::TryActivateNextPromoPopup();
    EXPECT_EQ(Shown(), "T first");
    PromoPopupManager::TryActivateNextPromoPopup();  // the lobby again while one is open
    EXPECT_EQ(Shown(), "T first");
    ASSERT_NO_FATAL_FAILURE(CloseShown());
    EXPECT_TRUE(PromoPopupManager::LoadPromoPopupDatasFromPrefs().count("first"));
    // 27 frames are 0.45 s, just short of the half second; the 6 after them make 33 frames, 0.55
    // s, just past it.
    rt.StepFrames(27, 1.0 / 60);  // 0.45 s
    EXPECT_EQ(Shown(), "");
    rt.StepFrames(6, 1.0 / 60);
    EXPECT_EQ(Shown(), "T second");
    ASSERT_NO_FATAL_FAILURE(CloseShown());
    rt.StepFrames(60);
    EXPECT_EQ(Shown(), "") << "each promotion once per run";
}

// A promotion that was never viewed shows. A viewed one shows again only when its cooldown is over
// and it is not marked show-once.
TEST_F(PromoPopupTest, CooldownAndShowOnceDecideOverTheViewedRecord) {
    struct Case {
        const char* what;
        double viewedHoursAgo;  // < 0: never shown
        float cooldownHours;
        bool showOnce;
        bool shows;
    };
    // Viewed 3 h ago, a cooldown of 4 h has an hour to go and one of 2 h is over. The last case
    // differs from the one before only in show-once, which wins over the finished cooldown.
    const Case cases[] = {
        {"never shown", -1, 4, true, true},
        {"3 h ago, cooldown 4 h", 3, 4, false, false},
        {"3 h ago, cooldown 2 h", 3, 2, false, true},
        {"3 h ago, cooldown 2 h, show-once", 3, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before put both p and q on the record; without this, their four-hour or
        // shorter cooldowns would decide the next case.
        Engine::PlayerPrefs::DeleteAll();
        if (c.viewedHoursAgo >= 0) SetViewed("p", c.viewedHoursAgo);
        // q never has a record, so it always may show. If p is skipped, q appears at once, which
        // tells a skip from a chain that failed to start.
        ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array(
            {Promo("p", 1, {{"cooldown_hours", c.cooldownHours}, {"is_show_once", c.showOnce}}), Promo("q", 2)})));
        PromoPopupManager::TryActivateNextPromoPopup();
        EXPECT_EQ(Shown(), c.shows ? "T p" : "T q");
        // The index points behind the promotion on screen: 1 when p shows, 2 when p was passed
        // over and q shows.
        EXPECT_EQ(PromoPopupManager::NextIndex(), c.shows ? 1u : 2u) << "a skipped one is not looked at again";
        ASSERT_NO_FATAL_FAILURE(CloseShown());
        rt.StepFrames(60);
        // After p, q follows within these frames and must be closed too, so that the next round
        // starts with nothing open. In the skipped cases q was the one just closed.
        if (c.shows) {
            ASSERT_NO_FATAL_FAILURE(CloseShown());
        }
    }
}

// The clean-up keeps the record from growing with promotions that no longer exist, at the price
// that a returning one starts afresh.
TEST_F(PromoPopupTest, ALoadForgetsPromotionsThatLeftTheList) {
    // Both are marked as viewed just now, so with their four-hour cooldown neither could show
    // while its entry remains.
    Engine::PlayerPrefs::SetString(PromoPopupManager::VIEWED_PROMO_POPUPS_AND_DATES_KEY,
                                   json{{"kept", PromoPopupManager::FormatRoundTrip(Engine::Time::WallNow())},
                                        {"gone", PromoPopupManager::FormatRoundTrip(Engine::Time::WallNow())}}
                                       .dump());
    ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array({Promo("kept", 1)})));
    const auto viewed = PromoPopupManager::LoadPromoPopupDatasFromPrefs();
    EXPECT_EQ(viewed.size(), 1u);
    EXPECT_TRUE(viewed.count("kept"));
    // Back in the list, it counts as never shown.
    ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array({Promo("kept", 1), Promo("gone", 2)})));
    // "kept" comes first by order but is still in its cooldown; "gone" lost its entry in the
    // previous load and is shown.
    PromoPopupManager::TryActivateNextPromoPopup();
    EXPECT_EQ(Shown(), "T gone");
}

// Asks ShouldShowPopup directly, without opening anything. The first three tournaments are loaded;
// "unknown" is not, and a promotion for a tournament that cannot be found must stay hidden.
TEST_F(PromoPopupTest, ATournamentPromotionShowsOnlyWhileThePlayerMayEnrol) {
    Load(json::array({Tournament("enrol", -Hour, 5 * Hour), Tournament("holder", -Hour, 5 * Hour, "open", true),
                      Tournament("late", -Hour, Hour)}));
    struct Case {
        const char* tournament;
        bool shows;
    };
    const Case cases[] = {{"enrol", true}, {"holder", false}, {"late", false}, {"unknown", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tournament);
        // Only the id and the tournament are set, and the prefs hold no record, so the tournament
        // alone decides.
        PromoPopupManager::PromoPopupClientData d;
        d.Id = "t";
        d.TournamentId = c.tournament;
        EXPECT_EQ(PromoPopupManager::ShouldShowPopup(d), c.shows);
    }
}

// A promotion may fill in several targets, but its button does one thing. The order is quit, shop
// offer, tournament, web address, and plain closing if none is set.
TEST_F(PromoPopupTest, TheButtonTakesTheFirstActionThatApplies) {
    using Action = PromoPopup::ButtonAction;
    struct Case {
        const char* what;
        json fields;
        Action action;
    };
    const Case cases[] = {
        {"quit and offer", {{"is_button_close_app", true}, {"shop_offer_id", "o"}}, Action::QuitApp},
        {"offer and address", {{"shop_offer_id", "o"}, {"web_url", "https://x.invalid"}}, Action::ShopOffer},
        {"tournament and address", {{"tournament_id", "t"}, {"web_url", "https://x.invalid"}}, Action::Tournament},
        {"address", {{"web_url", "https://x.invalid/page"}}, Action::WebUrl},
        {"nothing", json::object(), Action::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the pop-up by hand, outside the manager, so order, cooldown and scene play no
        // part.
        auto* object = Engine::GameObject::Create("Popup");
        Ruvo::OutOfMatch::LobbyAnnouncements::BuildPromoPopup(*object);
        auto* popup = object->GetComponent<PromoPopup>();
        json row = Promo("p", 1, c.fields);
        // The row takes the path of a backend reply, parsed in socket mode and then converted, so
        // a wrong field name or type would show up here.
        auto closed = popup->OpenAndInitialize(PromoPopupManager::PromoPopupClientData::FromBackend(
            Harlo::Quindle::Utils::JsonRecord::FromJson<PromoPopupManager::PromoPopupBackendData>(
                row, Harlo::Quindle::Utils::JsonMode::Socket)));
        EXPECT_EQ(popup->Action(), c.action);
        // Only the address case is pressed. Quitting and changing scenes would disturb the
        // remaining cases, and the shop action has its own test.
        if (c.action == Action::WebUrl) {
            popup->_actionButton->OnClick().Invoke();
            // Comparing the whole list shows that the address was opened exactly once; the promise
            // from the opening then resolves, so the press also closes the pop-up.
            EXPECT_EQ(opened, std::vector<std::string>{"https://x.invalid/page"});
            EXPECT_TRUE(closed.IsResolved());
        }
        Engine::Destroy(object);
    }
}

// The image picks the layout objects, while image and text together pick the place of the action
// button.
TEST_F(PromoPopupTest, LayoutFollowsTheImageAndTheText) {
    struct Case {
        const char* what;
        const char* description;
        bool fullScreen;
        const char* sprite;
        bool small, large, descriptionShown, smallAnchor;
    };
    // Pictures of another scheme are refused at once: no download runs.
    const Case cases[] = {
        {"small image beside the text", "D", false, "file:///p.png", true, false, true, true},
        {"full-screen image", "D", true, "file:///p.png", false, true, true, false},
        {"no image", "D", false, "", false, false, true, false},
        {"no text", "", false, "file:///p.png", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* object = Engine::GameObject::Create("Popup");
        Ruvo::OutOfMatch::LobbyAnnouncements::BuildPromoPopup(*object);
        auto* popup = object->GetComponent<PromoPopup>();
        PromoPopupManager::PromoPopupClientData d;
        d.Description = c.description;
        d.IsFullScreenImage = c.fullScreen;
        d.SpriteUrl = c.sprite;
        d.HasCloseButton = false;
        // The returned promise is dropped, as these pop-ups are never closed: each is destroyed at
        // the end of its round.
        popup->OpenAndInitialize(d);
        EXPECT_EQ(popup->_smallLayoutObjects[0]->ActiveSelf(), c.small);
        EXPECT_EQ(popup->_largeLayoutObjects[0]->ActiveSelf(), c.large);
        EXPECT_EQ(popup->DescriptionText->GetGameObject().ActiveSelf(), c.descriptionShown);
        EXPECT_FALSE(popup->_closeButton->GetGameObject().ActiveSelf());
        EXPECT_EQ(Engine::UI::RectTransform::Of(popup->_actionButton->GetGameObject())->AnchoredPosition(),
                  c.smallAnchor ? popup->_smallLayoutButtonPosition : popup->_largeLayoutButtonPosition);
        // Checked before any frame has run, so it shows the starting value of the fade.
        EXPECT_EQ(popup->_canvasGroup->Alpha(), 0.0f);
        rt.StepFrames(40);
        EXPECT_EQ(popup->_canvasGroup->Alpha(), 1.0f) << "faded in over 0.5 s";
        Engine::Destroy(object);
        // Gives the destruction a frame to take effect before the next case builds its own pop-up.
        rt.Step();
    }
}

// Being away from the menu pauses the chain without using it up: b is neither shown in Settings
// nor lost.
TEST_F(PromoPopupTest, LeavingTheLobbyStopsTheChainUntilItsNextActivation) {
    ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array({Promo("a", 1), Promo("b", 2)})));
    PromoPopupManager::TryActivateNextPromoPopup();
    ASSERT_EQ(Shown(), "T a");
    ASSERT_NO_FATAL_FAILURE(Activate("Settings"));
    // The promotion can still be closed after its scene was left. The 60 frames that follow are
    // longer than the half-second pause, so b would have appeared by then if the chain had gone
    // on.
    ASSERT_NO_FATAL_FAILURE(CloseShown());
    rt.StepFrames(60);
    EXPECT_EQ(Shown(), "");
    PromoPopupManager::TryActivateNextPromoPopup();
    EXPECT_EQ(Shown(), "") << "only over the lobby menu";
    ASSERT_NO_FATAL_FAILURE(Activate("Menu"));
    // Returning to the menu scene opens nothing by itself in this test; the chain goes on with
    // this call, at the entry where it stopped.
    PromoPopupManager::TryActivateNextPromoPopup();
    EXPECT_EQ(Shown(), "T b");
}

// Stands in for the shop screen and notes the two calls that matter, in order. The other methods
// do nothing, as the interface requires them but this flow does not check them.
struct ShopRecorder : OutOfMatch::Screens::Shop::IShopScreen {
    std::vector<std::string> calls;
    // The result of GoToShopOffer: whether the shop has a button for the offer.
    bool hasButton = true;
    void ScrollToGemsCategory() override {}
    Engine::Promise<void> TryShowPendingAnnouncements() override { return Engine::Promise<void>::Resolved(); }
    void TryReinitializeActiveShopButton(Engine::Promise<void>) override {}
    void OnPurchaseRejected() override {}
    bool GoToShopOffer(const std::string& id) override {
        calls.push_back("go to " + id);
        return hasButton;
    }
    void OpenShopOfferPopup(const std::string& id) override { calls.push_back("pop-up " + id); }
    void TryPerformPurchase(const OutOfMatch::Screens::Shop::RuvoShopButtonData&,
                            OutOfMatch::Screens::Shop::RuvoShopButton*) override {}
    void TrySkinOrRuvanInLocalPlay(const std::string&, const std::string&, const std::string&) override {}
};

// The button leads from the menu to the shop scene, scrolls to the offer and opens its pop-up, the
// last step only if the shop found the offer.
TEST_F(PromoPopupTest, AnOfferPromotionOpensTheShopAtTheOffer) {
    for (const bool hasButton : {true, false}) {
        SCOPED_TRACE(hasButton ? "the shop has its button" : "no button for it");
        // The first round ends in the shop, so the menu has to be active again before a promotion
        // can show.
        ASSERT_NO_FATAL_FAILURE(Activate("Menu"));
        // The first round also recorded "a" as viewed, and its cooldown would hide it in the
        // second.
        Engine::PlayerPrefs::DeleteAll();
        ShopRecorder shop;
        shop.hasButton = hasButton;
        // Points at a local of this round, so it is set back to null below before the recorder
        // goes out of scope.
        OutOfMatch::Screens::Shop::RuvoShopUtils::LiveShopScreen = &shop;
        ASSERT_NO_FATAL_FAILURE(LoadPromos(json::array({Promo("a", 1, {{"shop_offer_id", "gems_1"}})})));
        PromoPopupManager::TryActivateNextPromoPopup();
        ASSERT_EQ(Shown(), "T a");
        PromoPopupManager::OpenPopup()->_actionButton->OnClick().Invoke();
        ASSERT_TRUE(rt.StepUntil([] { return Scenes::CurrentOpenedSceneName() == "Shop"; }, 600));
        // The calls to the shop may come some frames after the scene has changed, so a few more
        // run before they are compared.
        rt.StepFrames(5);
        const std::vector<std::string> expected =
            hasButton ? std::vector<std::string>{"go to gems_1", "pop-up gems_1"} : std::vector<std::string>{"go to gems_1"};
        EXPECT_EQ(shop.calls, expected);
        OutOfMatch::Screens::Shop::RuvoShopUtils::LiveShopScreen = nullptr;
    }
}

// Showing too early only logs and opens nothing; a failed load reaches those already waiting and
// leaves the manager uninitialized.
TEST_F(PromoPopupTest, ShowingBeforeTheLoadAndAFailedLoad) {
    PromoPopupManager::TryActivateNextPromoPopup();
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "PromoPopupClientData was not initialized"));
    EXPECT_EQ(Shown(), "");
    // Taken before the load starts. The load must settle this same promise rather than replace it,
    // or early waiters would never hear of the result.
    auto loaded = PromoPopupManager::PromoPopupGQLPromise();
    PromoPopupManager::SetPromoPopupBackendData();
    lobby.Answer(PromoPopupManager::PROMO_POPUPS_QUERY, {{"items", nullptr}, {"count", 0}, {"error", "no table"}});
    ASSERT_TRUE(loaded.IsRejected()) << "the lobby waiting before the load learns of the failure";
    // Attaches a handler so that the rejection does not remain unhandled.
    loaded.Then([] {}, [](const Engine::Error&) {});
    EXPECT_FALSE(PromoPopupManager::IsInitialized());
}

// Needs no fixture: both functions turn one value into another without scenes, prefs or lobby.
TEST(PromoPopupDates, RoundTripTextsReadBackToTheSameMoment) {
    using Clock = std::chrono::system_clock;
    const Clock::time_point utc4 = Clock::time_point(std::chrono::seconds(1798430400));  // 2026-12-28T04:00:00Z
    struct Case {
        const char* text;
        bool valid;
    };
    // The valid texts all name one moment: 05:00 at +01:00 is 04:00 UTC, and 22:30 on the 27th at
    // -05:30 is 04:00 on the 28th. The fraction may be missing. Refused are a space in place of
    // the T, month 13, an empty text and an offset without minutes.
    const Case cases[] = {
        {"2026-12-28T04:00:00.0000000+00:00", true}, {"2026-12-28T05:00:00.0000000+01:00", true},
        {"2026-12-27T22:30:00-05:30", true},         {"2026-12-28T04:00:00Z", true},
        {"2026-12-28 04:00:00", false},              {"2026-13-28T04:00:00Z", false},
        {"", false},                                  {"2026-12-28T04:00:00.0000000+01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = PromoPopupManager::ParseRoundTrip(c.text);
        // An ASSERT, because the value is read next and reading an empty optional is undefined.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, utc4);
        }
    }
    // 1.234567 s later, written with seven decimals as 04:00:01.2345670, so no microsecond is lost
    // on the way through the text.
    const auto withTicks = utc4 + std::chrono::microseconds(1234567);
    EXPECT_EQ(PromoPopupManager::ParseRoundTrip(PromoPopupManager::FormatRoundTrip(withTicks)), withTicks);
}

}  // namespace
}  // namespace Ruvo::Testing
