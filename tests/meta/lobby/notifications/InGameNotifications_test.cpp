/*
 * Checks which banner a notification shows, how long it stays, and which friend and party events
 * raise one. Calls go through the static Notify of the one InGameNotificationManager, which picks
 * a view by notification type: the friend view is reused and restarted, while a generic notice
 * gets a new view from a template. The events are handled directly, without a lobby connection,
 * and end up on the same views. A manager is ready for use once a frame has been stepped after it
 * was made, so the tests call MakeManager and then Step before they notify.
 */
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::UI::FriendNotifications;
using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;

namespace {

// A banner: a view with its texts, fade group and the kit's glide-and-fade animation.
NotificationView* MakeView(Engine::GameObject& object) {
    // Views and fields are wired by hand, as the scene would have them. The animation fades the
    // same canvas group the view holds, and its 2 s are what the generic banner test counts on.
    auto* view = object.AddComponent<NotificationView>();
    view->_titleText = Engine::GameObject::Create("Title", &object)->AddComponent<Engine::UI::Text>();
    view->_friendNameText = Engine::GameObject::Create("Name", &object)->AddComponent<Engine::UI::Text>();
    view->_canvasGroup = object.AddComponent<Engine::UI::CanvasGroup>();
    auto* animation = object.AddComponent<Ruvo::UI::NotificationAnimation>();
    animation->_canvasGroupToFade = view->_canvasGroup;
    animation->_duration = 2.0f;
    view->_notificationAnimation = animation;
    return view;
}

class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        // The backend state is static, so it is reset before each test; otherwise friends
        // registered by one test would still be known in the next.
        Harlo::Quindle::Quindle::ResetForNewRuntime();
        Engine::Log::AddSink(sink);
        // Generic banners are created by this name, which MakeManager puts into
        // _genericViewTemplate.
        Engine::SceneManager::RegisterTemplate("GenericBanner", [](Engine::GameObject& o) { MakeView(o); });
    }
    ~NotificationsTest() override {
        Engine::Log::RemoveSink(sink);
        // The process role is static too. Without this, a test that runs after the dedicated
        // server one would lose its manager.
        ProcessRole::SetDedicatedServer(false);
    }
    // Builds a manager with a generic and a friend view and points the fixture's two view pointers
    // at them, so a second call makes them refer to the newer manager's views.
    InGameNotificationManager* MakeManager(bool withPartyView = true) {
        auto* object = Engine::GameObject::Create("NotificationManagerCanvas");
        auto* m = object->AddComponent<InGameNotificationManager>();
        generic = MakeView(*Engine::GameObject::Create("Generic", object));
        friendView = MakeView(*Engine::GameObject::Create("Friend", object));
        m->_notificationViewsByType = {{NotificationType::GenericNotification, generic},
                                       {NotificationType::FriendNotification, friendView}};
        // The party entry gets a null view on purpose. It comes third, at index 2, the position
        // named in the logged error.
        if (withPartyView) m->_notificationViewsByType.push_back({NotificationType::PartyNotification, nullptr});
        m->_genericViewTemplate = "GenericBanner";
        return m;
    }
    // Gives the empty string for a hidden view. A visible one gives at least "|", so a banner with
    // empty texts is still told apart from no banner.
    std::string Shown(NotificationView* v) const {
        if (!v->GetGameObject().ActiveSelf()) return "";
        return v->_titleText->GetText() + "|" + v->_friendNameText->GetText();
    }
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
    NotificationView* generic = nullptr;
    NotificationView* friendView = nullptr;
};

}  // namespace

TEST_F(NotificationsTest, OneManagerPerClientAMissingViewIsLoggedAndNotifyBeforeStartShowsNothing) {
    // No manager exists yet, so the text can only go to the log, as a warning.
    InGameNotificationManager::Notify(NotificationType::FriendNotification, "Early", "x");
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "not shown: Early"));
    auto* m = MakeManager();
    // The first frame runs the manager's start, which registers the instance, reports the null
    // view and hides the others.
    rt.Step();
    EXPECT_EQ(InGameNotificationManager::Instance(), m);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "NotificationView at position2 is null. please populate"));
    EXPECT_FALSE(friendView->GetGameObject().ActiveSelf());
    // The party entry exists but holds no view, so the call logs an error and has to return
    // without crashing.
    InGameNotificationManager::Notify(NotificationType::PartyNotification, "Ready", "Bo");
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "No view for NotificationType PartyNotification"));
    // A second manager must give way: the instance stays the first one, and the log names the
    // object that goes.
    MakeManager();
    rt.Step();
    EXPECT_EQ(InGameNotificationManager::Instance(), m);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Destroying NotificationManagerCanvas"));
}

TEST_F(NotificationsTest, OnTheDedicatedServerTheManagerGoes) {
    // Set before the manager is made, since the role is looked at when the manager starts.
    ProcessRole::SetDedicatedServer(true);
    MakeManager();
    rt.Step();
    EXPECT_EQ(InGameNotificationManager::Instance(), nullptr);
}

