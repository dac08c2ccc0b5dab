// The client's analytics events: session numbering, focus changes, what blocking does, the
// lobby entrance source, and the events raised through the listener registry (among them the
// tournaments' and the mailbox's).
#include "services/analytics/ClientAnalyticsHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/AnalyticsStack.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Harlo::Analytics;
using Ruvo::Infrastructure::Analytics::ClientAnalyticsHandler;
using Harlo::Quindle::Utils::ListenerUtils;

// What reached the stack: each event with its attributes, and the flushes.
class Recorder final : public IAnalyticsManager {
public:
    // The map sorts attributes by key for lookup and so loses the sequence they were added in,
    // which is why order keeps the keys a second time, as the event gave them.
    struct Sent {
        std::string name;
        std::map<std::string, AnalyticsValue::Storage> attributes;
        std::vector<std::string> order;
    };
    void Initialize() override {}
    void Identify(const std::string&) override {}
    void Set(const std::string&, const AnalyticsValue&) override {}
    void TrackEvent(const std::string& e) override { sent.push_back({e, {}, {}}); }
    // A null attribute map is recorded as an event with no attributes. Otherwise the values are
    // copied out entry by entry, so the record stays readable after the caller's map is gone.
    void TrackEvent(const std::string& e, AttributeMap* attributes) override {
        Sent s{e, {}, {}};
        if (attributes)
            for (const auto& entry : attributes->Entries()) {
                s.attributes[entry.first] = entry.second.value;
                s.order.push_back(entry.first);
            }
        sent.push_back(std::move(s));
    }
    void SetTrackingAttribute(const std::string&, const AnalyticsValue&) override {}
    // A flush goes into the same list as the events, under a name of its own, so a test can check
    // that it came after a certain event and not just that it happened.
    void Flush() override { sent.push_back({"<flush>", {}, {}}); }
    bool SupportsFeature(AnalyticsFeatureType) override { return true; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : sent) names.push_back(s.name);
        return names;
    }
    // Both at() calls and std::get throw on a missing event, a missing key or another value kind,
    // so a wrong attribute fails the test instead of being converted or read as zero.
    int Int(size_t i, const std::string& key) const { return std::get<int32_t>(sent.at(i).attributes.at(key)); }
    std::string Text(size_t i, const std::string& key) const {
        return std::get<std::string>(sent.at(i).attributes.at(key));
    }
    std::vector<Sent> sent;
};

class ClientAnalyticsHandlerTest : public ::testing::Test {
protected:
    // The recorder replaces the analytics stack before the handler is created, and the client
    // properties are cleared so that a blocking flag set by another test cannot silence this one.
    void SetUp() override {
        Engine::Application::SetPersistentDataPath(data.Path().string());
        recorder = std::make_shared<Recorder>();
        Ruvo::Account::AnalyticsStack::UseForTesting(recorder);
        ClientStartupState::CdnProperties.reset();
        handler = ClientAnalyticsHandler::CreateOnce();
        // The lobby's events read the level economy (a getter that fails leaves the event).
        Ruvo::Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy({{1, 0, 0}, {2, 10, 20}, {3, 30, 60}});
    }
    // The handler, the stack, the economy store, the client properties and the preferences are
    // shared by the whole process, so each is put back here. The fixture's members are destroyed
    // only after this, so the preferences are closed while their temporary folder still exists.
    void TearDown() override {
        ClientAnalyticsHandler::ResetForTesting();
        Ruvo::Account::AnalyticsStack::ResetForTesting();
        Ruvo::Account::RuvanLevelEconomyStore::ResetForTesting();
        ClientStartupState::CdnProperties.reset();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }
    // Declared first and therefore destroyed last: the folder outlives the runtime, the log
    // capture and the recorder.
    Engine::Testing::TempDir data{"ruvo-analytics-handler"};
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    std::shared_ptr<Recorder> recorder;
    // The fixture does not delete this pointer. It is good until TearDown resets the handler.
    ClientAnalyticsHandler* handler = nullptr;
};

}  // namespace

TEST_F(ClientAnalyticsHandlerTest, SessionsAreNumberedAndEventsCountedWithinThem) {
    EXPECT_EQ(ClientAnalyticsHandler::CreateOnce(), handler);  // once per process
    handler->SendSessionStartEvent();
    handler->OnMatchHighPing();
    handler->SendSessionStartEvent();
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"Session_Start", "Match_High_Ping", "Session_Start"}));
    // Pairs of session number and event number. The start event counts as event 1 of its own
    // session, the ping is event 2, and the second start raises the session to 2 and puts the
    // event number back to 1.
    const std::pair<int, int> numbers[] = {{1, 1}, {1, 2}, {2, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder->Int(i, "SessionNum"), numbers[i].first) << i;
        EXPECT_EQ(recorder->Int(i, "EventNum"), numbers[i].second) << i;
    }
    // The session attributes follow the event's own.
    const auto& order = recorder->sent[0].order;
    EXPECT_EQ(order.front(), "Trigger");
    // Only the first key and the last three are fixed here, so the start event may gain attributes
    // in between without breaking this test.
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"SessionNum", "EventNum", "SessionDuration"}));
}

