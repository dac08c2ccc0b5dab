/*
 * Checks the small button and label widgets on objects built by hand. Each test writes the
 * widget's references straight into its fields, then calls it or sends pointer events, and reads
 * the resulting alphas, positions, colours and active flags. Where a widget reads its references
 * on activation, the object is built inactive and switched on last. Animated results need frames,
 * so those tests step the runtime by known amounts before checking. The character button also
 * reads the mouse each frame, so its fixture feeds a scripted input source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/buttons/GenericButtonGraphics.h"
#include "shell/ui/buttons/LabelController.h"
#include "shell/ui/buttons/MenuCharacterButton.h"
#include "shell/ui/buttons/OnOffButtonUI.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Ruvo::UI;

namespace {

// The parts of one switch that the test looks at. The pointers own nothing and are valid only
// while the test's runtime keeps the objects.
struct Switch {
    OnOffButtonUI* ui;
    UI::Button* button;
    UI::CanvasGroup* on;
    UI::CanvasGroup* off;
    GameObject* knob;
};

// Builds a switch whose knob rests at x 10 when on and x -10 when off. The object stays inactive
// until every reference is set, so the component never wakes up with half of them missing.
Switch MakeSwitch() {
    auto* go = GameObject::Create("Switch");
    go->SetActive(false);
    auto* button = go->AddComponent<UI::Button>();
    auto* ui = go->AddComponent<OnOffButtonUI>();
    auto* on = GameObject::Create("On", go)->AddComponent<UI::CanvasGroup>();
    auto* off = GameObject::Create("Off", go)->AddComponent<UI::CanvasGroup>();
    auto* knob = GameObject::Create("Knob", go);
    auto* onPos = GameObject::Create("OnPos", go);
    auto* offPos = GameObject::Create("OffPos", go);
    onPos->GetTransform().SetLocalPosition({10, 0, 0});
    offPos->GetTransform().SetLocalPosition({-10, 0, 0});
    ui->_switch = knob;
    ui->_buttonEnableGraphic = on;
    ui->_buttonDisableGraphic = off;
    ui->_onPositionTransform = onPos;
    ui->_offPositionTransform = offPos;
    ui->_switchSpeed = 0.2f;
    go->SetActive(true);
    return {ui, button, on, off, knob};
}

TEST(OnOffButtonUI, AClickAnimatesToTheStateTheListenersLeft) {
    Testing::TestRuntime rt;
    Switch s = MakeSwitch();
    // SetState() shows its result at once: the alpha and the knob are checked without a frame in
    // between.
    s.ui->SetState(false);
    EXPECT_FLOAT_EQ(s.off->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(s.knob->GetTransform().LocalPosition().x, -10.0f);

    std::vector<bool> told;
    s.ui->Toggled.AddListener([&](bool isOn) { told.push_back(isOn); });
    UI::PointerEventData click;
    s.button->OnPointerClick(click);
    // The listener has already been told the new state when the click returns, before any
    // animation frame.
    EXPECT_EQ(told, std::vector<bool>({true}));
    // 30 frames of 0.01 s make 0.3 s, by which time the knob and both graphics must have reached
    // their end values.
    rt.StepFrames(30, 0.01);
    EXPECT_TRUE(s.ui->IsOn());
    EXPECT_FLOAT_EQ(s.on->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(s.off->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(s.knob->GetTransform().LocalPosition().x, 10.0f);

    // A listener that sets the switch back while it turns on: it stays off.
    s.ui->SetState(false);
    // Added beside the first listener, which stays. The isOn test keeps it from answering the
    // change to off that it causes itself.
    s.ui->Toggled.AddListener([&](bool isOn) {
        if (isOn) s.ui->SetState(false);
    });
    s.button->OnPointerClick(click);
    EXPECT_FALSE(s.ui->IsOn());
    EXPECT_FLOAT_EQ(s.knob->GetTransform().LocalPosition().x, -10.0f);  // shown at once
    // Another 0.3 s shows that the click did not start an animation towards "on" after the
    // listener had changed the state back.
    rt.StepFrames(30, 0.01);
    EXPECT_FALSE(s.ui->IsOn());
    EXPECT_FLOAT_EQ(s.off->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(s.knob->GetTransform().LocalPosition().x, -10.0f);
}

TEST(TabSwaper, ShowsTheSelectedWindowAndLeavesWindowlessTabsAlone) {
    Testing::TestRuntime rt;
    auto* root = GameObject::Create("Tabs");
    auto* swaper = root->AddComponent<TabSwaper>();
    std::vector<UI::Button*> buttons;
    std::vector<GenericButtonGraphics*> graphics;
    std::vector<GameObject*> windows;
    for (int i = 0; i < 3; ++i) {
        auto* b = GameObject::Create("Tab" + std::to_string(i), root);
        buttons.push_back(b->AddComponent<UI::Button>());
        auto* g = b->AddComponent<GenericButtonGraphics>();
        g->_buttonEnableGraphic = GameObject::Create("On", b);
        g->_buttonDisableGraphic = GameObject::Create("Off", b);
        graphics.push_back(g);
        // The middle tab gets no window, which marks it as one whose graphics the swaper must not
        // touch.
        windows.push_back(i == 1 ? nullptr : GameObject::Create("Window" + std::to_string(i), root));
        swaper->_tabs.push_back({buttons.back(), {}, windows.back()});
    }
    // Put into the "off" look by hand. If the swaper handled this tab when it is clicked, "on"
    // would become active and the later check would fail.
    graphics[1]->_buttonEnableGraphic->SetActive(false);
    graphics[1]->_buttonDisableGraphic->SetActive(true);
    // The first frame selects tab 0 without a click: its window and "on" graphic show, and the
    // other window is hidden.
    rt.Step();
    EXPECT_TRUE(windows[0]->ActiveSelf());
    EXPECT_FALSE(windows[2]->ActiveSelf());
    EXPECT_TRUE(graphics[0]->_buttonEnableGraphic->ActiveSelf());
    EXPECT_TRUE(graphics[2]->_buttonDisableGraphic->ActiveSelf());

    UI::PointerEventData click;
    // Clicking the windowless tab still takes the selection away from tab 0, so no window is left
    // showing.
    buttons[1]->OnPointerClick(click);
    EXPECT_FALSE(windows[0]->ActiveSelf());
    EXPECT_FALSE(windows[2]->ActiveSelf());
    EXPECT_FALSE(graphics[1]->_buttonEnableGraphic->ActiveSelf());  // untouched
    EXPECT_TRUE(graphics[1]->_buttonDisableGraphic->ActiveSelf());
    buttons[2]->OnPointerClick(click);
    EXPECT_TRUE(windows[2]->ActiveSelf());
    EXPECT_TRUE(graphics[2]->_buttonEnableGraphic->ActiveSelf());
    EXPECT_TRUE(graphics[0]->_buttonDisableGraphic->ActiveSelf());

    // Destroy() takes effect with the next step. The swaper must then have removed its listener,
    // or a later click would call into a component that is gone.
    Destroy(swaper);
    rt.Step();
    EXPECT_EQ(buttons[0]->OnClick().ListenerCount(), 0u);
}

TEST(LabelController, EmptyTextHidesOrKeepsThePreviousOne) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Label");
    auto* label = go->AddComponent<LabelController>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    auto* image = GameObject::Create("Image", go)->AddComponent<UI::Image>();
    label->_lableText = text;
    label->_lableImages = {image};
    label->SetLable("NEW");
    EXPECT_TRUE(go->ActiveSelf());
    // Without a colour an empty text hides the whole label object.
    label->SetLable("");
    EXPECT_FALSE(go->ActiveSelf());
    // With a colour an empty text means "recolour only": the label hidden by the previous call is
    // shown again, keeps "NEW" and passes the colour to its images.
    label->SetLable("", Colors::Black);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(text->GetText(), "NEW");
    EXPECT_EQ(image->GetColor(), Colors::Black);
}

TEST(PriceDisplayer, ShowsTheSymbolOrTheGem) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Price");
    auto* price = go->AddComponent<PriceDisplayer>();
    price->_priceText = GameObject::Create("Price", go)->AddComponent<UI::Text>();
    price->_currencySymbol = GameObject::Create("Symbol", go)->AddComponent<UI::Text>();
    price->_currencyImage = GameObject::Create("Gem", go)->AddComponent<UI::Image>();
    // The flag is true in both calls, so it is the symbol that decides: empty shows the gem, "$"
    // shows the symbol. One object serves both, so the second call also has to undo the first.
    price->DisplayPrice("4.99", true, "");
    EXPECT_TRUE(price->_currencyImage->GetGameObject().ActiveSelf());
    EXPECT_FALSE(price->_currencySymbol->GetGameObject().ActiveSelf());
    price->DisplayPrice("4.99", true, "$");
    EXPECT_FALSE(price->_currencyImage->GetGameObject().ActiveSelf());
    EXPECT_TRUE(price->_currencySymbol->GetGameObject().ActiveSelf());
    EXPECT_EQ(price->_currencySymbol->GetText(), "$");
    EXPECT_EQ(price->_priceText->GetText(), "4.99");

    // No references are set here. The call has to report the missing symbol text in the log and
    // return.
    PriceDisplayer* bare = GameObject::Create("Bare")->AddComponent<PriceDisplayer>();
    ScopedLogCapture log;
    bare->DisplayPrice("1", false, "$");
    EXPECT_TRUE(log.Contains("missing _currencySymbol Text Component"));
}

TEST(IconAndText, CentresIconAndTextTogether) {
    Testing::TestRuntime rt;
    auto* root = GameObject::Create("Row");
    root->SetActive(false);
    auto* row = root->AddComponent<IconAndText>();
    auto* icon = GameObject::Create("Icon", root)->AddComponent<UI::Image>();
    auto* text = GameObject::Create("Text", root)->AddComponent<UI::Text>();
    UI::RectTransform::Of(icon->GetGameObject())->SetSizeDelta({20, 20});
    UI::RectTransform::Of(text->GetGameObject())->SetSizeDelta({50, 30});
    // The y values 5 and 7 differ so that the test can tell that centring changes x alone. The x
    // values 0 and 25 set the distance that the row keeps between icon and text.
    icon->GetTransform().SetLocalPosition({0, 5, 0});
    text->GetTransform().SetLocalPosition({25, 7, 0});
    text->SetFontSize(10.0f);  // the headless measurer: 5 units per character
    row->Icon = icon;
    row->Text = text;
    root->SetActive(true);
    row->SetText("12345678");  // 40 wide
    // w 20, d 25, t 40: icon at 10 - (25 + 10 + 40) / 2 = -27.5, text at -2.5.
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalPosition().x, -27.5f);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalPosition().y, 5.0f);
    // The text stays 25 to the right of the icon: -27.5 + 25 = -2.5. The row then runs from -27.5
    // - 10 = -37.5 to -2.5 + 40 = 37.5, which is centred on 0.
    EXPECT_FLOAT_EQ(text->GetTransform().LocalPosition().x, -2.5f);
    EXPECT_FLOAT_EQ(text->GetTransform().LocalPosition().y, 7.0f);
    // The width follows the measured text, 8 characters of 5 units, in place of the 50 set above.
    // The height is kept.
    EXPECT_FLOAT_EQ(UI::RectTransform::Of(text->GetGameObject())->Size().x, 40.0f);
    EXPECT_FLOAT_EQ(UI::RectTransform::Of(text->GetGameObject())->Size().y, 30.0f);
}

// Fixes the screen at 1000 pixels wide, so 10 pixels of mouse travel are 0.01 of the width. The
// resolution is static state shared with other tests, so TearDown() puts it back.
class MenuCharacterButtonTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(1000, 500); }
    void TearDown() override { Screen::Reset(); }
    Testing::TestRuntime rt;
    // Has to be declared before the two members below, since members are initialised in
    // declaration order and both use it.
    std::shared_ptr<ScriptedInputSource> source = std::make_shared<ScriptedInputSource>();
    InputSystem system{source, false};
    ScriptedInputSource& input = *source;
};

TEST_F(MenuCharacterButtonTest, TellsATapFromADragAndTurnsWithInertia) {
    auto* go = GameObject::Create("Character");
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<MenuCharacterButton>();
    int clicks = 0;
    std::vector<float> rotations;
    button->OnCharacterClicked.AddListener([&] { ++clicks; });
    button->OnCharacterRotation.AddListener([&](float r) { rotations.push_back(r); });
    rt.Step();
    EXPECT_FLOAT_EQ(image->Alpha(), 0.0f);

    // Moves the mouse and runs a frame before pressing, so the button starts from the press point
    // and the jump from the previous position is not taken for a drag.
    auto press = [&](glm::vec2 at) {
        input.SetMousePosition(at);
        rt.Step();
        UI::PointerEventData down;
        down.position = at;
        button->OnPointerDown(down);
    };
    // The event carries no position, so whether it was a tap rests on the movement seen in the
    // frames before it.
    auto release = [&] {
        UI::PointerEventData up;
        button->OnPointerUp(up);
    };

    press({500, 200});
    // 9 pixels are still a tap, even over three frames: one click and no rotation. The next press
    // moves 10 pixels, which is enough to start a drag.
    input.SetMousePosition({509, 200});
    rt.StepFrames(3);
    release();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rotations.empty());

    press({500, 200});
    input.SetMousePosition({510, 200});
    rt.Step();  // the drag starts: -(10 / 1000)
    // The turn is the mouse travel of the frame over the screen width with its sign reversed, so
    // going left from 510 to 0 gives +0.51.
    input.SetMousePosition({0, 200});
    rt.Step();  // 510 pixels to the left: 0.51
    release();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_FLOAT_EQ(rotations[0], -0.01f);
    EXPECT_FLOAT_EQ(rotations[1], 0.51f);

    // Emptied so that the list holds only the turns made after the release.
    rotations.clear();
    rt.StepFrames(40);
    ASSERT_GE(rotations.size(), 3u);
    // Inertia starts from the last drag turn and keeps 0.9 of it each time: 0.51 * 0.9 = 0.459,
    // then 0.4131. The 22nd value is about 0.0502 and the next would be below 0.05, so 40 frames
    // are enough for it to stop.
    EXPECT_NEAR(rotations[0], 0.459f, 1e-4f);
    EXPECT_NEAR(rotations[1], 0.4131f, 1e-4f);
    EXPECT_GE(rotations.back(), 0.05f);
    EXPECT_FLOAT_EQ(button->LastRotation(), 0.0f);
    const size_t n = rotations.size();
    rt.StepFrames(5);
    // Once stopped, the button sends no further rotations, not even zeros.
    EXPECT_EQ(rotations.size(), n);
}

}  // namespace
