// The banner carousel: order, dots and arrows, scrolling by arrow, swipe and the 7 s wait, the
// swap that brings the next picture in, the tap that opens a banner's tournament, and what an
// empty list or a picture that never arrives leaves.
#include "meta/tournaments/TournamentBannerView.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/meta/tournaments/BannerFixture.h"

namespace {

using Ruvo::Lobby::SwipeTrigger;
using Banner = TournamentBannerView::TournamentBanner;

class TournamentBannerViewTest : public Ruvo::Testing::BannerFixture {
protected:
    // The view comes from its template, which the base constructor registered. Opened ids are
    // collected here, so a tap's effect can be read without a real tournament screen.
    void SetUp() override {
        view = Instantiate<TournamentBannerView>(Ruvo::OutOfMatch::Screens::Tournaments::TOURNAMENT_BANNER_VIEW_TEMPLATE);
        ASSERT_NE(view, nullptr);
        view->OnBannerClicked = [this](const std::string& id) { opened.push_back(id); };
    }
    // Without a url the picture is put into the disk cache and its sprite noted under the target.
    // A url that is passed in gets no cached picture, which is how a test makes a banner whose
    // picture fails.
    Banner Make(const std::string& target, int order, std::string url = "") {
        if (url.empty()) {
            url = "https://cdn.example.invalid/banner-" + target + ".png";
            sprites[target] = CachedPicture(url);
        }
        return Banner{url, order, target, ""};
    }
    // OnPointerClick is called directly, without the hit test that a real tap goes through, so the
    // button is first checked to be shown.
    static void Press(Engine::UI::Button* button) {
        ASSERT_TRUE(button->GetGameObject().ActiveInHierarchy());
        Engine::UI::PointerEventData tap;
        button->OnPointerClick(tap);
    }
    // Sends the start and end of a drag only. A dx of 200 goes from 400 to 600 with 10 of height,
    // so the movement is clearly horizontal; the sign of dx gives the direction.
    void Swipe(float dx) {
        Engine::UI::PointerEventData drag;
        drag.pressPosition = {400, 300};
        drag.position = {400 + dx, 310};
        view->swipeTrigger.Get()->OnBeginDrag(drag);
        view->swipeTrigger.Get()->OnEndDrag(drag);
    }
    void Tap() {
        Engine::UI::PointerEventData tap;
        view->swipeTrigger.Get()->OnPointerClick(tap);
    }
    // The current banner's dot is at 1, the others at 0.5, in the order of the banners.
    std::vector<float> DotAlphas() const {
        std::vector<float> alphas;
        for (const auto& dot : view->dots) alphas.push_back(dot.Get()->Alpha());
        return alphas;
    }
    bool ArrowsShown() const { return view->scrollLeftButton.Get()->GetGameObject().ActiveSelf(); }
    std::string Sprite() const { return view->image.Get()->Sprite(); }

