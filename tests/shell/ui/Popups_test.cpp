/*
 * Drives the pop-ups and their manager on small hand-built objects instead of the full shell UI. A
 * test makes a pop-up, attaches the texts it needs, opens it and then watches the promise that
 * Open() returned. CloseCallback() closes and settles that promise, while CloseManually() closes
 * and leaves it pending. The manager tests also step the runtime, since the manager claims its
 * place as the instance, or destroys itself, by the end of that frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using namespace Ruvo::UI;

Engine::UI::Text* AddText(Engine::GameObject* parent, const char* name) {
    return Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Text>();
}

// Makes a pop-up with just the two texts attached. Other references, such as the button text or
// the input field, stay unset, and a test that needs them adds them. The object is left active, so
// a test that wants a hidden pop-up has to hide it.
template <class P>
P* MakePopup(const char* name, Engine::GameObject* parent = nullptr) {
    auto* object = Engine::GameObject::Create(name, parent);
    auto* popup = object->AddComponent<P>();
    popup->TitleText = Engine::Handle<Engine::UI::Text>(AddText(object, "Title"));
    popup->DescriptionText = Engine::Handle<Engine::UI::Text>(AddText(object, "Description"));
    return popup;
}

class PopupsTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    Engine::ScopedLogCapture log;
};

TEST_F(PopupsTest, GenericPopupFillsItsTextsAndTheCloseButton) {
    auto* popup = MakePopup<GenericPopup>("Message");
    popup->_buttonText = Engine::Handle<Engine::UI::Text>(AddText(&popup->GetGameObject(), "ButtonText"));
    auto* close = Engine::GameObject::Create("Close", &popup->GetGameObject());
    popup->_closeButton = Engine::Handle<Engine::GameObject>(close);
    // Hidden first, so that the IsOpen() check after Open() proves that opening is what shows it.
    popup->GetGameObject().SetActive(false);

    auto p = popup->Open("ERROR", "Something failed", "OK", false);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->TitleText.Get()->GetText(), "ERROR");
    EXPECT_EQ(popup->DescriptionText.Get()->GetText(), "Something failed");
    EXPECT_EQ(popup->_buttonText.Get()->GetText(), "OK");
    EXPECT_FALSE(close->ActiveSelf());
    // Opened again without closing in between: the close button hidden by the previous call has to
    // come back.
    popup->Open("t", "d", "b", true);
    EXPECT_TRUE(close->ActiveSelf());
    // A pop-up without a button or a close button ignores them.
    auto* bare = MakePopup<GenericPopup>("Bare");
    EXPECT_TRUE(bare->Open("t", "d", "b", true).IsPending());
}

TEST_F(PopupsTest, ClosingManuallyLeavesThePromisePendingWhileTheButtonResolvesIt) {
    auto* popup = MakePopup<GenericPopup>("Message");
    auto first = popup->Open("t", "d", "OK", true);
    popup->CloseManually();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(first.IsPending());
    auto second = popup->Open("t", "d", "OK", true);
    // Each opening has its own promise. The one abandoned by CloseManually() is not reused, and it
    // stays pending even after the second one resolves.
    EXPECT_FALSE(second.SameAs(first));
    popup->CloseCallback();
    EXPECT_TRUE(second.IsResolved());
    EXPECT_TRUE(first.IsPending());
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupsTest, APromptResolvesWithTheTextAtClosing) {
    auto* popup = MakePopup<GenericPromptPopup>("Prompt");
    auto* inputObject = Engine::GameObject::Create("Input", &popup->GetGameObject());
    auto* input = inputObject->AddComponent<Engine::UI::InputField>();
    auto* placeholder = AddText(inputObject, "Placeholder");
    // The placeholder has to be connected before Open(), which writes its third argument there.
    input->SetPlaceholder(placeholder);
    popup->_input = Engine::Handle<Engine::UI::InputField>(input);

    auto name = popup->Open("Name", "Enter your name", "Your name");
    EXPECT_EQ(placeholder->GetText(), "Your name");
    input->SetText("Ann");
    popup->CloseCallback();
    ASSERT_TRUE(name.IsResolved());
    EXPECT_EQ(name.Value(), "Ann");
    // The field keeps the earlier text.
    auto again = popup->Open("Name", "Again", "Your name");
    popup->CloseCallback();
    EXPECT_EQ(again.Value(), "Ann");
    // A manual close gives no answer even though the field still holds "Ann".
    auto manual = popup->Open("Name", "Again", "Your name");
    popup->CloseManually();
    EXPECT_TRUE(manual.IsPending());
}

TEST_F(PopupsTest, AResultPopupResolvesWithTheButtonAndStaysOpen) {
    auto* popup = MakePopup<ResultPromisePopup>("Terms");
    auto answer = popup->OpenForResult();
    // Choosing a button settles the answer but leaves the pop-up open, so closing is a separate
    // step for the caller, done at the end with CloseCallback().
    popup->OnClickedButton2();
    ASSERT_TRUE(answer.IsResolved());
    EXPECT_EQ(answer.Value(), ResultPromisePopup::ButtonType::Button2);
    EXPECT_TRUE(popup->IsOpen());
    popup->OnClickedButton1();  // already answered
    EXPECT_EQ(answer.Value(), ResultPromisePopup::ButtonType::Button2);
    popup->CloseCallback();
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupsTest, LevelUpShowsTheLevel) {
    auto* popup = MakePopup<LevelUpPopup>("LevelUp");
    // The number goes into a whole sentence in the description text; the caller passes no title or
    // text of its own.
    popup->Open(7);
    EXPECT_EQ(popup->DescriptionText.Get()->GetText(), "You reached level 7!");
}

TEST_F(PopupsTest, TheManagerHidesItsPopupsAndASecondOneGoes) {
    auto* object = Engine::GameObject::Create("Popups");
    auto* manager = object->AddComponent<GenericPopupManager>();
    auto* message = MakePopup<GenericPopup>("Message", object);
    auto* reconnect = MakePopup<GenericPopup>("Reconnect", object);
    auto* terms = MakePopup<ResultPromisePopup>("Terms", object);
    // The references are set before the first frame, because that is when the manager hides the
    // pop-ups it knows. The prompt is left out on purpose, to show that its getter then gives
    // null.
    manager->_messagePopup = Engine::Handle<GenericPopup>(message);
    manager->_reconnectPopup = Engine::Handle<GenericPopup>(reconnect);
    manager->_termsAndConditionsPopup = Engine::Handle<ResultPromisePopup>(terms);
    Rt().Step();
    EXPECT_EQ(GenericPopupManager::Instance(), manager);
    EXPECT_EQ(GenericPopupManager::Popup(), message);
    EXPECT_EQ(GenericPopupManager::ReconnectPopup(), reconnect);
    EXPECT_EQ(GenericPopupManager::TermsAndConditionsPopup(), terms);
    EXPECT_EQ(GenericPopupManager::PromptPopup(), nullptr);
    // None of these was opened or closed by the test, and all were created active, so being closed
    // now is the manager's doing.
    for (BasicPopup* p : {static_cast<BasicPopup*>(message), static_cast<BasicPopup*>(reconnect),
                          static_cast<BasicPopup*>(terms)})
        EXPECT_FALSE(p->IsOpen());

    // The newcomer logs and goes, and the first manager keeps its place. Its pop-ups stay
    // reachable through the static getters.
    Engine::GameObject::Create("Popups2")->AddComponent<GenericPopupManager>();
    Rt().Step();
    EXPECT_TRUE(log.Contains("Destroying GenericPopupManager"));
    EXPECT_EQ(GenericPopupManager::Instance(), manager);
}

TEST_F(PopupsTest, NoManagerOnTheDedicatedServer) {
    // These arguments make the application count as a dedicated server. They are set before the
    // manager is added, so it finds them when it starts.
    Engine::Application::SetCommandLineArgs({"--port", "7000"});
    Engine::GameObject::Create("Popups")->AddComponent<GenericPopupManager>();
    Rt().Step();
    EXPECT_TRUE(log.Contains("Destroying GenericPopupManager"));
    EXPECT_EQ(GenericPopupManager::Instance(), nullptr);
    // With no instance the static getter gives null instead of failing, so callers on a server
    // have to expect it.
    EXPECT_EQ(GenericPopupManager::Popup(), nullptr);
}

}  // namespace
