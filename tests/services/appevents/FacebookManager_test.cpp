// The social network's app events: the application id, the start and its activation event,
// blocking, the start-up hook, the duplicate rule and the events the registry's notifications
// become.
#include "services/appevents/FacebookManager.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "engine/platform/AppEventsClient.h"
#include "tests/services/appevents/AppEventsTestSupport.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Testing {
namespace {

using Engine::Testing::HasLine;
using Harlo::Quindle::Utils::ListenerUtils;

// The step runs the new component's start, so what comes back is a manager already past it. Tests
// about the time before the start call CreatePersistent themselves and leave the step out.
FacebookManager* MakeStartedManager(AppEventsWorld& world) {
    auto* manager = FacebookManager::CreatePersistent();
    world.rt.Step();
    return manager;
}

TEST(FacebookManagerTest, TheApplicationIdIsThePropertiesTokenUnlessEmpty) {
    struct Case {
        std::optional<std::string> token;  // none: the properties are not loaded
        std::string expected;
    };
    // Missing properties and an empty token both give release-app-id, while a token with text,
    // tok, wins over it.
    for (const Case& c : std::vector<Case>{{std::nullopt, "release-app-id"}, {"", "release-app-id"}, {"tok", "tok"}}) {
        AppEventsWorld world;
        // The properties have to be in place before Initialize runs further down, as the
        // application id is checked right after that call.
        if (c.token) {
            ClientCDNProperties properties;
            properties.facebook_project_token = *c.token;
            ClientStartupState::CdnProperties = properties;
        }
        auto* manager = MakeStartedManager(world);
        manager->Initialize();
        EXPECT_EQ(manager->Client()->AppId(), c.expected) << c.token.value_or("<none>");
    }
}

TEST(FacebookManagerTest, TheStartLogsTheActivationWithTrackingOffUnlessBlocked) {
    for (bool blocked : {false, true}) {
        AppEventsWorld world;
        ClientCDNProperties properties;
        properties.block_facebook_analytics = blocked;
        ClientStartupState::CdnProperties = properties;
        auto* manager = MakeStartedManager(world);
        manager->Initialize();
        EXPECT_FALSE(manager->Client()->IsInitialized());  // the library completes on its next tick
        // This step is the tick on which the library completes; without it the checks below would
        // find it not yet initialized.
        world.rt.Step();
        ASSERT_TRUE(manager->Client()->IsInitialized());
        EXPECT_FALSE(manager->Client()->AdvertiserTrackingEnabled());
        const int starting = world.LineIndex("Initializing Facebook");
        const int success = world.LineIndex("Facebook initialization success");
        // A start line that was never logged has to fail here. With its index known to be zero or
        // more, the larger index demanded next also proves that the success line exists.
        ASSERT_GE(starting, 0);
        EXPECT_GT(success, starting);
        // Blocking does not stop the library, which has initialized and logged its success by now
        // in both rounds. It only keeps the activation event out of the queue.
        if (blocked) {
            EXPECT_TRUE(QueuedEvents(*manager->Client()).empty());
        } else {
            // This is an ASSERT because the two checks after it read the first queue entry, which
            // must exist.
            ASSERT_EQ(QueuedEvents(*manager->Client()), std::vector<std::string>{"fb_mobile_activate_app"});
            EXPECT_EQ(manager->Client()->Queue()[0]["parameters"], nlohmann::json::object());
            EXPECT_EQ(manager->Client()->Queue()[0]["advertiser_tracking_enabled"], false);
        }

        // A call after the library is up leaves the running client alone and just reports that it
        // has been started.
        manager->Initialize();
        EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info, "Facebook manager already initialized"));
        EXPECT_EQ(world.LineIndex("Initializing Facebook"), starting);  // started once
    }
}