TEST_F(ClientAnalyticsHandlerTest, BlockedAnalyticsSendNothingAndCountNothing) {
    ClientCDNProperties properties;
    properties.block_mixpanel_analytics = true;
    // The properties change after SetUp created the handler, so this passes only if the handler
    // looks at the flag when an event is raised and not once at creation.
    ClientStartupState::CdnProperties = properties;
    handler->SendSessionStartEvent();
    for (int i = 0; i < 5; ++i) handler->OnMatchLowPing();
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{});
    // One session start and five pings were raised. Had any of them been counted, the number would
    // have moved past 1.
    EXPECT_EQ(ClientAnalyticsHandler::EventNumber(), 1);
}

TEST_F(ClientAnalyticsHandlerTest, FocusChangesEndAndStartSessions) {
    struct Case {
        const char* name;
        bool inSession;
        std::function<void()> act;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"focus lost in a session", true, [&] { handler->AppPaused(); }, {"Session_End", "<flush>"}},
        {"focus lost outside a session", false, [&] { handler->AppPaused(); }, {}},
        {"back after a reset was skipped", false, [&] { handler->AppResumed(false); },
         {"Session_Start", "Match_Reconnect"}},
        {"back into a reset", false, [&] { handler->AppResumed(true); }, {}},
    };
    for (const auto& c : cases) {
        // Each case first brings the handler into the state it needs, because the cases share one
        // handler. The second and third find it already out of a session, since the first case's
        // pause ended it. The fourth follows a resume that started one, so it has to be paused
        // first.
        if (c.inSession) handler->SendSessionStartEvent();
        else if (handler->IsInSession()) handler->AppPaused();
        // Drops the events that preparing the state sent, leaving only those of the action under
        // test.
        recorder->sent.clear();
        c.act();
        EXPECT_EQ(recorder->Names(), c.sent) << c.name;
    }
}

TEST_F(ClientAnalyticsHandlerTest, TheLobbyEntranceNamesWhereThePlayerCameFrom) {
    // No scene came before this one, and the entrance is then expected to give the session start
    // as its source.
    ListenerUtils::ExecuteListener<ISceneChangedHandler>([](ISceneChangedHandler& h) { h.OnSceneChanged("", "Menu"); });
    ListenerUtils::ExecuteListener<ISceneChangedHandler>(
        [](ISceneChangedHandler& h) { h.OnSceneChanged("Menu", "Shop"); });
    // Coming back to the menu counts as an entrance only, with the scene just left as its source;
    // the navigation event belongs to leaving the menu, as in the step before.
    ListenerUtils::ExecuteListener<ISceneChangedHandler>(
        [](ISceneChangedHandler& h) { h.OnSceneChanged("Shop", "Menu"); });
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"Enter_Lobby", "Menu_Navigate", "Enter_Lobby"}));
    EXPECT_EQ(recorder->Text(0, "Source"), "Session_Start");
    EXPECT_EQ(recorder->Text(1, "FromScreen"), "Menu");
    EXPECT_EQ(recorder->Text(1, "ToScreen"), "Shop");
    EXPECT_EQ(recorder->Text(2, "Source"), "Shop");
}

TEST_F(ClientAnalyticsHandlerTest, AMatchStartWithoutATypeIsLoggedAndStillSent) {
    // The missing type is reported as an error in the log but does not hold the event back. The
    // test sets up no party, and the player alone counts as a party of 1.
    ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
        [](IRuvoMatchActionListener& l) { l.OnMatchStartApproved("", true, false); });
    ASSERT_EQ(recorder->Names(), std::vector<std::string>{"Match_Start"});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type is not set"));
    EXPECT_EQ(recorder->Text(0, "MatchSource"), "New_Match");
    EXPECT_EQ(recorder->Int(0, "PartySize"), 1);
}

TEST_F(ClientAnalyticsHandlerTest, PingRulesAndRewardedVideosReachTheirEvents) {
    ListenerUtils::ExecuteListener<IRuvoPingTrackerListener>([](IRuvoPingTrackerListener& l) {
        l.OnDisconnectedFromMatch(400);
    });
    ListenerUtils::ExecuteListener<Ruvo::Ads::IronSourceManager::IStartedWatchingRewardedVideoListener>(
        [](auto& l) { l.OnStartedWatchingRewardedVideo("rewarded_video_road", 10, 0); });
    // The disconnect is checked by name only; its attributes are left open here.
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"Match_Disconnect", "Started_Watching_Rewarded_Video"}));
    EXPECT_EQ(recorder->Text(1, "Type"), "rewarded_video_road");
    EXPECT_EQ(recorder->Int(1, "GemsReward"), 10);
    // A reward of zero is still sent as an attribute: if it were left out, the lookup would throw.
    EXPECT_EQ(recorder->Int(1, "RvcReward"), 0);
}

