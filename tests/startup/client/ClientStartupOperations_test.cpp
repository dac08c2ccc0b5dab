// The chain's own operations for the content and name steps, on the real pop-ups and prompt:
// the download question and how it closed, and the name prompt with and without its screen.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "shell/ui/GenericPopupManager.h"
#include "startup/ClientStartupOperations.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

using Engine::Promise;
using Ruvo::Lobby::Generic2ButtonPopup;

namespace {

// Runs the real start-up operations against pop-ups and a name panel that the tests build in the
// runtime's scene. A question goes from the operation to the pop-up, a close callback settles the
// promise, and the promise's value tells which way it was closed. The other tests cover the
// answers given without a player: no pop-ups, a headless run, or no name panel. The panel's
// backend and account functions and the headless flag are static, so the fixture saves them at
// construction and restores them in TearDown.
class ClientStartupOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::AddSink(log); }
    void TearDown() override {
        Engine::Log::RemoveSink(log);
        EnterNamePanel::Backend = savedBackend;
        EnterNamePanel::Account = savedAccount;
        Engine::Application::SetHeadless(savedHeadless);
    }
    Engine::UI::Text* AddText(const char* name) {
        return Engine::GameObject::Create(name)->AddComponent<Engine::UI::Text>();
    }
    // Builds a pop-up manager whose two-button pop-up has its texts and close button. The fields
    // are wired before the step, so the components' first frame already finds them.
    Generic2ButtonPopup* MakeTwoButtonPopup() {
        auto* manager = Engine::GameObject::Create("Popups")->AddComponent<Ruvo::UI::GenericPopupManager>();
        auto* popup = Engine::GameObject::Create("Popup2")->AddComponent<Generic2ButtonPopup>();
        popup->TitleText = AddText("Title");
        popup->DescriptionText = AddText("Description");
        popup->_button1Text = AddText("B1");
        popup->_button2Text = AddText("B2");
        popup->_closeButton = Engine::GameObject::Create("X");
        manager->_2Buttonpopup = Engine::Handle<Ruvo::UI::BasicPopup>(popup);
        runtime.Step();
        return popup;
    }

    Engine::Testing::TestRuntime runtime;
    std::shared_ptr<Engine::CaptureLogSink> log = std::make_shared<Engine::CaptureLogSink>();
    EnterNamePanel::BackendOperations savedBackend = EnterNamePanel::Backend;
    EnterNamePanel::AccountOperations savedAccount = EnterNamePanel::Account;
    bool savedHeadless = Engine::Application::IsHeadless();
    ClientStartupOperations ops = ClientStartupOperations::Real();
};

TEST_F(ClientStartupOperationsTest, TheDownloadQuestionShowsItsCloseButtonAndTellsHowItClosed) {
    Engine::Application::SetHeadless(false);  // a client with a window asks the player
    auto* popup = MakeTwoButtonPopup();

    // Each row pairs one way of closing with the number the promise must carry: 1 and 2 for the
    // buttons, 3 for the X.
    struct Case {
        void (Generic2ButtonPopup::*close)();
        int closedWith;
    };
    for (const Case& c : {Case{&Generic2ButtonPopup::CloseButton1Callback, 1},
                          Case{&Generic2ButtonPopup::CloseButton2Callback, 2},
                          Case{&Generic2ButtonPopup::CloseXCallback, 3}}) {
        // The same pop-up is reused in all three rounds, so this also shows that it opens again
        // after closing and that the new answer is pending rather than left over from the round
        // before.
        auto answer = ops.OpenTwoButtonPopup("Download Required", "some text", "OK", "Cancel");
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_TRUE(popup->_closeButton->ActiveSelf());
        EXPECT_EQ(popup->_button1Text->GetText(), "OK");
        EXPECT_EQ(popup->_button2Text->GetText(), "Cancel");
        EXPECT_TRUE(answer.IsPending());
        (popup->*c.close)();
        ASSERT_TRUE(answer.IsResolved());
        EXPECT_EQ(answer.Value(), c.closedWith);
    }
}

TEST_F(ClientStartupOperationsTest, WithoutPopupsTheDownloadQuestionTakesTheFirstAnswer) {
    // No manager is created in this test, so nothing can be shown. The answer is there when the
    // call returns, with 1 as if OK had been pressed, and the warning carries the title.
    auto answer = ops.OpenTwoButtonPopup("Download Required", "2 MB", "OK", "Cancel");
    ASSERT_TRUE(answer.IsResolved());
    EXPECT_EQ(answer.Value(), 1);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "Download Required"));
}

