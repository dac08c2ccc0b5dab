// The install attribution: the library's start from the release settings alone, its debug mode
// by release type, the callbacks' log lines, blocking, and the rewarded-video event with its
// numbers as text.
#include "services/appevents/AppsFlyerObjectScript.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "tests/services/appevents/AppEventsTestSupport.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Testing {
namespace {

using Engine::Testing::HasLine;
using Harlo::Quindle::Utils::ListenerUtils;
using Claimed = Ruvo::Ads::IronSourceManager::IRewardedVideoRewardClaimedListener;

// Creating the script does not start the library: the client is null until the first frame has
// run, and only then are its debug flag and started state there to be read.
TEST(AppsFlyerObjectScriptTest, TheFirstUpdateStartsTheLibraryInDebugModeOutsideProduction) {
    const std::pair<ReleaseType, bool> cases[] = {
        {ReleaseType::Production, false}, {ReleaseType::Staging, true}, {ReleaseType::Development, true}};
    for (const auto& [type, debug] : cases) {
        // A new world for each pass, because the release settings hold a single release type and
        // are dropped when the world goes.
        AppEventsWorld world(type);
        auto* script = AppsFlyerObjectScript::CreatePersistent();
        EXPECT_EQ(script->Client(), nullptr);
        world.rt.Step();
        ASSERT_NE(script->Client(), nullptr);
        EXPECT_EQ(script->Client()->IsDebug(), debug) << ReleaseTypeName(type);
        EXPECT_TRUE(script->Client()->IsStarted());
        EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info, "Initializing appsflyer"));
        // No attribution server in these settings: the start fails, which is only logged.
        EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Error, "Appsflyer onConversionDataFail: no attribution server"));
        // The key from the release settings must not turn up in any log line, whatever its level.
        for (const auto& line : world.log->Lines()) EXPECT_EQ(line.text.find("dev-key"), std::string::npos) << line.text;
    }
}

TEST(AppsFlyerObjectScriptTest, ADuplicateDestroysItselfAndCallbacksOnlyLog) {
    AppEventsWorld world;
    auto* script = AppsFlyerObjectScript::CreatePersistent();
    world.rt.Step();
    auto* other = Engine::GameObject::Create("Another");
    other->AddComponent<AppsFlyerObjectScript>();
    // Taken before the frames run, because the plain pointer must not be used once the object is
    // destroyed, while the handle then gives null.
    Engine::Handle<Engine::GameObject> otherHandle(other);
    // Gives the second component time to find the first one and its destruction time to take
    // effect.
    world.rt.StepFrames(2);
    EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info, "Destroying duplicate of AppsFlyerObjectScript"));
    // The whole game object goes, not just the component, and the first script stays the instance.
    EXPECT_FALSE(otherHandle.Get());
    EXPECT_EQ(AppsFlyerObjectScript::Instance(), script);

    // The callbacks are called directly, as the library would call them. The conversion data must
    // appear in the debug line exactly as received, and the failure is logged as an error with its
    // reason.
    script->OnConversionDataSuccess(R"({"af_status":"Organic"})");
    script->OnAppOpenAttribution("{}");
    script->OnAppOpenAttributionFailure("gone");
    EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info, "Appsflyer conversion data received successfully"));
    EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Error, "Appsflyer onAppOpenAttributionFailure: gone"));
    EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info,
                        R"(Attribution debug: didReceiveConversionData: {"af_status":"Organic"})"));
}

TEST(AppsFlyerObjectScriptTest, AClaimedRewardIsSentWithTextValuesAndLoggedEvenWhenBlocked) {
    // The log line is expected in both passes; blocking only keeps the event out of the client's
    // queue.
    for (bool blocked : {false, true}) {
        AppEventsWorld world;
        ClientCDNProperties properties;
        properties.block_appsflyer_analytics = blocked;
        ClientStartupState::CdnProperties = properties;
        auto* script = AppsFlyerObjectScript::CreatePersistent();
        world.rt.Step();
        ListenerUtils::ExecuteListener<Claimed>([](Claimed& l) { l.OnRewardedVideoRewardClaimed("Gems", 3, 0); });
        EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info,
                            "Sending Appsflyer event af_rewarded_video_watched, type: Gems, gems: 3, ruvo coins: 0"));
        if (blocked) {
            EXPECT_TRUE(QueuedEvents(*script->Client()).empty());
            continue;
        }
        ASSERT_EQ(QueuedEvents(*script->Client()), std::vector<std::string>{"af_rewarded_video_watched"});
        // The comparison tells text from numbers, so a gems value of 3 instead of "3" would fail.
        EXPECT_EQ(script->Client()->Queue()[0]["values"],
                  (nlohmann::json{{"type", "Gems"}, {"gems", "3"}, {"ruvo_coins", "0"}}));
        using Ticket = Ruvo::OutOfMatch::Screens::Tournaments::ITournamentTicketPurchasedListener;
        ListenerUtils::ExecuteListener<Ticket>([](Ticket& l) { l.OnTournamentTicketPurchased("t-1", "Cup", 250); });
        // Nothing is sent in this world, so the first event is still queued and the purchase is
        // added behind it.
        ASSERT_EQ(QueuedEvents(*script->Client()),
                  (std::vector<std::string>{"af_rewarded_video_watched", "af_purchased_tournament_ticket"}));
        // The purchase goes out with an empty object: the id, name and cost given to the listener
        // are not passed on.
        EXPECT_EQ(script->Client()->Queue()[1]["values"], nlohmann::json::object());
    }
}

}  // namespace
}  // namespace Ruvo::Testing
