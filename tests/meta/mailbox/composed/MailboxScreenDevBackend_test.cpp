// The mailbox screen against the dev backend, over the real lobby client, the mailbox and the
// account's claim flow: paging through real feeds of 0, 8 and 12 mails, one refresh for a
// pull held past the threshold while page 0 is on its way, a mail pushed before any page
// dropped, and a pushed mail that tops page 0, raises the unread count, is claimed (package,
// then stars) from the detail panel and marked read on the backend; its opening reaches the
// backend's analytics store through the client's analytics handler and stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MailClaims.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "meta/account/AnalyticsStack.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/mailbox/MailboxInstall.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/mailbox/MailboxScreenManager.h"
#include "services/analytics/ClientAnalyticsHandler.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using Harlo::Quindle::Lobby::Mailbox::IMailboxListener;
using OutOfMatch::Screens::Mailbox::MailboxManager;
using OutOfMatch::Screens::Mailbox::MailboxMessageDisplayItem;
using OutOfMatch::Screens::Mailbox::MailboxScreenManager;
using nlohmann::json;

// Keeps the id of each mail the listener is told about, in arrival order. A test can wait on this
// list when a push changes nothing else it could poll, such as a mail the cache drops while the
// unread count stays at 2.
class PushedMails : public IMailboxListener {
public:
    std::vector<std::string> ids;
    void OnMailReceived(const std::string&, const std::string& mailId, const std::string&) override { ids.push_back(mailId); }
};

