// The reminders: what the load registers, when each falls due, what the background hands to the
// platform and what the foreground cancels, and the load that finds no row.
#include "services/notifications/LocalNotificationsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "contracts/services/PlatformServicesHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/AccountManagerHooks.h"
#include "services/notifications/NotificationsInstall.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestRuntime.h"

using Ruvo::PushNotifications::LocalNotificationsManager;
using Engine::Platform::LocalNotifications;
using namespace std::chrono_literals;

namespace {

using Row = LocalNotificationsManager::PushNotificationsBackendData;
using Passes = LocalNotificationsManager::MatchPassesState;
using Start = LocalNotificationsManager::TournamentStart;

class LocalNotificationsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences opened by an earlier test are closed before the data path changes, so that
        // this test works with its own folder.
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(folder.Path().string());
        // The wall clock starts at a fixed midnight, 20000 days after the epoch, so the seconds to
        // a reminder do not depend on when the test runs.
        rt.wallClock.Set(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        LocalNotificationsManager::ResetForTesting();
        auto& n = LocalNotificationsManager::Neighbours();
        // The neighbours read the fixture's fields at the moment they are called, so a test
        // changes a field and the next load or registration sees the new value.
        n.matchPasses = [this] { return passes; };
        n.secondsToDailyBonus = [this] { return dailyBonusIn; };
        n.registeredTournaments = [this] { return tournaments; };
        // Each query is noted and gets an unsettled promise. The copy kept in the list is the
        // handle through which the test resolves or rejects the load later.
        n.query = [this](const std::string& query) {
            queries.push_back(query);
            replies.emplace_back();
            return replies.back();
        };
        LocalNotifications::Delivered().Add([this](const Engine::Platform::LocalNotification& d) {
            delivered.push_back(d.title + " / " + d.text);
        });
        manager = LocalNotificationsManager::CreatePersistent();
    }
    void TearDown() override {
        // The neighbours and the delivery handler capture this fixture, so they are removed before
        // it goes away. The preferences are closed while their folder still exists.
        LocalNotificationsManager::ResetForTesting();
        LocalNotifications::Delivered().Clear();
        LocalNotifications::DetachFromFrameLoop();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }
    static LocalNotificationsManager::LoadReply Reply(std::vector<Row> rows) {
        LocalNotificationsManager::LoadReply reply;
        reply.count = static_cast<int32_t>(rows.size());
        reply.items = std::move(rows);
        return reply;
    }
    // Loads with one row and answers at once.
    Engine::Promise<void> Load(Row row) {
        // Initialize must really ask here, since the reply goes to the newest query. After a
        // successful load a test therefore calls AllowReinitialization first.
        auto load = manager->Initialize();
        replies.back().Resolve(Reply({row}));
        return load;
    }
    // Seconds from now to each pending reminder, by id.
    std::map<int, double> DueIn() const {
        std::map<int, double> due;
        // Pending reminders are kept in game time, so the present game time is taken off.
        for (const auto& [id, p] : manager->PendingNotifications()) due[id] = p.ClientFireTime - Engine::Time::GameTime();
        return due;
    }
    // Each scheduled platform notification as "title / text @ seconds from now".
    std::vector<std::string> Scheduled() const {
        std::vector<std::string> out;
        // Platform notifications carry a wall-clock time instead, since they must fall due while
        // the game is not running. The cast cuts the remainder down to whole seconds.
        for (const auto& n : LocalNotifications::Scheduled())
            out.push_back(n.title + " / " + n.text + " @ " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(n.fireTime - rt.wallClock.Now()).count()));
        return out;
    }

    Engine::Testing::TestRuntime rt;
    PrefsTests::TempDir folder;
    Engine::ScopedLogCapture log;
    // The numbers are the full count, the passes held, how many one refill adds, the seconds to
    // the next refill and the seconds between refills. The default is full, so a test that leaves
    // it alone gets no pass reminder.
    std::optional<Passes> passes = Passes{5, 5, 1, 600, 1800};
    std::optional<double> dailyBonusIn;
    std::vector<Start> tournaments;
    std::vector<std::string> queries;
    std::vector<Engine::Promise<LocalNotificationsManager::LoadReply>> replies;
    std::vector<std::string> delivered;
    LocalNotificationsManager* manager = nullptr;
};

