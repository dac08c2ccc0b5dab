// The name prompt: the naming rules, the default name, and what a confirmation sends and tells.
#include <gtest/gtest.h>

#include <regex>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Object.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "shell/bootstrap/IAccountNameChangeListener.h"
#include "tests/support/TestRuntime.h"

using Engine::Promise;

namespace {

// The rows also fix the order of the rules. A forbidden character is reported before a short
// length, and the empty text gets the alphanumeric message, not the length one. Some punctuation
// is accepted, but not on its own: "ab:c" passes and ":;@" does not. A text of more than 13 code
// points is cut to 12, and then neither message is given.
TEST(EnterNamePanelRules, TextsAreCheckedInCodePointsAgainstTheNamingRules) {
    struct Case {
        std::string text;
        std::string requirement;
        bool valid;
        // Holds the shortened text only when the input was too long. Such a row is not valid and
        // has no requirement, because the cut text is judged in a later check.
        std::optional<std::string> cutTo;
    };
    const std::string only = EnterNamePanel::OnlyAlphanumericText;
    const std::string length = EnterNamePanel::MinimumLengthText;
    const std::vector<Case> cases = {
        {"", only, false, {}},
        {"a b", only, false, {}},
        {"ab", length, false, {}},
        {"abc", "", true, {}},
        {"ab:c", "", true, {}},
        {":;@", only, false, {}},
        {"^?!$*()[]{}><", only, false, {}},
        {"x^?!$*()[]{}>", "", true, {}},
        {"ab_c", only, false, {}},
        {"ab\xF0\x9F\x98\x80", only, false, {}},                 // an emoji is no letter
        {"\xD0\x96\xD0\xB0\xD1\x80", "", true, {}},              // Cyrillic, 3 letters in 6 bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", length, false, {}},         // 2 CJK letters are too short
        {"\xD9\xA3\xD9\xA4\xD9\xA5", "", true, {}},              // Arabic-Indic digits
        {"abcdefghijklm", "", true, {}},                          // 13 stay
        {"abcdefghijklmnopqrst", "", false, "abcdefghijkl"},      // 20 keep 12
        {"abcdefghijklmn", "", false, "abcdefghijkl"},            // 14 keep 12
        // 14 two-byte letters keep 12 whole letters (24 bytes), never half of one.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "", false, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    // The text is appended to each expectation, since all rows share one test and a failure would
    // otherwise not tell which row it was.
    for (const Case& c : cases) {
        const auto check = EnterNamePanel::CheckName(c.text);
        EXPECT_EQ(check.requirement, c.requirement) << c.text;
        EXPECT_EQ(check.valid, c.valid) << c.text;
        EXPECT_EQ(check.cutTo, c.cutTo) << c.text;
    }
}

// Keeps each notification as a pair of old and new name in the order of arrival, so a test can
// check both the contents and the number of calls.
struct RecordingListener : IAccountNameChangeListener {
    std::vector<std::pair<std::string, std::string>> changes;
    void OnAccountNameChanged(const std::string& oldName, const std::string& newName) override {
        changes.emplace_back(oldName, newName);
    }
};

// Builds a panel by hand and replaces the operations it uses to reach the account and the backend
// with lambdas that work on the fixture's own members. A test therefore sets sessionName before
// acting, reads posted for what was sent, and settles reply to play the backend's answer.
class EnterNamePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Account and Backend are static and outlive the test, so they are copied before any
        // lambda is put in. TearDown puts the copies back, which also undoes operations replaced
        // inside a single test. Without that, later tests would call lambdas that hold a dead
        // fixture.
        savedAccount = EnterNamePanel::Account;
        savedBackend = EnterNamePanel::Backend;
        EnterNamePanel::Account.UpdateAccountName = [this](const std::string& name) { accountName = name; };
        EnterNamePanel::Backend.SessionName = [this] { return sessionName; };
        EnterNamePanel::Backend.SetSessionName = [this](const std::string& name) { sessionName = name; };
        EnterNamePanel::Backend.PostName = [this](const std::string& name) {
            posted.push_back(name);
            // A new pending promise for each post; the test keeps this end and decides when and
            // how the request finishes.
            reply = Promise<void>();
            return *reply;
        };
        Harlo::Quindle::Utils::ListenerUtils::Register(&listener);

        auto* root = Engine::GameObject::Create("EnterNamePanel");
        panel = root->AddComponent<EnterNamePanel>();
        auto* inputObject = Engine::GameObject::Create("Name");
        inputObject->SetParent(root);
        input = inputObject->AddComponent<Engine::UI::InputField>();
        auto* requirementObject = Engine::GameObject::Create("Requirement");
        requirementObject->SetParent(root);
        requirement = requirementObject->AddComponent<Engine::UI::Text>();
        auto* buttonObject = Engine::GameObject::Create("Ok");
        buttonObject->SetParent(root);
        button = buttonObject->AddComponent<Engine::UI::Button>();
        // The panel reaches its controls through these handles, so all three must be set before it
        // is opened.
        panel->_nameInput = Engine::Handle<Engine::UI::InputField>(input);
        panel->_requirementText = Engine::Handle<Engine::UI::Text>(requirement);
        panel->_okButton = Engine::Handle<Engine::UI::Button>(button);
        // The panel starts hidden, so a test that finds it shown knows that Open did it.
        root->SetActive(false);
        runtime.Step();
    }
    void TearDown() override {
        // The address of a fixture member was registered, so it is taken out before the fixture is
        // destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
        EnterNamePanel::Account = savedAccount;
        EnterNamePanel::Backend = savedBackend;
    }
    // Opens with `name`, lets a frame check it and confirms.
    Promise<void> OpenAndConfirm(const std::string& name) {
        auto closed = panel->Open(name);
        closed.OnSettled([](const Promise<void>&) {});
        runtime.Step();
        // Confirming only works on a text that a frame has already found valid, hence the step
        // before it.
        panel->OnOkClicked();
        return closed;
    }

