// The code-built persistent shell UI: every pop-up in its place with working buttons, the
// screens' own pop-ups through the registration point, the main loading screen taking the bar
// and texts, the generic loading screen's template, and no second copy on a later scene build.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/templates/PersistentShellUI.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using namespace Ruvo::UI;

// Presses a button by its object name under the pop-up's "Panel" and runs its click listeners
// directly, with no pointer event. The asserts return from this helper only, so after a missing
// button the calling test still goes on to its own checks.
void Click(BasicPopup& popup, const char* button) {
    Engine::GameObject* panel = popup.GetGameObject().FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    Engine::GameObject* object = panel->FindChild(button);
    ASSERT_NE(object, nullptr) << button;
    object->GetComponent<Engine::UI::Button>()->OnClick().Invoke();
}

// Builds the whole UI afresh for each test. The extra builder stands for a screen that brings its
// own pop-up: it fills _teamInvitePopup, which TeamInvitePopup() then returns.
class PersistentShellUITest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    void SetUp() override {
        // Registered ahead of Create() so that the build can run it. The lambda holds this
        // fixture's pointer, because it counts its runs in a member.
        PersistentShellUI::AddPopupBuilder("test invitation", [this](GenericPopupManager& manager, Engine::GameObject& popups) {
            ++built;
            auto* popup = Engine::GameObject::Create("Invitation", &popups)->AddComponent<BasicPopup>();
            manager._teamInvitePopup = Engine::Handle<BasicPopup>(popup);
        });
        PersistentShellUI::Create();
        Rt().Step();
    }
    // Constructed before SetUp() runs, so it also catches what is logged while the UI is built.
    Engine::ScopedLogCapture log;
    // Runs of the registered builder. GoogleTest makes a new fixture object per test, so the count
    // starts at 0 each time.
    int built = 0;
};

TEST_F(PersistentShellUITest, EveryPopupIsMadeClosedAndASecondBuildMakesNoCopy) {
    ASSERT_NE(GenericPopupManager::Instance(), nullptr);
    // The pop-ups have different classes, and a braced list needs a single element type, hence the
    // casts to BasicPopup*. TeamInvitePopup() already returns that type.
    for (BasicPopup* popup : {static_cast<BasicPopup*>(GenericPopupManager::Popup()),
                              static_cast<BasicPopup*>(GenericPopupManager::NoButtonsPopup()),
                              static_cast<BasicPopup*>(GenericPopupManager::PromptPopup()),
                              static_cast<BasicPopup*>(GenericPopupManager::ReconnectPopup()),
                              static_cast<BasicPopup*>(GenericPopupManager::TermsAndConditionsPopup()),
                              GenericPopupManager::TeamInvitePopup()}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->IsOpen()) << popup->GetGameObject().Name();
    }
    EXPECT_EQ(built, 1);
    // Both pointers are kept from the first build, so that the comparisons below can tell the
    // surviving objects from replacements.
    auto* manager = GenericPopupManager::Instance();
    auto* screen = LoadingScreen::Main();
    ASSERT_NE(screen, nullptr);
    PersistentShellUI::Create();  // the first scene built again after a reset
    Rt().Step();
    EXPECT_EQ(GenericPopupManager::Instance(), manager);
    EXPECT_EQ(LoadingScreen::Main(), screen);
    EXPECT_EQ(built, 1);
    // The pointer check alone would not be enough: a second manager destroys itself and leaves
    // Instance() unchanged. Only the absence of its log line shows that none was made.
    EXPECT_FALSE(log.Contains("Destroying GenericPopupManager"));
}