// The first value switches the reminders at the load as a whole and the third is the daily bonus;
// the other two cover match passes and tournaments.
const Row AllOn{true, true, true, true};

}  // namespace

TEST_F(LocalNotificationsManagerTest, TheLoadRegistersEachReminderDueWhenItsMomentComes) {
    struct Case {
        const char* name;
        std::optional<Passes> passes;
        std::optional<double> dailyBonusIn;
        std::vector<Start> tournaments;
        std::map<int, double> due;
        std::string tournamentText;
    };
    // The first refill comes after the running wait and the rest at full intervals. Four missing
    // passes at 1 each need four refills: 600 + 3 * 1800 = 6000. At 2 each, two are enough: 600 +
    // 1800 = 2400. The fractional case gives 110 where the plain sum is 109.5.
    const std::vector<Case> cases = {
        {"5 passes, 1 held, refill 1 every 1800 s, next in 600 s", Passes{5, 1, 1, 600, 1800}, {}, {}, {{1000, 6000}}},
        {"refill 2", Passes{5, 1, 2, 600, 1800}, {}, {}, {{1000, 2400}}},
        {"a fractional cooldown counts whole seconds", Passes{5, 3, 1, 10, 99.5}, {}, {}, {{1000, 110}}},
        {"passes full", Passes{5, 5, 1, 600, 1800}, {}, {}, {}},
        {"no account", std::nullopt, {}, {}, {}},
        {"a refill of nothing never fills them", Passes{5, 1, 0, 600, 1800}, {}, {}, {}},
        {"daily bonus at 18:00, now 17:00", Passes{5, 5, 1, 0, 0}, 3600.0, {}, {{2000, 3600}}},
        {"two tournaments in 1 h and 2 h: the second listed stays", std::nullopt, {},
         {{"Spring Cup", false, 3600}, {"Summer Cup", false, 7200}}, {{3000, 7200}}, "Tournament 'Summer Cup' opened!"},
        {"a started tournament is not reminded of", std::nullopt, {},
         {{"Spring Cup", false, 3600}, {"Running", true, 0}}, {{3000, 3600}}, "Tournament 'Spring Cup' opened!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A finished load is kept, so without this the second case would get the first one's
        // result and send no query.
        manager->AllowReinitialization();
        passes = c.passes;
        dailyBonusIn = c.dailyBonusIn;
        tournaments = c.tournaments;
        ASSERT_TRUE(Load(AllOn).IsResolved());
        EXPECT_EQ(DueIn(), c.due);
        if (!c.tournamentText.empty()) {
            // The pending list is compared by time only; the text can be read once the reminder
            // has been handed to the platform. One entry shows that the tournaments share one id
            // and the later listed replaced the earlier.
            manager->SchedulePendingNotifications();
            ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
            EXPECT_EQ(LocalNotifications::Scheduled()[0].text, c.tournamentText);
        }
        manager->SchedulePendingNotifications();  // empties the pending list for the next case
        // Takes back what was just handed over, so the next case finds the platform's list empty.
        LocalNotifications::CancelAll();
    }
}

TEST_F(LocalNotificationsManagerTest, TheBackgroundHandsThePendingRemindersOverOnceAndTheForegroundCancelsThem) {
    passes = Passes{5, 1, 1, 600, 1800};
    dailyBonusIn = 3600;
    ASSERT_TRUE(Load(AllOn).IsResolved());
    ASSERT_EQ(LocalNotifications::Channels().size(), 1u);
    EXPECT_EQ(LocalNotifications::Channels()[0].id, "default_channel");
    // Frames move the game time and the line below moves the wall clock by the same 10 seconds.
    // Both must agree, as the reminders are registered in one and handed over in the other.
    rt.StepFrames(10, 1.0);  // ten seconds of game and wall time pass in the lobby
    rt.wallClock.Advance(10s);

    Engine::Application::RaiseFocus(false);
    // Ten seconds have passed since the load, so 6000 and 3600 seconds have become 5990 and 3590.
    EXPECT_EQ(Scheduled(), (std::vector<std::string>{"Match Passes full! / Come back and play! @ 5990",
                                                      "Daily Bonus! / Come back and get your reward! @ 3590"}));
    EXPECT_TRUE(manager->PendingNotifications().empty());
    Engine::Application::RaisePause(true);  // the phone's second callback finds nothing new
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 2u);

    Engine::Application::RaisePause(false);
    Engine::Application::RaiseFocus(true);
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    // Cancelled reminders do not return by themselves: the pending list was emptied by the first
    // hand-over and is filled again only by a new registration.
    Engine::Application::RaiseFocus(false);  // background again, nothing registered meanwhile
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());

    // A pass used in the foreground registers again; the quit hands it over and the frame check
    // raises it when due.
    Engine::Application::RaiseFocus(true);
    // The pass numbers are unchanged, so the reminder is due 6000 seconds from this moment and not
    // from the first load.
    manager->RegisterMatchPassesFullNotification();
    manager->OnApplicationQuit();
    // Due notifications are looked for on each frame only while attached; TearDown detaches again.
    LocalNotifications::AttachToFrameLoop();
    // This leaves the clock just short of the 6000 seconds. The 2 seconds added further down carry
    // it past them, and the reminder comes exactly once.
    rt.wallClock.Advance(5999s);
    rt.Step();
    EXPECT_TRUE(delivered.empty());
    rt.wallClock.Advance(2s);
    rt.Step();
    EXPECT_EQ(delivered, (std::vector<std::string>{"Match Passes full! / Come back and play!"}));
}