TEST_F(ClientAnalyticsHandlerTest, TournamentAndMailboxNotificationsBecomeTheirEvents) {
    namespace Tournaments = Ruvo::OutOfMatch::Screens::Tournaments;
    using Storage = AnalyticsValue::Storage;
    using Attributes = std::vector<std::pair<std::string, Storage>>;
    // 2026-03-01 04:05:06 UTC, tracked as a date-time (the wire's text form is the manager's)
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::seconds(1772337906);
    struct Case {
        const char* event;
        std::function<void()> raise;
        Attributes attributes;  // the event's own, in order
    };
    // The values are spelled with their exact types because the comparison covers the kind held as
    // well as the value: a Cost of int32_t 250 does not equal the text "250". Zero and false are
    // among them on purpose of coverage, as they must be sent and not dropped as empty.
    const Case cases[] = {
        {"Tournament_Ticket_Purchased",
         [] {
             ListenerUtils::ExecuteListener<Tournaments::ITournamentTicketPurchasedListener>(
                 [](auto& l) { l.OnTournamentTicketPurchased("t-1", "Weekend Cup", 250); });
         },
         {{"TournamentId", std::string("t-1")}, {"TournamentName", std::string("Weekend Cup")}, {"Cost", int32_t(250)}}},
        {"Tournament_Info_Screen_Opened",
         [&] {
             ListenerUtils::ExecuteListener<Tournaments::ITournamentInfoScreenOpenedListener>(
                 [&](auto& l) { l.OnTournamentInfoScreenOpened("t-2", "Daily Dash", 0, start, 7, true); });
         },
         {{"TournamentId", std::string("t-2")},
          {"TournamentName", std::string("Daily Dash")},
          {"Cost", int32_t(0)},
          {"StartDateTime", AnalyticsDateTime{start}},
          {"CurrentRank", int32_t(7)},
          {"IsFeatured", true}}},
        {"Tournament_Completed",
         [] {
             using Completed = Ruvo::Infrastructure::Utils::MatchingUtils::ITournamentCompletedListener;
             ListenerUtils::ExecuteListener<Completed>([](Completed& l) { l.OnTournamentCompleted("t-3"); });
         },
         {{"TournamentId", std::string("t-3")}}},
        {"Mailbox_Message_Opened",
         [] {
             ListenerUtils::ExecuteListener<Ruvo::OutOfMatch::Screens::Mailbox::IMailboxMessageOpenedListener>(
                 [](auto& l) { l.OnMailboxMessageOpened("mail-9", false); });
         },
         {{"MailId", std::string("mail-9")}, {"HasClaimButton", false}}},
        {"Mailbox_Prize_Claimed",
         [] {
             using Claimed = Ruvo::Account::ClaimRewardUtils::ITournamentPrizeClaimedListener;
             ListenerUtils::ExecuteListener<Claimed>(
                 [](Claimed& l) { l.OnTournamentPrizeClaimed("t-4", "mail-10", "Headphones"); });
         },
         {{"TournamentId", std::string("t-4")}, {"MailId", std::string("mail-10")}, {"PrizeName", std::string("Headphones")}}},
    };
    for (const auto& c : cases) {
        // Without this, sent[0] would still be the first case's event. The event number keeps
        // running across the cases, so its value is not compared below.
        recorder->sent.clear();
        c.raise();
        ASSERT_EQ(recorder->Names(), std::vector<std::string>{c.event}) << c.event;  // once: registered, not doubled
        const auto& sent = recorder->sent[0];
        std::vector<std::string> expectedOrder;
        for (const auto& [key, value] : c.attributes) {
            expectedOrder.push_back(key);
            // Stops the test with the event and key named, where the at() in the next line would
            // only throw.
            ASSERT_TRUE(sent.attributes.count(key)) << c.event << " " << key;
            EXPECT_EQ(sent.attributes.at(key), value) << c.event << " " << key;  // value and kind
        }
        // The session keys come after the event's own, so Tournament_Completed must give
        // TournamentId, SessionNum, EventNum, SessionDuration. Comparing the whole list also
        // catches an attribute too many, which the loop above would miss.
        for (const char* session : {"SessionNum", "EventNum", "SessionDuration"}) expectedOrder.push_back(session);
        EXPECT_EQ(sent.order, expectedOrder) << c.event;
    }
}