    // Declared first and so destroyed last, after the members below it. The component pointers
    // further down are not owned by the fixture.
    Engine::Testing::TestRuntime runtime;
    EnterNamePanel::AccountOperations savedAccount;
    EnterNamePanel::BackendOperations savedBackend;
    std::string sessionName, accountName;
    std::vector<std::string> posted;
    std::optional<Promise<void>> reply;
    RecordingListener listener;
    EnterNamePanel* panel = nullptr;
    Engine::UI::InputField* input = nullptr;
    Engine::UI::Text* requirement = nullptr;
    Engine::UI::Button* button = nullptr;
};

TEST_F(EnterNamePanelTest, EveryFrameTheTextIsCheckedAndALongOneIsCutBeforeItCounts) {
    panel->Open("ab");
    EXPECT_TRUE(panel->IsShown());
    runtime.Step();
    EXPECT_EQ(requirement->GetText(), EnterNamePanel::MinimumLengthText);
    EXPECT_FALSE(panel->IsValidInput());
    input->SetText("abcdefghijklmnopqrst");
    // This frame finds 20 letters and writes the first 12 back into the field. The input counts as
    // valid only after the next frame has checked the shortened text.
    runtime.Step();
    EXPECT_EQ(input->GetText(), "abcdefghijkl");
    EXPECT_FALSE(panel->IsValidInput()) << "the frame of the cut does not count";
    runtime.Step();
    EXPECT_TRUE(panel->IsValidInput());
    EXPECT_EQ(requirement->GetText(), "");
    // An invalid text is not confirmed.
    input->SetText("a b");
    runtime.Step();
    // The frame before has marked the text invalid, so the click must neither send a request nor
    // close the panel.
    panel->OnOkClicked();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(panel->IsShown());
}

// The confirmed text is compared with the session's name. When they are equal the promise resolves
// during the click itself, and no listener is told, as nothing changed.
TEST_F(EnterNamePanelTest, TheSameNameClosesWithoutARequest) {
    sessionName = "Keeper";
    auto closed = OpenAndConfirm("Keeper");
    EXPECT_TRUE(closed.IsResolved());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(listener.changes.empty());
}

TEST_F(EnterNamePanelTest, ANewNameIsPostedThenRenamesSessionAndAccountAndTellsTheListeners) {
    sessionName = "";
    button->OnClick().Invoke();  // the click before any opening does nothing
    auto closed = panel->Open("Nova321");
    closed.OnSettled([](const Promise<void>&) {});
    runtime.Step();
    button->OnClick().Invoke();
    // Exactly one entry also proves that the click before the opening sent nothing.
    ASSERT_EQ(posted, (std::vector<std::string>{"Nova321"}));
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FALSE(input->IsInteractable());
    EXPECT_TRUE(closed.IsPending()) << "the panel waits for the backend";
    // The name must not change locally before the backend accepts it. Session, account and
    // listeners all follow from the resolved reply, never from the click.
    EXPECT_EQ(sessionName, "");
    reply->Resolve();
    EXPECT_TRUE(closed.IsResolved());
    EXPECT_EQ(sessionName, "Nova321");
    EXPECT_EQ(accountName, "Nova321");
    EXPECT_FALSE(panel->IsShown());
    // The pair holds the name from before the change, so the old name has to be read before the
    // session is overwritten; read afterwards, both halves would be "Nova321".
    EXPECT_EQ(listener.changes, (std::vector<std::pair<std::string, std::string>>{{"", "Nova321"}}));

    // A later opening starts afresh with usable controls.
    auto again = panel->Open("Other1");
    again.OnSettled([](const Promise<void>&) {});
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_TRUE(again.IsPending());
}

