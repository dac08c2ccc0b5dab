// The lobby home with the social screens as the client installs them, against the dev backend:
// its login messages overlay at the bundle's first activation, the own portrait on the side
// bar, and the friends, settings, account and reveal screens it opens, each its real screen.
#include <gtest/gtest.h>

#include "meta/lobby/LobbySocialInstall.h"
#include "meta/lobby/account/AccountInfoScreenManager.h"
#include "meta/lobby/friends/FriendsScreenManager.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"
#include "meta/lobby/reveal/RuvanRevealManager.h"
#include "meta/lobby/settings/SettingsPanel.h"
#include "meta/mailbox/MailboxManager.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "tests/meta/lobbymenu/LobbyMenuFixture.h"

namespace Ruvo::Lobby::Testing {
namespace {

using Helpers::RuvoScenesManager;
using OutOfMatch::AccountPortraits::AccountPortraitsManager;
using OutOfMatch::Screens::Mailbox::MailboxManager;

class LobbySocialJoinTest : public LobbyMenuFixture {
protected:
    void SetUp() override {
        LobbyMenuFixture::SetUp();
        if (HasFatalFailure()) return;
        // The real screens and hooks in place of the fixture's bare screens and recorders.
        InstallLobbySocial();
        InstallLobbyMenu();
    }
    void TearDown() override {
        RuvanRevealManager::ResetStaticState();
        ScreenManagers::FriendsScreenManager::ResetStaticState();
        LobbyMenuFixture::TearDown();
    }
    template <class T>
    T Await(Engine::Promise<T> p) {
        EXPECT_TRUE(Until([&] { return !p.IsPending(); }));
        EXPECT_TRUE(p.IsResolved()) << (p.IsRejected() ? Engine::ErrorMessage(p.GetError()) : "");
        if constexpr (!std::is_void_v<T>) return p.IsResolved() ? p.Value() : T{};
    }
    void Open(const std::function<void()>& press, const std::string& scene) {
        press();
        ASSERT_TRUE(Until([&] { return RuvoScenesManager::CurrentOpenedSceneName() == scene && RuvoScenesManager::LoadsInFlight() == 0; }))
            << scene;
        Frame();
    }
    static Engine::GameObject* Find(Engine::GameObject& parent, const std::string& name) {
        for (Engine::GameObject* child : parent.Children())
            if (child->Name() == name) return child;
        return nullptr;
    }
};

TEST_F(LobbySocialJoinTest, TheLobbyShowsItsLoginMessageAndOwnPortraitAndOpensTheRealSocialScreens) {
    Await(AccountPortraitsManager::LoadAvailablePortraitData());
    ASSERT_TRUE(Await(AccountPortraitsManager::SetAccountPortrait("portrait_crown")));
    auto mail = std::make_shared<OutOfMatch::Screens::Mailbox::FeedMail>();
    mail->_id = "welcome";
    mail->metadata.header = "Welcome";
    mail->metadata.message_type = MailboxManager::GENERIC_MESSAGE;
    MailboxManager::Cache().UpdatePage(0, {mail});
    MailboxManager::RegisterMessageForLobbyPopup("welcome");

    // The bundle's first activation, before the screen's first update, shows the pending message.
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Frame();
    LoginMessagesManager* overlay = Menu()->loginMessagesManager.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetGameObject().ActiveSelf());
    ASSERT_NE(overlay->Current(), nullptr);
    EXPECT_EQ(OutOfMatch::Screens::Mailbox::MailId(*overlay->Current()), "welcome");
    const int unseen = AccountPortraitsNotificationsManager::CountUnseenPortraitIds();
    EXPECT_EQ(Shown("PortraitBadge"), unseen > 0);

    // The side bar shows the account's own portrait with the unseen count on it.
    Menu()->OpenSideBarCallback();
    auto* portrait = Part<MenuSideBar>("SideBar")->_myPortrait.Get();
    ASSERT_NE(portrait, nullptr);
    ASSERT_TRUE(Until([&] { return portrait->PortraitId() == "portrait_crown"; }));
    EXPECT_EQ(portrait->_badgeUi->GetGameObject().ActiveSelf(), unseen > 0);

    // Each screen the lobby opens is its own, not a stand-in; each leads back to "Menu".
    ASSERT_NO_FATAL_FAILURE(Open([] { Menu()->FriendsClickedCallback(); }, "FriendsScreen"));
    EXPECT_NE(dynamic_cast<ScreenManagers::FriendsScreenManager*>(RuvoScenesManager::LoadedScreen("FriendsScreen")), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open([] { Menu()->OpenSettingsPanelCallback(); }, "Settings"));
    auto* settings = dynamic_cast<SettingsPanel*>(RuvoScenesManager::LoadedScreen("Settings"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open([settings] { settings->BackToMenuCallback(); }, "Menu"));

    // The account screen lists the match types' wins and renames through its own name panel.
    ASSERT_NO_FATAL_FAILURE(Open([] { Menu()->OpenAccountInfoScreenCallback(); }, "AccountInfoScreen"));
    auto* account = dynamic_cast<ScreenManagers::AccountInfoScreenManager*>(RuvoScenesManager::LoadedScreen("AccountInfoScreen"));
    ASSERT_NE(account, nullptr);
    EXPECT_FALSE(account->_matchTypeWinsDisplaysContainer->Children().empty());
    EXPECT_EQ(account->SelectablePortraits().size(), AccountPortraitsManager::GetAllAvailablePortraitIds().size());
    account->ChangePlayerNameClicked();
    auto* panel = account->_enterNamePanel->GetComponent<EnterNamePanel>();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->_nameInput->GetText(), "Tester");
    EXPECT_EQ(account->_myPortraitEnterNamePanel->PortraitId(), "portrait_crown");
    account->HomeClicked();
    ASSERT_TRUE(Until([] { return RuvoScenesManager::CurrentOpenedSceneName() == "Menu"; }));

    // The reveal ends with its continue button.
    auto revealed = RuvanRevealManager::Load("zuko");
    ASSERT_TRUE(Until([] { return RuvoScenesManager::CurrentOpenedSceneName() == RuvanRevealManager::SCENE_NAME; }));
    Frame();
    auto* reveal = RuvoScenesManager::LoadedScreen(RuvanRevealManager::SCENE_NAME);
    ASSERT_NE(dynamic_cast<RuvanRevealManager*>(reveal), nullptr);
    Engine::GameObject* ui = Find(reveal->GetGameObject(), "Ui");
    ASSERT_NE(ui, nullptr);
    Find(*ui, "Continue")->GetComponent<Engine::UI::Button>()->OnClick().Invoke();
    EXPECT_TRUE(revealed.IsResolved());
}

}  // namespace
}  // namespace Ruvo::Lobby::Testing