// Each test gets a logged-in account, a connected lobby, an installed mailbox and an analytics
// stack, all built in SetUp. Tests then change the feed on the backend with Seed or a direct post,
// act through the screen with OpenScreen and Pull, and compare the screen's state with what the
// backend recorded.
class MailboxScreenDevBackendTest : public AccountDevBackendFixture {
protected:
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        // The login reply is kept whole because InitAccount needs it again further down, once the
        // game data and the remote models have loaded.
        const json reply = Login();
        accountId = reply["id"];
        ConnectAndAuthenticate();
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        // A fatal failure inside Await returns only from Await itself. The wrapper ends SetUp as
        // well, so the account is not initialised on data that did not load.
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        Account::ClientServices::AccountManager()->InitAccount(reply);
        OutOfMatch::Screens::Mailbox::InstallMailbox();
        MailboxManager::ClearCache();  // as the start-up does
        // The listener is registered by address and is a member of the fixture, so TearDown must
        // unregister it before the fixture is destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Register(&pushed);
        // The client's analytics, its product-analytics records going to this backend.
        auto settings = std::make_shared<BootstrapSettings>();
        ReleaseSettings release;
        release.ReleaseType = ReleaseType::Development;
        release.QuindleUrl = backend->HttpUrl();
        // The list holds a single release, of the same type that is then selected as current, so
        // the current release is the one carrying this backend's address.
        settings->_availableRelease = {release};
        settings->SetCurrentReleaseType(ReleaseType::Development);
        // The settings are put in place before the stack is composed and the handler created, so
        // both start with this backend's address already there.
        Bootstrap::Settings = settings;
        // The stack is static state shared by the whole process, so it is reset before it is
        // composed for this test.
        Account::AnalyticsStack::ResetForTesting();
        Account::AnalyticsStack::Compose();
        Infrastructure::Analytics::ClientAnalyticsHandler::CreateOnce();
    }
    // Undoes SetUp from the end: the handler goes before the stack it reports through, the
    // settings follow, and the base fixture comes last.
    void TearDown() override {
        Infrastructure::Analytics::ClientAnalyticsHandler::ResetForTesting();
        Account::AnalyticsStack::ResetForTesting();
        Bootstrap::Settings.reset();
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&pushed);
        // Both claim hooks are static and outlive the fixture. With rejecting functions in them, a
        // claim made in a later test that installs none fails with a clear message instead of
        // reaching the flow used here.
        Account::MailClaims::ClaimPrizePackage = [](const Account::MailPackageClaim&, int) {
            return Engine::Promise<void>::Rejected("the package claim is not installed");
        };
        Account::MailClaims::ClaimTournamentStars = [](const Account::MailStarsClaim&, int) {
            return Engine::Promise<void>::Rejected("the stars claim is not installed");
        };
        AccountDevBackendFixture::TearDown();
    }
    // Adds mails m<from> to m<from + count - 1> on the backend; Seed(8, 4) adds m8 to m11, and a
    // count of 0 posts nothing. With "push" false the feed grows without a live notice to the
    // client.
    void Seed(int from, int count) {
        for (int i = from; i < from + count; ++i)
            backend->Post("/__test/mailbox/push", {{"id", accountId}, {"mail_id", "m" + std::to_string(i)},
                                                   {"metadata", {{"header", "H" + std::to_string(i)},
                                                                 {"message_type", "generic_message"}}},
                                                   {"push", false}});
    }
    // A new screen object, opened, its page 0 awaited.
    void OpenScreen() {
        auto* scene = Engine::SceneManager::LoadScene(MailboxScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        // The scene owns the screen; this pointer is only borrowed and is replaced at the next
        // opening.
        screen = scene->RootObjects().front()->GetComponent<MailboxScreenManager>();
        screen->OnSceneActivated();
        AwaitLobbyIdle("page 0");
    }
    // Fires the scroll rect's own change event with a chosen vertical position, so no drag has to
    // be simulated. A value below 0 lies past the bottom and asks for the next page; one far
    // enough above 1 asks for a refresh.
    void Pull(float vertical) { screen->messageListScrollRect.Get()->OnValueChanged().Invoke(glm::vec2(0.0f, vertical)); }
    // Ends at once when nothing is pending, so it also suits a pull that was refused and sent no
    // request.
    void AwaitLobbyIdle(const char* what) {
        ASSERT_TRUE(Until([&] { return lobby->PendingRequestCount() == 0; })) << what;
    }
    // Counts every page request the backend has received so far in the test, so callers take a
    // value beforehand and compare the difference.
    int PagesSent() { return static_cast<int>(ReceivedNames({"mailbox_page"}).size()); }
    // Lists the ids from the top row to the bottom one, which lets a test check order as well as
    // content.
    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        for (const auto& row : screen->Rows()) ids.push_back(row.Get()->MailId());
        return ids;
    }
    // The claim calls that reached the backend, in order: the endpoint and its body.
    std::vector<json> ClaimsSent() {
        std::vector<json> claims;
        for (const json& call : ReceivedPayloads("call")) {
            // A call without an "ep" field reads as an empty string and is skipped along with the
            // calls to other endpoints.
            const std::string ep = call.value("ep", "");
            if (ep != "claim_package" && ep != "claim_tournament_stars") continue;
            const json& body = call["body"];
            // The body may arrive as JSON text or as an object. Parsing the text form gives both
            // the same shape, so they can be compared with one expected value.
            claims.push_back({{"ep", ep}, {"body", body.is_string() ? json::parse(body.get<std::string>()) : body}});
        }
        return claims;
    }
    // Returns 0 for an unread mail, 1 for a read one and -1 when the feed has no such mail, so a
    // missing mail cannot pass for either state.
    int BackendStatus(const std::string& mailId) {
        for (const json& m : backend->Get("/__test/mailbox", {{"id", accountId}}))
            if (m["id"] == mailId) return m["status"];
        return -1;
    }
    static bool Active(const Engine::Handle<Engine::GameObject>& o) { return o.Get()->ActiveSelf(); }

    std::string accountId;
    MailboxScreenManager* screen = nullptr;
    PushedMails pushed;
};

}  // namespace

