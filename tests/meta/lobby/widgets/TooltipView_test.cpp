// The tooltip: its button opens it with a pop-in, the touch that opened it does not close it
// but any later touch end does, and while it is open its button does not open it again.
#include "meta/lobby/widgets/TooltipView.h"

#include <gtest/gtest.h>

#include "foundation/game/UserTouchManagerEvents.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Lobby::TooltipView;

class TooltipViewTest : public ::testing::Test {
protected:
    TooltipView* Make(bool openByDefault) {
        auto* root = Engine::GameObject::Create("Tooltip");
        root->SetActive(false);
        auto* view = root->AddComponent<TooltipView>();
        view->_tooltipButton = Engine::GameObject::Create("Info", root)->AddComponent<Engine::UI::Button>();
        auto* bubble = Engine::GameObject::Create("Bubble", root);
        view->_container = bubble;
        view->_canvasGroup = bubble->AddComponent<Engine::UI::CanvasGroup>();
        view->_text = Engine::GameObject::Create("Text", bubble)->AddComponent<Engine::UI::Text>();
        view->_subText = Engine::GameObject::Create("SubText", bubble)->AddComponent<Engine::UI::Text>();
        view->_isOpenByDefault = openByDefault;
        root->SetActive(true);
        return view;
    }
    static void Press(TooltipView* view) {
        Engine::UI::PointerEventData tap;
        view->_tooltipButton.Get()->OnPointerClick(tap);
    }
    static bool Shown(TooltipView* view) { return view->_container.Get()->ActiveSelf(); }
    static float Scale(TooltipView* view) { return view->_container.Get()->GetTransform().LocalScale().x; }

    Engine::Testing::TestRuntime rt;
};

TEST_F(TooltipViewTest, ItsButtonOpensItAndALaterTouchEndClosesIt) {
    TooltipView* view = Make(false);
    EXPECT_FALSE(Shown(view));
    Press(view);
    EXPECT_TRUE(Shown(view));
    EXPECT_FLOAT_EQ(Scale(view), 0.7f);
    UserTouchManagerEvents::RaiseTouchEnded();  // the touch that pressed the button
    rt.StepFrames(20);
    EXPECT_TRUE(view->IsOpen());
    EXPECT_FLOAT_EQ(Scale(view), 1.0f);
    EXPECT_FLOAT_EQ(view->_canvasGroup.Get()->Alpha(), 1.0f);

    Press(view);  // open: the button does not start it over
    EXPECT_FLOAT_EQ(Scale(view), 1.0f);

    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_FALSE(view->IsOpen());
    rt.StepFrames(5);
    EXPECT_TRUE(Shown(view)) << "popping out";
    rt.StepFrames(20);
    EXPECT_FALSE(Shown(view));

    Press(view);
    EXPECT_TRUE(Shown(view));
}

TEST_F(TooltipViewTest, OpenByDefaultItShowsAtOnceAndTakesItsTexts) {
    TooltipView* view = Make(true);
    EXPECT_TRUE(Shown(view));
    view->SetTexts("Details", "Disclaimer");
    EXPECT_EQ(view->_text.Get()->GetText(), "Details");
    EXPECT_EQ(view->_subText.Get()->GetText(), "Disclaimer");
    EXPECT_FALSE(Make(false)->_container.Get()->ActiveSelf());
}

}  // namespace
