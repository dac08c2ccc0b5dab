// The client's social app events and install attribution against the dev backend: both
// persistent components made by the client's install, the social library started through the
// start-up hook, events flushed on their own timers into the backend's store, the attribution
// start answered.
#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "engine/platform/AppEventsClient.h"
#include "engine/platform/InstallAttributionClient.h"
#include "services/appevents/AppEventsInstall.h"
#include "services/appevents/AppsFlyerObjectScript.h"
#include "services/appevents/FacebookManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Testing {
namespace {

using Harlo::Quindle::Utils::ListenerUtils;

// Gives the test a running backend and a Development release that points at it, so both libraries
// send real requests and the test reads the results back from the backend's store.
class AppEventsDevBackendTest : public Harlo::Quindle::Testing::BackendFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the release below needs the address of the backend
        // it starts.
        BackendFixture::SetUp();
        auto settings = std::make_shared<BootstrapSettings>();
        ReleaseSettings release;
        release.ReleaseType = ReleaseType::Development;
        release.QuindleUrl = backend->HttpUrl();
        release.FacebookAppId = "dev-app";
        release.AppsFlyerAndroidAppId = "dev-key-secret";
        settings->_availableRelease = {release};
        settings->SetCurrentReleaseType(ReleaseType::Development);
        Bootstrap::Settings = settings;
        // The properties count as loaded but carry no token, so the social library falls back to
        // the release's id, dev-app, which the stored event shows later.
        ClientStartupState::CdnProperties = ClientCDNProperties{};
        // The sink listens before anything is installed, so the search for the key at the end of
        // the test also covers the lines of the start.
        Engine::Log::AddSink(log);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(log);
        Bootstrap::Settings.reset();
        ClientStartupState::Reset();
    }
    template <class Client>
    bool Delivered(const Client& client) {
        // Both conditions are needed: records leave the queue when a post begins, so an empty
        // queue alone could mean a request that is still on its way. The result is false if the
        // wait runs out.
        return PumpUntil([&] { return client.QueuedRecords() == 0 && !client.PostInFlight(); });
    }
    std::shared_ptr<Engine::CaptureLogSink> log = std::make_shared<Engine::CaptureLogSink>();
};

TEST_F(AppEventsDevBackendTest, EventsReachTheStoreAndTheAttributionStartIsAnswered) {
    Ruvo::AppEvents::InstallAppEvents();
    FacebookManager::InitializeWhenCreated();
    ASSERT_TRUE(PumpUntil([] {
        // The instance can still be null in the first rounds of pumping, so it is tested before
        // its client is asked.
        auto* manager = FacebookManager::Instance();
        return manager && manager->Client()->IsInitialized();
    }));
    ASSERT_TRUE(PumpUntil([&] {
        return Engine::Testing::HasLine(*log, Engine::LogLevel::Info, "Appsflyer conversion data received successfully");
    })) << backend->Output();

    // One notification is raised for each library: the completed matches end up with the social
    // events, the claimed reward with the attribution events.
    ListenerUtils::ExecuteListener<Ruvo::Match::ILocalPlayAllMatchesCompletedListener>(
        [](Ruvo::Match::ILocalPlayAllMatchesCompletedListener& l) { l.OnLocalPlayAllMatchesCompleted(); });
    using Claimed = Ruvo::Ads::IronSourceManager::IRewardedVideoRewardClaimedListener;
    ListenerUtils::ExecuteListener<Claimed>([](Claimed& l) { l.OnRewardedVideoRewardClaimed("Gems", 5, 0); });
    // Nothing flushes them by hand: the libraries' own timers send them.
    ASSERT_TRUE(Delivered(*FacebookManager::Instance()->Client()));
    ASSERT_TRUE(Delivered(*AppsFlyerObjectScript::Instance()->Client()));

    auto events = backend->Get("/__test/appevents");
    // The two are the activation and the tutorial event. The claimed reward must not show up here,
    // just as the completed matches must not show up among the attribution events.
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["event"], "fb_mobile_activate_app");
    EXPECT_EQ(events[0]["app_id"], "dev-app");
    EXPECT_EQ(events[0]["advertiser_tracking_enabled"], false);
    EXPECT_EQ(events[1]["event"], "fb_mobile_tutorial_completion");

    auto installs = backend->Get("/__test/attribution/installs");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0]["is_debug"], true);  // a Development release
    EXPECT_EQ(installs[0]["first_launch"], true);
    auto attributed = backend->Get("/__test/attribution/events");
    ASSERT_EQ(attributed.size(), 1u);
    EXPECT_EQ(attributed[0]["event"], "af_rewarded_video_watched");
    // The amounts 5 and 0 arrive as text, unlike the social events, which keep numbers as numbers.
    // An amount of zero is still sent.
    EXPECT_EQ(attributed[0]["values"], (nlohmann::json{{"type", "Gems"}, {"gems", "5"}, {"ruvo_coins", "0"}}));

    // The attribution key was given to the client through the release settings, and no captured
    // line may contain it. The offending line is printed on failure.
    for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find("dev-key-secret"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace Ruvo::Testing