// A headless run has its pop-ups but nobody to answer them: the start-up's questions go on.
TEST_F(ClientStartupOperationsTest, AHeadlessRunAnswersTheStartupQuestionsItself) {
    Engine::Application::SetHeadless(true);
    // The pop-up exists here, so the immediate answer comes from the headless flag and not from a
    // missing pop-up; that it stays closed confirms this.
    auto* popup = MakeTwoButtonPopup();
    auto download = ops.OpenTwoButtonPopup("Download Required", "2 MB", "OK", "Cancel");
    ASSERT_TRUE(download.IsResolved());
    EXPECT_EQ(download.Value(), 1);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(ops.OpenPopup("ERROR", "Error logging in", "OK").IsResolved());
    auto terms = ops.OpenTermsPopup();
    ASSERT_TRUE(terms.IsResolved());
    // The terms answers count from 0, unlike the two-button question, where the first button is 1.
    EXPECT_EQ(terms.Value(), 0) << "the first button accepts";
}

TEST_F(ClientStartupOperationsTest, TheNamePromptOpensThePanelOrWithoutOnePostsTheOfferedName) {
    std::vector<std::string> posted;
    // The session has no name yet, and posting only records, so the posted list tells whether a
    // name was taken without asking.
    EnterNamePanel::Backend.SessionName = [] { return std::string(); };
    EnterNamePanel::Backend.SetSessionName = [](const std::string&) {};
    EnterNamePanel::Backend.PostName = [&](const std::string& name) {
        posted.push_back(name);
        return Promise<void>::Resolved();
    };

    // A panel with its field: the player is asked.
    auto* root = Engine::GameObject::Create("EnterNamePanel");
    auto* panel = root->AddComponent<EnterNamePanel>();
    panel->_nameInput = Engine::Handle<Engine::UI::InputField>(
        Engine::GameObject::Create("Name")->AddComponent<Engine::UI::InputField>());
    // The panel starts inactive, so IsShown below can only be true because the operation opened
    // it.
    root->SetActive(false);
    auto asked = ops.OpenNamePrompt(Engine::Handle<Engine::Component>(panel));
    asked.OnSettled([](const Promise<void>&) {});
    EXPECT_TRUE(asked.IsPending());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->_nameInput->GetText().empty()) << "the offered name is in the field";
    EXPECT_TRUE(posted.empty());

    // No panel: the offered name is posted at once.
    auto taken = ops.OpenNamePrompt(Engine::Handle<Engine::Component>());
    EXPECT_TRUE(taken.IsResolved());
    // One entry in total: the prompt with a panel has posted nothing, and the empty handle posts
    // once.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "the offered name " + posted[0] + " is taken"));

    // What is taken unasked passes the rules: a long games-service name is cut, one that does not
    // pass (a space becomes "_", which is no allowed symbol) gives way to a suggestion.
    EnterNamePanel::Account.IsLocalSignIn = [] { return false; };
    EnterNamePanel::Account.GamesServiceUserId = [] { return std::string("g-1"); };
    struct Case {
        std::string gamesName;
        std::string pattern;
    };
    // "Annabelle" passes unchanged. "Maximilianathor" has 15 letters and keeps its first 12. "Ann
    // Lee" would become "Ann_Lee", which is refused, so a suggestion of letters and three digits
    // is expected.
    for (const Case& c : {Case{"Annabelle", "Annabelle"}, Case{"Maximilianathor", "Maximilianat"},
                          Case{"Ann Lee", "[A-Za-z]+[0-9]{3}"}}) {
        // The row is captured by value because the function stays in the static Account after the
        // round's loop variable is gone.
        EnterNamePanel::Account.GamesServiceUserName = [c] { return c.gamesName; };
        posted.clear();
        EXPECT_TRUE(ops.OpenNamePrompt(Engine::Handle<Engine::Component>()).IsResolved());
        ASSERT_EQ(posted.size(), 1u);
        // regex_match needs the whole string to fit, so a plain name used as a pattern demands
        // exactly that name.
        EXPECT_TRUE(std::regex_match(posted[0], std::regex(c.pattern))) << c.gamesName << " -> " << posted[0];
    }
}

}  // namespace