TEST_F(LocalNotificationsManagerTest, ReminderSwitchesOffAtTheLoadStillLetLaterRegistrationsThrough) {
    passes = Passes{5, 1, 1, 600, 1800};
    dailyBonusIn = 60;
    tournaments = {{"Cup", false, 100}};
    // The first switch is off: the load still succeeds, but it registers no reminder and creates
    // no channel.
    ASSERT_TRUE(Load({false, true, true, true}).IsResolved());
    EXPECT_TRUE(manager->PendingNotifications().empty());
    EXPECT_TRUE(LocalNotifications::Channels().empty());
    // The general switch is looked at by the load alone. These two registrations pass because
    // their own switches are on, and the tournament is due after the 50 seconds given here, not
    // the 100 in the list.
    manager->RegisterMatchPassesFullNotification();
    manager->RegisterSpecificTournamentStartedNotification(50, "Cup");
    EXPECT_EQ(DueIn(), (std::map<int, double>{{1000, 6000}, {3000, 50}}));

    // Each switch guards its own reminder; the reload takes back what was handed over.
    manager->SchedulePendingNotifications();
    manager->AllowReinitialization();
    ASSERT_TRUE(Load({true, false, true, false}).IsResolved());
    manager->SchedulePendingNotifications();
    // The match pass and tournament reminders handed over before the reload are gone, and of the
    // new ones only the daily bonus has its switch on.
    EXPECT_EQ(Scheduled(), (std::vector<std::string>{"Daily Bonus! / Come back and get your reward! @ 60"}));
    manager->RegisterMatchPassesFullNotification();
    manager->RegisterSpecificTournamentStartedNotification(50, "Cup");
    // Unlike the general switch, a reminder's own switch also holds for registrations made after
    // the load.
    EXPECT_TRUE(manager->PendingNotifications().empty());
}