// The feed grows between the rows; each row starts over as a new run of the client would.
TEST_F(MailboxScreenDevBackendTest, PullingPastTheBottomPagesThroughRealFeeds) {
    struct Case {
        int total;
        // Page indices after the last pull. The loaded index counts an empty page too: 12 mails
        // fill pages 0 and 1, page 2 comes back empty, so loaded is 2 and current is 3.
        int current, loaded;
        int pagesSent;  // "mailbox_page" requests that reached the backend
        std::string first, last;
    };
    const std::vector<Case> cases = {
        // The empty page 0 ends the feed; page 1 is refused without a request.
        {0, 1, 0, 1, "", ""},
        // Pages 0 and 1 (2 mails); page 2 refused.
        {8, 2, 1, 2, "m7", "m0"},
        // Pages 0 and 1 full, page 2 empty; page 3 refused.
        {12, 3, 2, 3, "m11", "m0"},
    };
    int seeded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " mails");
        // Adds only the difference to the previous row: nothing, then m0 to m7, then m8 to m11.
        // The totals must therefore not decrease from row to row.
        Seed(seeded, c.total - seeded);
        seeded = c.total;
        // The cache is static and would still be marked as full from the previous row, which would
        // hide the newly added mails.
        MailboxManager::ClearCache();
        const int sentBefore = PagesSent();
        ASSERT_NO_FATAL_FAILURE(OpenScreen());
        // Five pulls are more than any row needs; 12 mails take two after the opening. The surplus
        // ones check that a refused pull moves neither the page indices nor the request count.
        for (int pull = 0; pull < 5; ++pull) {
            Pull(-0.05f);
            // Each page must have arrived before the next pull, otherwise the pull would meet a
            // request still under way.
            ASSERT_NO_FATAL_FAILURE(AwaitLobbyIdle("a page"));
        }
        EXPECT_EQ(static_cast<int>(screen->Rows().size()), c.total);
        EXPECT_EQ(screen->CurrentBottomMailboxPage(), c.current);
        EXPECT_EQ(screen->LoadedBottomMailboxPage(), c.loaded);
        EXPECT_EQ(PagesSent() - sentBefore, c.pagesSent);
        EXPECT_TRUE(MailboxManager::Cache().IsFullyCached);
        // Calling front or back on an empty vector is undefined, so the empty feed skips these
        // checks.
        if (c.total > 0) {
            // Mails are listed newest first, so the highest number is on top and m0 at the bottom.
            EXPECT_EQ(RowIds().front(), c.first);
            EXPECT_EQ(RowIds().back(), c.last);
        }
    }
}

TEST_F(MailboxScreenDevBackendTest, APullHeldPastTheThresholdWhilePageZeroIsOnItsWayRefreshesOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenScreen());  // the empty feed: page 0 always comes from the backend
    const int sent = PagesSent();
    // Three scroll events with no frame between them, as one held pull would give. The first
    // starts the refresh and the other two arrive while it is still running.
    for (float vertical : {1.16f, 1.2f, 1.3f}) Pull(vertical);
    EXPECT_TRUE(screen->IsRefreshing());
    auto* indicator = screen->refreshGraphicsCanvasGroup.Get();
    // A quick reply can end the refresh before the indicator has faded in past one half, so either
    // outcome ends the wait.
    ASSERT_TRUE(Until([&] { return !screen->IsRefreshing() || indicator->Alpha() > 0.5f; }));
    AwaitLobbyIdle("the refresh");
    EXPECT_FALSE(screen->IsRefreshing());
    EXPECT_EQ(PagesSent(), sent + 1) << "one refresh";
    // A refresh fetches page 0 again and does not move the paging forward.
    EXPECT_EQ(screen->LoadedBottomMailboxPage(), 0);
}

