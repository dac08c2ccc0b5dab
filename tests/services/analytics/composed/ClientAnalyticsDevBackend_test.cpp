// The tournaments' and the mailbox's analytics against the dev backend: the client's real
// manager stack and handler, the social and attribution components made by their install, the
// notifications raised through the listener registry, and what each receiver stored (the
// stack's and the libraries' own timers send it; nothing flushes by hand).
#include <gtest/gtest.h>

#include <chrono>

#include "backend/utils/ListenerUtils.h"
#include "engine/platform/AppEventsClient.h"
#include "engine/platform/InstallAttributionClient.h"
#include "meta/account/AnalyticsStack.h"
#include "services/analytics/ClientAnalyticsHandler.h"
#include "services/appevents/AppEventsInstall.h"
#include "services/appevents/AppsFlyerObjectScript.h"
#include "services/appevents/FacebookManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "tests/backend/BackendFixture.h"

namespace Ruvo::Testing {
namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::Infrastructure::Analytics::ClientAnalyticsHandler;
namespace Tournaments = Ruvo::OutOfMatch::Screens::Tournaments;

class ClientAnalyticsDevBackendTest : public Harlo::Quindle::Testing::BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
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
    }
    void TearDown() override {
        ClientAnalyticsHandler::ResetForTesting();
        Ruvo::Account::AnalyticsStack::ResetForTesting();
        Bootstrap::Settings.reset();
        ClientStartupState::Reset();
    }
    // The receiver's records of `event`, once at least `count` are stored (asked once a second
    // of game time).
    nlohmann::json StoredOnce(const std::string& path, size_t count, const std::string& event = "") {
        nlohmann::json stored = nlohmann::json::array();
        int frames = 0;
        PumpUntil(
            [&] {
                if (++frames % 20) return false;
                stored = event.empty() ? backend->Get(path) : backend->Get(path, {{"event", event}});
                return stored.size() >= count;
            },
            60.0);
        return stored;
    }
};

TEST_F(ClientAnalyticsDevBackendTest, TournamentAndMailboxEventsReachTheStores) {
    Ruvo::Account::AnalyticsStack::Compose();
    ClientAnalyticsHandler::CreateOnce();
    Ruvo::AppEvents::InstallAppEvents();
    FacebookManager::InitializeWhenCreated();
    ASSERT_TRUE(PumpUntil([] {
        auto* manager = FacebookManager::Instance();
        return manager && manager->Client()->IsInitialized() && AppsFlyerObjectScript::Instance();
    }));

    // 2026-03-01 04:05:06 UTC
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::seconds(1772337906);
    ListenerUtils::ExecuteListener<Tournaments::ITournamentTicketPurchasedListener>(
        [](Tournaments::ITournamentTicketPurchasedListener& l) { l.OnTournamentTicketPurchased("t-1", "Cup", 250); });
    ListenerUtils::ExecuteListener<Tournaments::ITournamentInfoScreenOpenedListener>(
        [&](Tournaments::ITournamentInfoScreenOpenedListener& l) {
            l.OnTournamentInfoScreenOpened("t-1", "Cup", 250, start, 3, true);
        });
    using Opened = Ruvo::OutOfMatch::Screens::Mailbox::IMailboxMessageOpenedListener;
    ListenerUtils::ExecuteListener<Opened>([](Opened& l) { l.OnMailboxMessageOpened("mail-1", true); });

    auto events = StoredOnce("/__test/analytics", 3, "");
    std::vector<nlohmann::json> ours;
    for (const auto& r : events)
        if (r["type"] == "event" && r["event"] != "Session_Start") ours.push_back(r);
    ASSERT_EQ(ours.size(), 3u) << events.dump();
    EXPECT_EQ(ours[0]["event"], "Tournament_Ticket_Purchased");
    EXPECT_EQ(ours[0]["properties"]["TournamentId"], "t-1");
    EXPECT_EQ(ours[0]["properties"]["TournamentName"], "Cup");
    EXPECT_EQ(ours[0]["properties"]["Cost"], 250);
    const auto& info = ours[1]["properties"];
    EXPECT_EQ(ours[1]["event"], "Tournament_Info_Screen_Opened");
    EXPECT_EQ(info["StartDateTime"], "2026-01-03T04:05:06");  // the day before the month
    EXPECT_EQ(info["CurrentRank"], 3);
    EXPECT_EQ(info["IsFeatured"], true);
    EXPECT_EQ(ours[2]["event"], "Mailbox_Message_Opened");
    EXPECT_EQ(ours[2]["properties"]["MailId"], "mail-1");
    EXPECT_EQ(ours[2]["properties"]["HasClaimButton"], true);
    EXPECT_EQ(ours[2]["properties"]["EventNum"], 3);
    EXPECT_TRUE(ours[2]["properties"]["time"].is_string());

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