TEST_F(LocalNotificationsManagerTest, ALoadWithoutARowRejectsAndIsNotHandedToTheNextInitialize) {
    auto first = manager->Initialize();
    EXPECT_EQ(queries, (std::vector<std::string>{"from push_notifications_data"}));
    // A caller that comes while the query is open joins the running load, so no second query goes
    // out and both promises settle together.
    auto shared = manager->Initialize();  // while it runs, the same load
    EXPECT_EQ(queries.size(), 1u);
    replies.back().Resolve(Reply({}));
    // This has to be certain before the error is read below.
    ASSERT_TRUE(first.IsRejected());
    EXPECT_TRUE(shared.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(first.GetError()), "Push notification backend data not found");
    EXPECT_FALSE(manager->IsEnabled());

    // A failed query is forgotten as well.
    auto second = manager->Initialize();
    EXPECT_EQ(queries.size(), 2u);
    replies.back().Reject("Timeout: gql");
    EXPECT_TRUE(second.IsRejected());

    // Once the table has its row the next start-up loads it; then the load is kept.
    auto third = manager->Initialize();
    ASSERT_EQ(queries.size(), 3u);
    replies.back().Resolve(Reply({AllOn}));
    EXPECT_TRUE(third.IsResolved());
    EXPECT_TRUE(manager->IsEnabled());
    // The successful load is handed out again, so the count stays at three queries.
    EXPECT_TRUE(manager->Initialize().IsResolved());
    EXPECT_EQ(queries.size(), 3u);
}

TEST(LocalNotificationTextsTest, EachIdHasItsTextsAndAnUnknownOneNone) {
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    using P = std::pair<std::string, std::string>;
    // The second argument is used just for the tournament text; the "x" given here leaves no
    // trace.
    EXPECT_EQ(LocalNotificationsManager::TextsOf(1000, "x"), (P{"Match Passes full!", "Come back and play!"}));
    EXPECT_EQ(LocalNotificationsManager::TextsOf(2000, ""), (P{"Daily Bonus!", "Come back and get your reward!"}));
    EXPECT_EQ(LocalNotificationsManager::TextsOf(3000, "Cup"), (P{"Time to spring into action!", "Tournament 'Cup' opened!"}));
    // An unknown id gives a pair of empty strings instead of an error, and the log names the id.
    EXPECT_EQ(LocalNotificationsManager::TextsOf(4000, "Cup"), (P{}));
    EXPECT_TRUE(log.Contains("Unknown notification id 4000"));
}

TEST_F(LocalNotificationsManagerTest, TheInstallLoadsThroughTheStartUpsHookAndAUsedPassRegistersAgain) {
    // Both hooks belong to the whole process, so they are kept here and put back at the end of the
    // test.
    const auto savedLoad = PlatformServicesHooks::InitializeLocalNotifications;
    const auto savedPassUsed = Ruvo::Account::AccountManagerHooks::RegisterMatchPassesFullNotification;
    Ruvo::PushNotifications::InstallLocalNotifications();
    auto load = PlatformServicesHooks::InitializeLocalNotifications();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(LocalNotificationsManager::Instance(), manager);  // the live manager, not a second one
    passes = Passes{5, 5, 1, 600, 1800};
    // The passes are full when the load is answered, so it registers nothing and the reminder
    // checked below can only come from the hook.
    replies.back().Resolve(Reply({AllOn}));
    EXPECT_TRUE(load.IsResolved());
    EXPECT_TRUE(manager->PendingNotifications().empty());
    passes = Passes{5, 4, 1, 600, 1800};  // a pass went into a match
    Ruvo::Account::AccountManagerHooks::RegisterMatchPassesFullNotification();
    // One pass is missing, so the next refill fills them: 600 seconds and no further interval of
    // 1800. The hook reads the passes when it is called, after the change above.
    EXPECT_EQ(DueIn(), (std::map<int, double>{{1000, 600}}));
    Ruvo::Account::AccountManagerHooks::RegisterMatchPassesFullNotification = savedPassUsed;
    PlatformServicesHooks::InitializeLocalNotifications = savedLoad;
}