// The friend view is one object used again, so a new notice has to restart its timer; if it did
// not, the end of the first would hide the second after 2 s.
TEST_F(NotificationsTest, ASecondFriendBannerReplacesTheFirstAndFadesAFullFiveSeconds) {
    MakeManager();
    rt.Step();
    InGameNotificationManager::Notify(NotificationType::FriendNotification, "Friend online", "Ann");
    rt.StepFrames(30, 0.1);  // 3 s
    InGameNotificationManager::Notify(NotificationType::FriendNotification, "Invite accepted by", "Bo");
    EXPECT_EQ(Shown(friendView), "Invite accepted by|Bo");
    // At 3 s the first banner had partly faded, so an alpha of 1 right after the call shows that
    // the fade began anew.
    EXPECT_FLOAT_EQ(friendView->_canvasGroup->Alpha(), 1.0f);
    rt.StepFrames(30, 0.1);  // the first one's end passed: the second still shows
    EXPECT_EQ(Shown(friendView), "Invite accepted by|Bo");
    // 3 of 5 s have gone, so 1 - 3 / 5 = 0.4 is left. One frame moves the alpha by 0.1 / 5 = 0.02,
    // well within the tolerance.
    EXPECT_NEAR(friendView->_canvasGroup->Alpha(), 0.4f, 0.05f);
    // Another 2.5 s bring the second banner to 5.5 s, past its end.
    rt.StepFrames(25, 0.1);
    EXPECT_EQ(Shown(friendView), "");
    EXPECT_FALSE(friendView->IsTimerRunning());
}

TEST_F(NotificationsTest, ANewGenericBannerPushesTheOlderOneOutQuickly) {
    auto* m = MakeManager();
    rt.Step();
    InGameNotificationManager::Notify(NotificationType::GenericNotification, "", InGameNotificationManager::NOT_ENOUGH_GEMS_MESSAGE);
    auto* first = m->LastNotificationView();
    ASSERT_NE(first, nullptr);
    // The view shown is a new one made from the template, not the one that sits in the manager's
    // list.
    ASSERT_NE(first, generic);
    // Banners remove themselves, so a handle is kept: it turns false when its object is gone,
    // where the raw pointer would dangle.
    Engine::Handle<NotificationView> firstHandle(first);
    EXPECT_EQ(Shown(first), "|Not Enough Gems");
    InGameNotificationManager::Notify(NotificationType::GenericNotification, "", "Nudge!");
    Engine::Handle<NotificationView> second(m->LastNotificationView());
    // 0.5 s is more than 15 % of 2 s, which is 0.3 s, so the older banner is gone while the newer
    // one still has most of its glide ahead.
    rt.StepFrames(5, 0.1);  // past 15 % of the 2 s glide
    EXPECT_FALSE(firstHandle);
    ASSERT_TRUE(second);
    EXPECT_EQ(Shown(second.Get()), "|Nudge!");
    // Brings the second banner to 3 s in total, beyond its 2 s.
    rt.StepFrames(25, 0.1);
    EXPECT_FALSE(second);  // its own glide ended: it removed itself
    EXPECT_FALSE(generic->GetGameObject().ActiveSelf());  // the template is never shown
}

TEST_F(NotificationsTest, FriendAndPartyNewsShowTheirTitlesAndOnlyComingOnlineCounts) {
    MakeManager();
    rt.Step();
    // The status event carries just the id "f1", so the name Ann has to come from this entry.
    QuindleFriends::RegisterOrUpdateFriend({std::string("f1"), std::string("Ann")}, FriendStatus::Idle,
                                           FriendshipType::Accepted);
    struct Case {
        std::function<void()> raise;
        std::string shown;
    };
    // Makes a raiser for one status. The inner lambda copies s, because it runs long after this
    // call has returned.
    auto status = [](FriendStatus s) {
        return [s] {
            FriendStatusChangedEvent e(s, "f1");
            e.Handle();
        };
    };
    // The order matters, since the cases share one friend: f1 goes from Idle to InMatch and then
    // Offline without a banner, and coming back as Away is what shows "Friend online". Cy is not
    // registered, so that name is taken from the event. The party news appears on the friend view
    // as well.
    const std::vector<Case> cases = {
        {status(FriendStatus::InMatch), ""},
        {status(FriendStatus::Offline), ""},
        {status(FriendStatus::Away), "Friend online|Ann"},
        {[] {
             FriendInviteReceivedEvent e;
             e.account = {std::string("f2"), std::string("Cy")};
             e.Handle();
         },
         "New friend Invite|Cy"},
        {[] {
             PartyInviteReceivedLobbyEvent e;
             e.invite_id = "i";
             e.inviter_data = {std::string("f1"), std::string("Ann"), std::nullopt};
             e.Handle();
         },
         "New party Invite|Ann"},
        {[] {
             PartyInviteDeclinedLobbyEvent e;
             e.member = {std::string("f1"), std::string("Ann"), std::nullopt};
             e.Handle();
         },
         "Invite declined|Ann"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Clears the banner of the case before, so that an empty result means this event showed
        // nothing.
        friendView->HideImmediately();
        cases[i].raise();
        EXPECT_EQ(Shown(friendView), cases[i].shown) << "case " << i;
    }
}
