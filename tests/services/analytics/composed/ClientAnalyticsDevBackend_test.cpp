// The tournaments' and the mailbox's analytics against the dev backend: the client's real
// manager stack and handler, the social and attribution components made by their install, a
// ticket bought through the real enrolment, the other notifications raised through the listener
// registry, and what each receiver stored (the stack's and the libraries' own timers send it;
// nothing flushes by hand).
#include <gtest/gtest.h>

#include <chrono>

#include "backend/utils/ListenerUtils.h"
#include "engine/platform/AppEventsClient.h"
#include "meta/account/AnalyticsStack.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "services/analytics/ClientAnalyticsHandler.h"
#include "services/appevents/AppEventsInstall.h"
#include "services/appevents/AppsFlyerObjectScript.h"
#include "services/appevents/FacebookManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::Infrastructure::Analytics::ClientAnalyticsHandler;
namespace Tournaments = Ruvo::OutOfMatch::Screens::Tournaments;

class ClientAnalyticsDevBackendTest : public AccountDevBackendFixture {
protected:
    // The client's analytics and app events, their records going to this backend (after the
    // account is set up: with release settings it would read cached client settings).
    void StartAnalytics() {
        auto settings = std::make_shared<BootstrapSettings>();
        ReleaseSettings release;
        release.ReleaseType = ReleaseType::Development;
        release.QuindleUrl = backend->HttpUrl();
        release.MixPanelToken = "dev-token";
        release.FacebookAppId = "dev-app";
        release.AppsFlyerAndroidAppId = "dev-key";
        settings->_availableRelease = {release};
        settings->SetCurrentReleaseType(ReleaseType::Development);
        Bootstrap::Settings = settings;
        ClientStartupState::CdnProperties = ClientCDNProperties{};
        // The stack again, now that the release names where its records go.
        Account::AnalyticsStack::ResetForTesting();
        Account::AnalyticsStack::Compose();
        ClientAnalyticsHandler::CreateOnce();
        Ruvo::AppEvents::InstallAppEvents();
        FacebookManager::InitializeWhenCreated();
    }
    void TearDown() override {
        ClientAnalyticsHandler::ResetForTesting();
        Account::AnalyticsStack::ResetForTesting();
        Bootstrap::Settings.reset();
        ClientStartupState::Reset();
        AccountDevBackendFixture::TearDown();
    }
    // The receiver's records, once at least `count` are stored (asked once a second of game
    // time).
    json StoredOnce(const std::string& path, size_t count) {
        json stored = json::array();
        int frames = 0;
        Until([&] {
            if (++frames % 20) return false;
            stored = backend->Get(path);
            return stored.size() >= count;
        });
        return stored;
    }
};

TEST_F(ClientAnalyticsDevBackendTest, TournamentAndMailboxEventsReachTheStores) {
    const std::string accountId = Login()["id"];
    backend->Post("/__test/account_record", {{"id", accountId}, {"record", {{"resources", {{"ruvo_coins", 2000}}}}}});
    const json reply = Login();
    ConnectAndAuthenticate();
    Account::ClientServices::AccountManager()->InitAccount(reply);
    Tournaments::InstallTournaments();
    ASSERT_NO_FATAL_FAILURE(Await(Tournaments::TournamentDataUtils::LoadTournamentsData(), "tournaments"));
    StartAnalytics();
    ASSERT_TRUE(Until([] {
        auto* manager = FacebookManager::Instance();
        return manager && manager->Client()->IsInitialized() && AppsFlyerObjectScript::Instance();
    }));

    const auto spring = Tournaments::TournamentDataUtils::GetDataByTournamentId("spring_cup");  // starts later
    ASSERT_NO_FATAL_FAILURE(Await(Tournaments::TournamentEnrolment::EnrollToTournament(spring), "the ticket"));
    ASSERT_TRUE(Tournaments::TournamentDataUtils::GetDataByTournamentId("spring_cup").HasTicket);
    // 2026-03-01 04:05:06 UTC
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::seconds(1772337906);
    ListenerUtils::ExecuteListener<Tournaments::ITournamentInfoScreenOpenedListener>(
        [&](Tournaments::ITournamentInfoScreenOpenedListener& l) {
            l.OnTournamentInfoScreenOpened("winter_cup", "Winter Cup", 0, start, 3, true);
        });
    using Opened = Ruvo::OutOfMatch::Screens::Mailbox::IMailboxMessageOpenedListener;
    ListenerUtils::ExecuteListener<Opened>([](Opened& l) { l.OnMailboxMessageOpened("mail-1", true); });

    std::vector<json> events;
    for (const auto& r : StoredOnce("/__test/analytics", 3))
        if (r["type"] == "event") events.push_back(r);
    ASSERT_EQ(events.size(), 3u) << json(events).dump();
    EXPECT_EQ(events[0]["event"], "Tournament_Ticket_Purchased");
    EXPECT_EQ(events[0]["properties"]["TournamentId"], "spring_cup");
    EXPECT_EQ(events[0]["properties"]["TournamentName"], spring.Name);
    EXPECT_EQ(events[0]["properties"]["Cost"], spring.ParticipationCost);
    const auto& info = events[1]["properties"];
    EXPECT_EQ(events[1]["event"], "Tournament_Info_Screen_Opened");
    EXPECT_EQ(info["StartDateTime"], "2026-01-03T04:05:06");  // the day before the month
    EXPECT_EQ(info["CurrentRank"], 3);
    EXPECT_EQ(info["IsFeatured"], true);
    EXPECT_EQ(events[2]["event"], "Mailbox_Message_Opened");
    EXPECT_EQ(events[2]["properties"]["MailId"], "mail-1");
    EXPECT_EQ(events[2]["properties"]["HasClaimButton"], true);
    EXPECT_EQ(events[2]["properties"]["EventNum"], 3);
    EXPECT_TRUE(events[2]["properties"]["time"].is_string());

    // The same purchase is one social app event and one attribution event.
    auto social = StoredOnce("/__test/appevents", 2);
    ASSERT_EQ(social.size(), 2u) << social.dump();
    EXPECT_EQ(social[1]["event"], "fb_mobile_purchased_tournament_ticket");
    auto attributed = StoredOnce("/__test/attribution/events", 1);
    ASSERT_EQ(attributed.size(), 1u) << attributed.dump();
    EXPECT_EQ(attributed[0]["event"], "af_purchased_tournament_ticket");
}

}  // namespace
}  // namespace Ruvo::Testing