TEST(FacebookManagerTest, TheStartUpHookWaitsForTheInstanceAndADuplicateDestroysItself) {
    AppEventsWorld world;
    FacebookManager::InitializeWhenCreated();  // before any instance: it waits
    EXPECT_FALSE(FacebookManager::Initialized());
    auto* manager = FacebookManager::CreatePersistent();
    // Nothing has stepped yet, so the first object has not started. The second call must still
    // find it, or two calls in one frame would leave two managers.
    EXPECT_EQ(FacebookManager::CreatePersistent(), manager);  // not started yet: still the one made
    // The start of the instance settles the created promise, and the hook called earlier, which
    // was waiting for it, can go on.
    world.rt.Step();
    EXPECT_TRUE(FacebookManager::Initialized());
    EXPECT_FALSE(FacebookManager::InstanceCreatedPromise().IsPending());

    // Adding the component by hand goes past CreatePersistent and its look for an existing
    // instance, so the component itself has to notice that it is the second one.
    auto* second = Engine::GameObject::Create("Another");
    second->AddComponent<FacebookManager>();
    // The handle is taken while the object lives and gives null once it is destroyed. The raw
    // pointer would dangle and could not be asked.
    Engine::Handle<Engine::GameObject> secondHandle(second);
    // The frames give the duplicate time to start, find the first instance and have its object
    // destroyed.
    world.rt.StepFrames(2);
    EXPECT_TRUE(HasLine(*world.log, Engine::LogLevel::Info, "Destroying duplicate of FacebookManager"));
    EXPECT_FALSE(secondHandle.Get());
    EXPECT_EQ(FacebookManager::Instance(), manager);
    EXPECT_EQ(FacebookManager::CreatePersistent(), manager);
}

TEST(FacebookManagerTest, AnInitializeBeforeTheStartKeepsItsLibrary) {
    AppEventsWorld world;
    auto* manager = FacebookManager::CreatePersistent();
    // Initialize comes before the component's first frame here, so it has to create the client
    // itself. The start that follows must keep that client; a second one would lose or repeat the
    // activation event, and the queue below holds exactly one.
    manager->Initialize();
    world.rt.StepFrames(2);
    ASSERT_NE(manager->Client(), nullptr);
    EXPECT_TRUE(manager->Client()->IsInitialized());
    EXPECT_EQ(QueuedEvents(*manager->Client()), std::vector<std::string>{"fb_mobile_activate_app"});
}

TEST(FacebookManagerTest, NotificationsBecomeAppEventsWithNumbersAsNumbers) {
    AppEventsWorld world;
    // Initialize is not called in this test, so no activation event comes first and the tutorial
    // event is entry 0. Events are queued although the library has not been started.
    auto* manager = MakeStartedManager(world);
    ListenerUtils::ExecuteListener<Ruvo::Match::ILocalPlayAllMatchesCompletedListener>(
        [](Ruvo::Match::ILocalPlayAllMatchesCompletedListener& l) { l.OnLocalPlayAllMatchesCompleted(); });
    using Ticket = Ruvo::OutOfMatch::Screens::Tournaments::ITournamentTicketPurchasedListener;
    // The ticket's id, name and price of 250 are not passed on: the parameters of this event are
    // checked to be an empty object below.
    ListenerUtils::ExecuteListener<Ticket>([](Ticket& l) { l.OnTournamentTicketPurchased("t-1", "Cup", 250); });
    manager->LogEvent("fb_mobile_started_party_match", {{"Party Size", 3}});
    ASSERT_EQ(QueuedEvents(*manager->Client()),
              (std::vector<std::string>{"fb_mobile_tutorial_completion", "fb_mobile_purchased_tournament_ticket",
                                        "fb_mobile_started_party_match"}));
    EXPECT_EQ(manager->Client()->Queue()[0]["parameters"], nlohmann::json::object());
    EXPECT_EQ(manager->Client()->Queue()[1]["parameters"], nlohmann::json::object());
    const auto& size = manager->Client()->Queue()[2]["parameters"]["Party Size"];
    // The type needs its own check, because the JSON library compares numbers by value and would
    // take 3.0 as equal to 3.
    EXPECT_TRUE(size.is_number_integer());
    EXPECT_EQ(size, 3);
}

}  // namespace
}  // namespace Ruvo::Testing