TEST_F(MailboxScreenDevBackendTest, APushedMailTopsPageZeroIsClaimedAndMarkedRead) {
    Seed(0, 2);
    // The prize mail sent later names this package and this ticket, so the account must hold both
    // before the claim.
    backend->Post("/__test/claims/give", {{"id", accountId}, {"packages", {"pkg_1"}}, {"tickets", {"ticket_1"}}});
    // The count comes from the mailbox status and not from a page, so the cache still holds no
    // page when the next mail is pushed.
    auto unread = MailboxManager::LoadUnreadCount();
    ASSERT_NO_FATAL_FAILURE(Await(unread, "mailbox status"));
    ASSERT_EQ(MailboxManager::UnreadCount(), 2);

    // Before any page the cache drops a pushed mail and the count stays.
    backend->Post("/__test/mailbox/push", {{"id", accountId}, {"mail_id", "early"},
                                           {"metadata", {{"header", "Early"}, {"message_type", "generic_message"}}}});
    // The unread count cannot serve as the signal here, because it is expected not to move.
    ASSERT_TRUE(Until([&] { return !pushed.ids.empty(); }));
    EXPECT_EQ(MailboxManager::UnreadCount(), 2);
    MailboxManager::SetUnreadCountHard(3);  // the backend counts it; the next start-up would

    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    // The early mail was dropped as a push, yet it is in the feed and so arrives with page 0.
    ASSERT_EQ(RowIds(), (std::vector<std::string>{"early", "m1", "m0"}));
    backend->Post("/__test/mailbox/push",
                  {{"id", accountId},
                   {"mail_id", "prize"},
                   {"metadata",
                    {{"header", "Winter Cup"}, {"message_type", "tournament_finished_got_prize"},
                     {"tournament_id", "winter_cup"}, {"claimable_package_id", "pkg_1"}, {"stars", 12},
                     {"ticket_id", "ticket_1"}}}});
    // With page 0 loaded the cache accepts the push, and the count goes from 3 to 4.
    ASSERT_TRUE(Until([] { return MailboxManager::UnreadCount() == 4; })) << "the pushed mail counted";
    const int sent = PagesSent();
    Pull(1.16f);
    EXPECT_EQ(PagesSent(), sent) << "page 0 is whole in the cache";
    ASSERT_EQ(screen->Rows().size(), 4u);
    MailboxMessageDisplayItem* row = screen->Rows()[0].Get();
    EXPECT_EQ(row->MailId(), "prize");
    EXPECT_TRUE(Active(row->tournamentBackgroundContainer));
    EXPECT_TRUE(Active(row->unreadBackgroundGraphic));

    auto* accounts = Account::ClientServices::AccountManager();
    // Both balances are read before the claim, so the later checks measure only what the package
    // added.
    const int gems = accounts->Account().Gems;
    const int coins = accounts->Account().RuvoCoins;
    // Opening a mail that still has something to claim leaves it unread; the checks below expect
    // the unread background and the count of 4 to remain.
    row->OnButtonClicked();
    MailboxMessageDisplayItem* detail = screen->selectedMessage.Get();
    EXPECT_TRUE(Active(row->unreadBackgroundGraphic)) << "a package and stars to claim";
    EXPECT_EQ(MailboxManager::UnreadCount(), 4);
    ASSERT_TRUE(detail->button.Get()->GetGameObject().ActiveSelf());
    // One press runs the whole chain: package claim, stars claim, then marking as read. The count
    // falls to 3 only at its end, which makes it the signal to wait for.
    detail->button.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([] { return MailboxManager::UnreadCount() == 3; })) << "claimed and marked read";
    // Comparing the whole list checks the order and rules out a repeated or additional claim. The
    // stars call carries the ticket and not the amount of 12.
    EXPECT_EQ(ClaimsSent(),
              (std::vector<json>{{{"ep", "claim_package"},
                                  {"body", {{"package_id", "pkg_1"}, {"tournament_id", "winter_cup"}, {"mail_id", "prize"},
                                            {"is_local_tournament", false}}}},
                                 {{"ep", "claim_tournament_stars"},
                                  {"body", {{"ticket_id", "ticket_1"}, {"mail_id", "prize"}, {"is_local_tournament", false}}}}}));
    const json record = backend->Get("/__test/account_record", {{"id", accountId}});
    EXPECT_EQ(record["claimed_packages"], json::array({"pkg_1"}));
    EXPECT_EQ(record["used_tickets"], json::array({"ticket_1"}));
    EXPECT_TRUE(Active(row->readBackgroundGraphic));
    EXPECT_FALSE(detail->button.Get()->GetGameObject().ActiveSelf()) << "nothing left to claim";
    EXPECT_EQ(accounts->Account().Gems, gems + 10) << "the package's gems committed on this screen";
    EXPECT_EQ(accounts->Account().RuvoCoins, coins + 40);
    // The local count can fall before the backend has handled the read mark, so the status is
    // polled.
    ASSERT_TRUE(Until([&] { return BackendStatus("prize") == 1; })) << "marked read on the backend";
    EXPECT_EQ(BackendStatus("m0"), 0);

    // The stack's own timer sends the opening's event.
    json opened = json::array();
    int frames = 0;
    ASSERT_TRUE(Until([&] {
        // Until calls this repeatedly, and only every 20th call goes on to ask the backend: calls
        // 1 to 19 leave a remainder and return false, call 20 leaves 0.
        if (++frames % 20) return false;
        opened = backend->Get("/__test/analytics", {{"event", "Mailbox_Message_Opened"}});
        return !opened.empty();
    })) << "the opening's event stored";
    ASSERT_EQ(opened.size(), 1u) << opened.dump();
    EXPECT_EQ(opened[0]["properties"]["MailId"], "prize");
    // The button is hidden by now, so true shows that the value was taken when the mail was opened
    // and not when the event was sent.
    EXPECT_EQ(opened[0]["properties"]["HasClaimButton"], true);
}

}  // namespace Ruvo::Testing