    TournamentBannerView* view = nullptr;
    std::vector<std::string> opened;
    std::map<std::string, std::string> sprites;
};

TEST_F(TournamentBannerViewTest, BannersShowInTheirOrderAndTheArrowsAndSwipesMoveThroughThem) {
    // "b" and "b2" share an order: they keep the order they were given in.
    view->Initialize({Make("c", 3), Make("a", 1), Make("b", 2), Make("b2", 2)});
    ASSERT_EQ(view->banners.size(), 4u);
    std::vector<std::string> order;
    for (const Banner& b : view->banners) order.push_back(b.target_tournament_id);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b2", "c"}));
    EXPECT_TRUE(ArrowsShown());
    EXPECT_EQ(DotAlphas(), (std::vector<float>{1.0f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(view->dotsContainer.Get()->Children().size(), 4u);
    EXPECT_EQ(view->currentBanner.target_tournament_id, "a");
    Seconds(0.6);
    EXPECT_EQ(Sprite(), sprites["a"]);
    EXPECT_FLOAT_EQ(view->canvasGroup.Get()->Alpha(), 1.0f) << "the first picture fades in";

    // From the first, the left arrow goes to the last: the picture slides out to the left...
    Press(view->scrollLeftButton.Get());
    // The index and current banner change with the press, before the picture does: 0 wraps to 3,
    // the last of four.
    EXPECT_EQ(view->currentBannerIndex, 3);
    EXPECT_EQ(view->currentBanner.target_tournament_id, "c");
    // The swap is caught at three times: at 0.3 s the old picture is leaving, at 0.9 s the new one
    // is on its way in, and at 1.5 s it is at rest.
    Seconds(0.3);
    ASSERT_TRUE(view->isAnimating);
    EXPECT_LT(view->animationTargetTransform.Get()->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(Sprite(), sprites["a"]) << "the old picture until it has faded out";
    Press(view->scrollRightButton.Get());  // ignored while the swap runs
    EXPECT_EQ(view->currentBannerIndex, 3);
    Seconds(0.6);
    EXPECT_EQ(Sprite(), sprites["c"]);
    EXPECT_GT(view->animationTargetTransform.Get()->AnchoredPosition().x, 0.0f) << "...and the new one comes in from the right";
    Seconds(0.6);
    EXPECT_FALSE(view->isAnimating);
    EXPECT_FLOAT_EQ(view->animationTargetTransform.Get()->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(view->canvasGroup.Get()->Alpha(), 1.0f);
    EXPECT_EQ(DotAlphas(), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));

    // A right swipe goes forward (wrapping to the first), a left one back, a vertical one nowhere.
    Swipe(200);
    Seconds(1.5);
    // Forward from the last index 3 wraps to 0. Each wait is 1.5 s, long enough for the swap to
    // end and too short for the 7 s timer to step in.
    EXPECT_EQ(view->currentBannerIndex, 0);
    Swipe(-200);
    Seconds(1.5);
    EXPECT_EQ(view->currentBannerIndex, 3);
    Engine::UI::PointerEventData up;
    up.pressPosition = {400, 300};
    up.position = {410, 600};
    // 10 across and 300 up: the larger vertical part keeps it from counting as a swipe.
    view->swipeTrigger.Get()->OnBeginDrag(up);
    view->swipeTrigger.Get()->OnEndDrag(up);
    Seconds(1.5);
    EXPECT_EQ(view->currentBannerIndex, 3);
    EXPECT_EQ(Sprite(), sprites["c"]);
}

TEST_F(TournamentBannerViewTest, TheCarouselMovesOnEvery7SecondsCountedFromTheLastScroll) {
    view->Initialize({Make("a", 1), Make("b", 2)});
    Seconds(6.9);
    EXPECT_EQ(view->currentBannerIndex, 0);
    // 6.9 s and 0.2 s more straddle the 7 s mark, so the change must come between the two checks.
    Seconds(0.2);
    EXPECT_EQ(view->currentBannerIndex, 1);
    Seconds(1.3);
    EXPECT_EQ(Sprite(), sprites["b"]);
    // An arrow restarts the wait.
    Seconds(4.0);
    // Pressed about 5.4 s into the second wait. Had the old wait gone on, the carousel would move
    // within the next 2 s, well before the 6.8 s checked below.
    Press(view->scrollRightButton.Get());
    EXPECT_EQ(view->currentBannerIndex, 0);
    Seconds(6.8);
    EXPECT_EQ(view->currentBannerIndex, 0);
    Seconds(0.3);
    EXPECT_EQ(view->currentBannerIndex, 1);
    // Disabled, it waits no more.
    view->GetGameObject().SetActive(false);
    Seconds(20);
    view->GetGameObject().SetActive(true);
    EXPECT_EQ(view->currentBannerIndex, 1);
}

TEST_F(TournamentBannerViewTest, OneBannerHasNoArrowsNoDotsAndStaysButItsTapOpensIt) {
    view->Initialize({Make("solo", 4)});
    EXPECT_FALSE(ArrowsShown());
    EXPECT_FALSE(view->scrollRightButton.Get()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(view->dots.empty());
    EXPECT_TRUE(view->dotsContainer.Get()->Children().empty());
    Swipe(200);
    // 10 s is longer than the 7 s wait, so a single banner is seen to stay even when its time has
    // come.
    Seconds(10);
    EXPECT_EQ(view->currentBannerIndex, 0);
    EXPECT_FALSE(view->isAnimating);
    EXPECT_EQ(Sprite(), sprites["solo"]);
    Tap();
    EXPECT_EQ(opened, (std::vector<std::string>{"solo"}));
}

TEST_F(TournamentBannerViewTest, ATapOpensTheOnlineTargetElseTheLocalOneElseNothing) {
    struct Case {
        const char* online;
        const char* local;
        std::vector<std::string> opened;
    };
    // The third field of a banner is the online target, the fourth the local one; with both given,
    // the online one wins. The empty picture address shows that a tap needs no picture.
    for (const Case& c : {Case{"winter_cup", "local_cup", {"winter_cup"}}, Case{"", "local_cup", {"local_cup"}},
                          Case{"", "", {}}}) {
        opened.clear();
        view->Initialize({Banner{"", 1, c.online, c.local}});
        Tap();
        EXPECT_EQ(opened, c.opened) << c.online << "/" << c.local;
    }
}

TEST_F(TournamentBannerViewTest, AReInitializationReplacesTheDotsAndStartsFromTheFirst) {
    view->Initialize({Make("a", 1), Make("b", 2), Make("c", 3)});
    Seconds(0.6);
    Press(view->scrollRightButton.Get());
    // 0.3 s is inside the swap, with the picture moved away from its place; the new list has to
    // bring it back to 0.
    Seconds(0.3);
    ASSERT_TRUE(view->isAnimating);
    // Mid-swap: the swap of "b" is dropped, its picture never replaces the new first one.
    view->Initialize({Make("x", 1), Make("y", 2)});
    EXPECT_FALSE(view->isAnimating);
    Seconds(1.5);
    EXPECT_EQ(Sprite(), sprites["x"]);
    EXPECT_FLOAT_EQ(view->animationTargetTransform.Get()->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(view->currentBannerIndex, 0);
    EXPECT_EQ(view->currentBanner.target_tournament_id, "x");
    EXPECT_EQ(DotAlphas(), (std::vector<float>{1.0f, 0.5f}));
    rt.Step();  // the old dots go at the end of the frame
    EXPECT_EQ(view->dotsContainer.Get()->Children().size(), 2u);
}

TEST_F(TournamentBannerViewTest, NoBannersLogAnErrorHideTheArrowsAndStopListening) {
    Engine::ScopedLogCapture log;
    view->Initialize({});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Tournament banners initialized with 0 banners"));
    EXPECT_FALSE(view->GetIsBannersExist());
    EXPECT_FALSE(ArrowsShown());
    // The listeners stay off for this view, banners or not.
    view->Initialize({Banner{"", 1, "a", ""}, Banner{"", 2, "b", ""}});
    EXPECT_TRUE(view->GetIsBannersExist());
    Tap();
    Swipe(200);
    // The click goes to the arrow itself and not through Press, which would fail first if the
    // arrow were hidden.
    Engine::UI::PointerEventData click;
    view->scrollRightButton.Get()->OnPointerClick(click);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(view->currentBannerIndex, 0);
}

TEST_F(TournamentBannerViewTest, APictureThatNeverArrivesLeavesThePreviousOneWhileTheDotsMove) {
    Engine::ScopedLogCapture log;
    view->Initialize({Make("a", 1), Make("broken", 2, "ftp://cdn.example.invalid/b.png"), Make("c", 3)});
    Seconds(0.6);
    Press(view->scrollRightButton.Get());
    Seconds(1.5);
    EXPECT_EQ(view->currentBannerIndex, 1);
    // The swap must finish even though the picture fails; if isAnimating stayed set, later arrows
    // would be ignored and the carousel would stand still.
    EXPECT_FALSE(view->isAnimating);
    EXPECT_EQ(Sprite(), sprites["a"]);
    EXPECT_EQ(DotAlphas(), (std::vector<float>{0.5f, 1.0f, 0.5f}));
    Press(view->scrollRightButton.Get());
    Seconds(1.5);
    EXPECT_EQ(Sprite(), sprites["c"]);

    // When the first picture is the one that fails, the next one that arrives is shown.
    view->Initialize({Make("broken", 1, "ftp://cdn.example.invalid/b.png"), Make("a", 2)});
    Seconds(0.6);
    Press(view->scrollRightButton.Get());
    Seconds(1.5);
    EXPECT_EQ(Sprite(), sprites["a"]);
    EXPECT_TRUE(view->image.Get()->GetGameObject().ActiveInHierarchy());
    // The right sprite alone doesn't mean the picture can be seen: the failed first one must not
    // leave it inactive or faded out.
    EXPECT_FLOAT_EQ(Engine::UI::CanvasGroup::EffectiveAlpha(view->image.Get()->GetGameObject()), 1.0f);
}

}  // namespace