TEST_F(EnterNamePanelTest, ARefusedNameRejectsThePromiseAndLeavesThePanelShownAndLocked) {
    auto closed = OpenAndConfirm("Taken1");
    // The rejection passes through to the promise that Open returned. None of the steps that
    // follow an accepted name may run, so both names stay empty and the listener hears nothing.
    reply->Reject("bad name");
    ASSERT_TRUE(closed.IsRejected());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(sessionName, "");
    EXPECT_EQ(accountName, "");
    EXPECT_TRUE(listener.changes.empty());
}

// The games service name is offered only when the sign-in is not local and a user id is present.
// Its spaces become underscores, so "Ann Lee Ray" is offered as "Ann_Lee_Ray".
TEST_F(EnterNamePanelTest, TheDefaultIsTheGamesServiceNameOrAWordAndANumber) {
    EnterNamePanel::Account.IsLocalSignIn = [] { return false; };
    EnterNamePanel::Account.GamesServiceUserId = [] { return std::string("g-1"); };
    EnterNamePanel::Account.GamesServiceUserName = [] { return std::string("Ann Lee Ray"); };
    EXPECT_EQ(panel->GetDefaultNameToOffer(), "Ann_Lee_Ray");

    struct Case {
        bool local;
        std::string userId;
    };
    // Each case breaks just one of the two conditions. The service's user name is still set, so
    // falling back to a word and a number can only come from the broken condition.
    for (const Case& c : {Case{true, "g-1"}, Case{false, ""}}) {
        EnterNamePanel::Account.IsLocalSignIn = [c] { return c.local; };
        EnterNamePanel::Account.GamesServiceUserId = [c] { return c.userId; };
        // The lowest and the highest draws give 100 and 998.
        for (uint32_t raw : {0u, 898u}) {
            // Fixes the random source to one value, which makes the name repeatable: raw 0 ends it
            // in 100 and raw 898 in 998, so the number has three digits at both ends.
            Pemrik::Utils::GlobalRandom::SetRawSourceForTesting([raw] { return raw; });
            const std::string name = panel->GetDefaultNameToOffer();
            std::smatch m;
            ASSERT_TRUE(std::regex_match(name, m, std::regex("([A-Za-z]+)([0-9]{3})"))) << name;
            // The letters before the number must be one of the panel's own words; which one is
            // left open.
            EXPECT_NE(std::find(panel->randomNames.begin(), panel->randomNames.end(), m[1].str()),
                      panel->randomNames.end());
            EXPECT_EQ(m[2].str(), raw == 0 ? "100" : "998");
        }
        // Removes the replaced source, which is global and would otherwise stay in place for later
        // tests.
        Pemrik::Utils::GlobalRandom::SetRawSourceForTesting(nullptr);
    }
    EXPECT_EQ(panel->randomNames.size(), 21u);
}

// SubmitName is static and takes the same route as a confirmation: post, wait for the reply, then
// rename and notify.
TEST_F(EnterNamePanelTest, WithoutAPanelTheOfferedNameIsSubmittedTheSameWay) {
    auto submitted = EnterNamePanel::SubmitName("Wren500");
    submitted.OnSettled([](const Promise<void>&) {});
    ASSERT_EQ(posted, (std::vector<std::string>{"Wren500"}));
    reply->Resolve();
    EXPECT_TRUE(submitted.IsResolved());
    EXPECT_EQ(sessionName, "Wren500");
    EXPECT_EQ(listener.changes.size(), 1u);
    // The first submission has made "Wren500" the session's name, so the second finds nothing to
    // change and resolves without waiting for a reply.
    EXPECT_TRUE(EnterNamePanel::SubmitName("Wren500").IsResolved()) << "the same name sends nothing";
    EXPECT_EQ(posted.size(), 1u);
}

}  // namespace