TEST_F(PersistentShellUITest, TheButtonsAnswerThePopups) {
    GenericPopup* message = GenericPopupManager::Popup();
    // The last argument decides whether the corner button is shown: false here, true for the
    // second opening below. Either button resolves the promise of the opening it belongs to.
    auto closed = message->Open("ERROR", "Error logging in", "OK", false);
    EXPECT_EQ(message->_buttonText.Get()->GetText(), "OK");
    EXPECT_FALSE(message->_closeButton.Get()->ActiveSelf());
    Click(*message, "Button");
    EXPECT_TRUE(closed.IsResolved());
    EXPECT_FALSE(message->IsOpen());
    auto corner = message->Open("t", "d", "b", true);
    Click(*message, "CloseButton");
    EXPECT_TRUE(corner.IsResolved());

    GenericPromptPopup* prompt = GenericPopupManager::PromptPopup();
    auto name = prompt->Open("Name", "Enter your name", "Your name");
    // Typed after Open(), since the promise resolves with what the field holds at the click and
    // not at the opening.
    prompt->_input.Get()->SetText("Ann");
    Click(*prompt, "Button");
    ASSERT_TRUE(name.IsResolved());
    EXPECT_EQ(name.Value(), "Ann");

    ResultPromisePopup* terms = GenericPopupManager::TermsAndConditionsPopup();
    const std::pair<const char*, ResultPromisePopup::ButtonType> cases[] = {
        {"Button1", ResultPromisePopup::ButtonType::Button1},
        {"Button2", ResultPromisePopup::ButtonType::Button2},
        {"Button3", ResultPromisePopup::ButtonType::Button3}};
    for (const auto& [button, type] : cases) {
        // Every round needs a promise of its own, as one that has been answered keeps its first
        // value.
        auto answer = terms->OpenForResult();
        Click(*terms, button);
        ASSERT_TRUE(answer.IsResolved()) << button;
        EXPECT_EQ(answer.Value(), type) << button;
        // An answer does not close this pop-up, so the test closes it before the next round opens
        // it again.
        terms->CloseManually();
    }
}

// A body's colour markup colours its words instead of showing as typed; the title stays plain.
TEST_F(PersistentShellUITest, APopupsBodyTakesColourMarkup) {
    GenericPopup* message = GenericPopupManager::Popup();
    // The same call gives markup to both texts, so one opening shows the difference: the title
    // keeps its tags as characters, while the body loses them and gains a coloured run.
    message->Open("<b>Download</b>", "Needs <color=yellow>74 KB</color> more.", "OK", false);
    Engine::UI::Text* body = message->DescriptionText.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->PlainText(), "Needs 74 KB more.");
    // An assert and not an expect, because the next line indexes the first run. Only "74 KB"
    // stands between colour tags, so there is exactly one run.
    ASSERT_EQ(body->ColoredRuns().size(), 1u);
    EXPECT_EQ(body->ColoredRuns()[0].text, "74 KB");
    EXPECT_EQ(message->TitleText.Get()->PlainText(), "<b>Download</b>");
}

TEST_F(PersistentShellUITest, TheMainLoadingScreenTakesTheBarAndTextsAndTheGenericOneIsMadeOnUse) {
    LoadingScreen* screen = LoadingScreen::Main();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsVisible());
    screen->Show(LoadingScreenDisplaySettings::CreateAppLoading());
    screen->SetLoadingProgress(1.0f);
    screen->SetLoadingText("Logging in...");
    // Gives the bar 90 frames to arrive at its target, so the test does not demand that it jump
    // there within the first one.
    for (int i = 0; i < 90; ++i) Rt().Step();
    LoadingScreenView* view = screen->CurrentView();
    // The app-loading settings must select the app-loading view. The checks that follow read their
    // image and texts from that view.
    ASSERT_EQ(view, screen->_appLoadingView.Get());
    EXPECT_FLOAT_EQ(view->_fillImage.Get()->FillAmount(), 1.0f);
    EXPECT_EQ(view->_percentText.Get()->GetText(), "100%");
    EXPECT_EQ(view->_statusText.Get()->GetText(), "Logging in...");
    screen->Hide();
    EXPECT_FALSE(screen->IsVisible());
    // The message reports the bar as it stood at hiding. Both figures are 100 because the frames
    // above let the bar fill up first.
    EXPECT_TRUE(log.Contains("LoadingScreen: hidden with the bar at 100% of 100%"));

    // Nothing in this test sets up the generic screen beforehand; the static Show() has to provide
    // it.
    GenericLoadingScreen::Show();
    EXPECT_TRUE(GenericLoadingScreen::IsShown());
    GenericLoadingScreen::Hide();
    EXPECT_FALSE(GenericLoadingScreen::IsShown());
}

}  // namespace
