/*
 * Drives the Google Play and Game Center sign-in flows and checks the status each one leaves in
 * the player prefs. The Google tests send their request through an HTTP client to a local server
 * with a fixed reply, so the client must be pumped until the promise settles. The Game Center test
 * answers a popup by calling its button callbacks directly. Both managers keep class-wide state,
 * so the looped cases clear the prefs and call ResetForNewRuntime before they ask.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/AccountManager.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "services/signin/AppleGameCenterManager.h"
#include "services/signin/GooglePlayGameServicesManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Account::AccountManager;
using Ruvo::Account::UserSignInStatus;
using Ruvo::Google::GooglePlayGameServicesManager;
using Ruvo::Infrastructure::AppleGameCenter::AppleGameCenterManager;

namespace {

// The log sink is added after the base set-up and removed before the base teardown, so it is
// registered only while the base fixture is in place.
class SignInTest : public FoundationTesting::PrefsFolderTest {
protected:
    void SetUp() override {
        PrefsFolderTest::SetUp();
        Engine::Log::AddSink(sink);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(sink);
        PrefsFolderTest::TearDown();
    }
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

// Pairs a server that gives one fixed reply with the client that calls it. The server is declared
// first because the client's library needs its address, and because members are destroyed in
// reverse, so the client goes before the server.
struct GameServices {
    // The reply is captured by value, since the handler outlives this parameter. The HTTP status
    // is 200 for any request; a refusal is expressed in the body, as in {"status":400}.
    explicit GameServices(std::string reply)
        : server([reply](const Engine::Testing::TestHttpRequest&) {
              return Engine::Testing::TestHttpResponse::Text(200, "OK", reply);
          }),
          http(Engine::Testing::LocalSettings()) {}
    // Makes a new object and component on each call. The library gets a raw pointer to http, so
    // this struct must outlive the manager's use of it.
    GooglePlayGameServicesManager* Manager() {
        auto* m = Engine::GameObject::Create("GooglePlayGameServicesManager")->AddComponent<GooglePlayGameServicesManager>();
        m->SetLibrary(std::make_shared<Engine::Platform::GameServicesSignIn>(&http, server.Url("/"), "device-1"));
        return m;
    }
    Engine::Testing::TestHttpServer server;
    Engine::HttpClient http;
};

}  // namespace

TEST_F(SignInTest, AFirstStartSignsInAndStoresNativeACancelStoresLocal) {
    struct Case {
        std::string reply;
        const char* stored;
        std::string userId;
    };
    const std::vector<Case> cases = {{R"({"id":"acc-9","name":"Ann Lee","auth":"secret-key"})", "native", "acc-9"},
                                     {R"({"status":400})", "local", ""}};
    for (const auto& c : cases) {
        // Without stored prefs the status reads FirstSignIn, which the assertion below needs; the
        // previous case has left "native" behind.
        Engine::PlayerPrefs::DeleteAll();
        GooglePlayGameServicesManager::ResetForNewRuntime();
        GameServices services(c.reply);
        auto* manager = services.Manager();
        rt.Step();
        ASSERT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::FirstSignIn);
        Engine::Promise<void> done;
        manager->OpenSignInDialogIfNeeded(done, false);
        // The wait ends on resolve and on reject alike, so the outcome is judged by the stored
        // method and the user id.
        ASSERT_TRUE(Engine::Testing::PumpUntil(services.http, [&] { return !done.IsPending(); }));
        EXPECT_EQ(Engine::PlayerPrefs::GetString("SignInMethod", ""), c.stored);
        EXPECT_EQ(GooglePlayGameServicesManager::UserId(), c.userId);
        if (!c.userId.empty()) {
            EXPECT_EQ(GooglePlayGameServicesManager::UserName(), "Ann Lee");
            EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "User id acc-9 logged in successfully"));
        }
        // The reply's auth value must not reach the log. The sink is shared by both cases, so the
        // second pass scans the first case's lines again.
        for (const auto& line : sink->Lines()) EXPECT_EQ(line.text.find("secret-key"), std::string::npos);
        // The manager has to go before this iteration ends, because services, whose client it
        // points to, is destroyed there.
        Engine::Destroy(&manager->GetGameObject());
        rt.Step();
    }
}

TEST_F(SignInTest, ALocalStatusSkipsTheSignInUnlessForced) {
    GameServices services(R"({"id":"acc-1","name":"A"})");
    auto* manager = services.Manager();
    rt.Step();
    AccountManager::SetSignInStatus(UserSignInStatus::Local);
    Engine::Promise<void> skipped;
    manager->OpenSignInDialogIfNeeded(skipped, false);
    // The promise is resolved without any pumping, so a skipped sign-in completes inside the call.
    EXPECT_TRUE(skipped.IsResolved());
    EXPECT_TRUE(services.server.Requests().empty());
    Engine::Promise<void> forced;
    manager->OpenSignInDialogIfNeeded(forced, true);
    ASSERT_TRUE(Engine::Testing::PumpUntil(services.http, [&] { return !forced.IsPending(); }));
    EXPECT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::Native);
    // Signing out stores Local and not FirstSignIn, so the next unforced start would skip the
    // dialog.
    manager->SignoutGooglePlay();
    EXPECT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::Local);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Signing out of GooglePlayGames"));
}

TEST_F(SignInTest, GameCenterAsksOnTheFirstStartAndTimesOutAfterSixtySeconds) {
    auto* popupObject = Engine::GameObject::Create("Popup2");
    auto* popup = popupObject->AddComponent<Ruvo::Lobby::Generic2ButtonPopup>();
    auto* managerObject = Engine::GameObject::Create("Popups");
    auto* popups = managerObject->AddComponent<Ruvo::UI::GenericPopupManager>();
    popups->_2Buttonpopup = popup;
    rt.Step();
    ASSERT_EQ(Ruvo::Lobby::Generic2ButtonPopup::Shared(), popup);

    struct Case {
        // A pointer to the button callback, so one loop can press either button: button 2 declines
        // and stores Local, button 1 accepts and stores Native.
        void (Ruvo::Lobby::Generic2ButtonPopup::*answer)();
        UserSignInStatus stored;
    };
    const std::vector<Case> cases = {{&Ruvo::Lobby::Generic2ButtonPopup::CloseButton2Callback, UserSignInStatus::Local},
                                     {&Ruvo::Lobby::Generic2ButtonPopup::CloseButton1Callback, UserSignInStatus::Native}};
    for (const auto& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        AppleGameCenterManager::ResetForNewRuntime();
        auto flow = AppleGameCenterManager::AutoAuthenticateOrRequestSignInIfNeeded();
        ASSERT_TRUE(popup->IsOpen());
        (popup->*c.answer)();
        EXPECT_TRUE(flow.IsResolved());
        EXPECT_EQ(AccountManager::GetSignInStatus(), c.stored);
    }
    // Native again: no question, already authenticated this run.
    AccountManager::SetSignInStatus(UserSignInStatus::Native);
    EXPECT_TRUE(AppleGameCenterManager::AutoAuthenticateOrRequestSignInIfNeeded().IsResolved());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "AppleGameCenterManager: Already authenticated from previous startup"));

    // Clearing the prefs alone brings the question back, even though this run is already
    // authenticated.
    Engine::PlayerPrefs::DeleteAll();
    auto late = AppleGameCenterManager::AutoAuthenticateOrRequestSignInIfNeeded();
    late.OnSettled([](const Engine::Promise<void>&) {});
    // 610 frames of 0.1 seconds make 61 seconds, just past the limit of sixty.
    rt.StepFrames(610, 0.1);
    ASSERT_TRUE(late.IsRejected());
    // An answer after the timeout must change nothing: accepting now still leaves the status at
    // FirstSignIn.
    popup->CloseButton1Callback();
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Timed out waiting for Apple Game Center flow to complete from IOS"));
    EXPECT_EQ(AccountManager::GetSignInStatus(), UserSignInStatus::FirstSignIn);
}
