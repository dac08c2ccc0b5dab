// The mailbox screen on its installed scene: paging by pulling the list past its bottom over
// feeds of 8, 12 and 0 mails and a page cached before its predecessor, the pull-down refresh,
// a push before any page, opening and claiming mails, and the images of a mail. The pages the
// backend answered are put in the feed's cache; without a lobby client a page that has to come
// from the backend fails at once, which is how these tests see it asked for.
#include "meta/mailbox/MailboxScreenManager.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MailClaims.h"
#include "contracts/tournaments/MailboxHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventTrigger.h"
#include "meta/mailbox/MailboxInstall.h"
#include "meta/mailbox/MailboxManager.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::OutOfMatch::Screens::Mailbox;
using Harlo::Quindle::Lobby::Mailbox::IMailboxListener;
using Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus;
using Ruvo::Account::MailClaims;

namespace {

// The status is left at its default, which the tests below take as unread.
FeedMailPtr Mail(const std::string& id) {
    auto mail = std::make_shared<FeedMail>();
    mail->_id = id;
    mail->metadata.header = "Header " + id;
    mail->metadata.message_type = "generic_message";
    return mail;
}

// Numbered from first, so an id tells its place in the feed: Mails(12, 3) is the start of page 2,
// m12 to m14.
std::vector<FeedMailPtr> Mails(int first, int count) {
    std::vector<FeedMailPtr> mails;
    for (int i = first; i < first + count; ++i) mails.push_back(Mail("m" + std::to_string(i)));
    return mails;
}

// Listens for opened mails and keeps one line for each call in order, with " claimable" added when
// the screen says that something is left to claim.
class OpenedRecorder : public IMailboxMessageOpenedListener {
public:
    std::vector<std::string> told;
    void OnMailboxMessageOpened(const std::string& mailId, bool claimable) override {
        told.push_back(mailId + (claimable ? " claimable" : ""));
    }
};

// Fixture that loads the real screen scene and drives it through its list, rows and buttons. The
// pages are put in the manager's cache by the tests, so each answer comes at once and no waiting
// is needed.
class MailboxScreenTest : public ::testing::Test {
protected:
    // The mailbox is installed before its scene is loaded by name. The recorder is registered
    // last, when the screen is known to exist; a failed ASSERT before that makes the test body be
    // skipped.
    void SetUp() override {
        InstallMailbox();
        auto* scene = Engine::SceneManager::LoadScene(MailboxScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        screen = scene->RootObjects().front()->GetComponent<MailboxScreenManager>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(MailboxScreenManager::Instance(), screen);
        Harlo::Quindle::Utils::ListenerUtils::Register(&opened);
    }
    void TearDown() override {
        // The registry was given the address of a fixture member, so it has to be taken out before
        // the fixture is destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&opened);
        MailClaims::ClaimPrizePackage = [](const Ruvo::Account::MailPackageClaim&, int) {
            return Engine::Promise<void>::Rejected("the package claim is not installed");
        };
        MailClaims::ClaimTournamentStars = [](const Ruvo::Account::MailStarsClaim&, int) {
            return Engine::Promise<void>::Rejected("the stars claim is not installed");
        };
        // The claim hooks and this one are static and outlive the test, so each goes back to a
        // neutral answer for the tests that follow.
        MailboxHooks::CachedMessageTournamentId = [](const std::string&) { return std::optional<std::string>(); };
    }
    // Hands the list's position straight to the screen's handler without a drag. 0 is the bottom
    // and 1 the top, so a negative value is a pull past the bottom and one above 1 a pull down
    // past the top.
    void Pull(float vertical) { screen->messageListScrollRect.Get()->OnValueChanged().Invoke(glm::vec2(0.0f, vertical)); }
    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        for (const auto& row : screen->Rows()) ids.push_back(row.Get() ? row.Get()->MailId() : "<none>");
        return ids;
    }
    // Uses at, so a row that was never made throws instead of reading past the end.
    MailboxMessageDisplayItem* Row(size_t i) const { return screen->Rows().at(i).Get(); }
    MailboxMessageDisplayItem* Detail() const { return screen->selectedMessage.Get(); }
    static bool Active(const Engine::Handle<Engine::GameObject>& object) { return object.Get()->ActiveSelf(); }
    static bool ButtonShown(MailboxMessageDisplayItem* item) { return item->button.Get()->GetGameObject().ActiveSelf(); }

    Engine::Testing::TestRuntime rt;
    // Declared after the runtime because members are initialised in this order and the cache is
    // fetched from the manager here.
    MailboxMessageCache& cache = MailboxManager::Cache();
    MailboxScreenManager* screen = nullptr;
    OpenedRecorder opened;
};

}  // namespace

// Each feed is cached as the backend answered it; the list is pulled past its bottom a few
// times more than it has pages.
TEST_F(MailboxScreenTest, PullingPastTheBottomPagesThroughTheFeed) {
    // One feed and what the screen must hold after the pulls: its rows, the bottom page it last
    // went for, the bottom page it really loaded, and how many pages it asked for.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cachedPages;  // page, mails
        size_t rows;
        int current, loaded;
        int asked;  // pages asked of the mailbox: the opening's page 0 and every pull that asked
    };
    // With 8 mails the opening asks for page 0, the first pull loads page 1 and the second asks
    // for page 2 and is refused. That leaves current 2, loaded 1 and 3 requests, and the last two
    // pulls add nothing. With 0 mails the opening's request fails, so loaded stays at -1 and no
    // pull asks again.
    const std::vector<Case> cases = {
        // Page 1 ends the feed; page 2 is refused at once, and nothing is asked after it.
        {"8 mails", {{0, 6}, {1, 2}}, 8, 2, 1, 3},
        // The empty page 2 made the feed whole; page 2 is refused, not fetched again.
        {"12 mails", {{0, 6}, {1, 6}, {2, 0}}, 12, 2, 1, 3},
        // Page 2 not fetched yet: it goes to the backend (and fails here), and stops the paging.
        {"12 mails before the empty page", {{0, 6}, {1, 6}}, 12, 2, 1, 3},
        // An empty page 0 is never taken from the cache: it goes to the backend each time.
        {"0 mails", {{0, 0}}, 0, 0, -1, 1},
        // Page 1 lies in the gap that page 2 left: it is fetched, not shown from the cache.
        {"page 2 before page 1", {{0, 6}, {2, 3}}, 6, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache is shared by the cases, so it has to be emptied before the next feed's pages
        // go in.
        MailboxManager::ClearCache();
        // The first id follows from the page number, so page 2 with 3 mails holds m12 to m14 even
        // when page 1 is left out.
        for (const auto& [page, count] : c.cachedPages) cache.UpdatePage(page, Mails(page * 6, count));
        auto* scene = Engine::SceneManager::LoadScene(MailboxScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        // The screen is replaced for each case because the request count and the page numbers are
        // checked as absolute values and have to start fresh.
        screen = scene->RootObjects().front()->GetComponent<MailboxScreenManager>();
        screen->OnSceneActivated();
        // No case needs more than two pulls to come to its end, so the others show that a stopped
        // list stays stopped.
        for (int pull = 0; pull < 4; ++pull) Pull(-0.05f);
        EXPECT_EQ(screen->Rows().size(), c.rows);
        EXPECT_EQ(screen->CurrentBottomMailboxPage(), c.current);
        EXPECT_EQ(screen->LoadedBottomMailboxPage(), c.loaded);
        EXPECT_EQ(screen->PageRequests(), c.asked);
        // The ends of the list are checked as well as its length, since pages added in the wrong
        // order would give the same number of rows.
        if (c.rows > 0) EXPECT_EQ(RowIds().front(), "m0");
        if (c.rows == 8) EXPECT_EQ(RowIds().back(), "m7");
    }
}

TEST_F(MailboxScreenTest, APullDownPastTheThresholdRefreshesOnceFromPageZero) {
    struct Case {
        float vertical;
        int refreshes;
    };
    // (vertical - 1) / 0.15 must be above 1.
    const std::vector<Case> cases = {{1.16f, 1}, {1.3f, 1}, {1.15f, 0}, {1.0f, 0}, {0.5f, 0}};
    cache.UpdatePage(0, Mails(0, 6));
    cache.UpdatePage(1, Mails(6, 2));
    screen->OnSceneActivated();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        // The cases share one screen, so each compares with the count just before its own pull.
        const int before = screen->PageRequests();
        Pull(c.vertical);
        EXPECT_EQ(screen->PageRequests() - before, c.refreshes);
        EXPECT_FALSE(screen->IsRefreshing()) << "page 0 came from the cache";
        // Stays at 6 although 8 mails are cached, because a refresh shows page 0 alone and none of
        // these positions is past the bottom.
        EXPECT_EQ(screen->Rows().size(), 6u);
        // Ends the gesture, so the swipe share of one case is back at 0 before the next begins.
        screen->OnListDragEnded();
        EXPECT_EQ(screen->SwipeDownPercent(), 0.0f);
    }
}

TEST_F(MailboxScreenTest, ARefreshClearsTheListAndLetsScrollingPageAgain) {
    cache.UpdatePage(0, Mails(0, 6));
    cache.UpdatePage(1, Mails(6, 2));
    screen->OnSceneActivated();
    // Adds page 1 with m6 and m7, which makes 8 rows. The next pull asks for a page that cannot
    // exist and leaves the screen at current 2, where paging has stopped.
    Pull(-0.1f);
    Pull(-0.1f);  // page 2 refused
    ASSERT_EQ(screen->Rows().size(), 8u);
    ASSERT_EQ(screen->CurrentBottomMailboxPage(), 2);

    // Opened again: page 0 into the rows it has, and scrolling starts again from page 1.
    screen->OnSceneDeactivatedOrUnloaded();
    // Opening again resets the paging but not the rows, so current goes from 2 to 0 while all 8
    // rows stay.
    screen->OnSceneActivated();
    EXPECT_EQ(screen->Rows().size(), 8u) << "an opening does not clear the list";
    EXPECT_EQ(screen->CurrentBottomMailboxPage(), 0);
    Pull(-0.1f);
    EXPECT_EQ(screen->LoadedBottomMailboxPage(), 1);
    Pull(-0.1f);  // page 2 refused again
    // Brings the screen back to the stopped state, so that the refresh below has something to
    // undo.
    ASSERT_EQ(screen->CurrentBottomMailboxPage(), 2);

    // Unlike an opening, a refresh drops the rows of the later pages, so 8 rows become 6.
    Pull(1.16f);
    EXPECT_EQ(screen->Rows().size(), 6u) << "the list starts again at page 0";
    EXPECT_EQ(screen->CurrentBottomMailboxPage(), 0);
    EXPECT_EQ(screen->LoadedBottomMailboxPage(), 0);
    // Taken after the refresh, so that its own request for page 0 is not counted with the pull for
    // page 1.
    const int asked = screen->PageRequests();
    Pull(-0.1f);
    EXPECT_EQ(screen->PageRequests(), asked + 1) << "page 1 asked again after the refresh";
    EXPECT_EQ(screen->Rows().size(), 8u);

    // The indicator follows the gesture while no refresh runs: up with a pull, down after it.
    auto* indicator = screen->refreshGraphicsCanvasGroup.Get();
    // Without this step the list's report of its resting place could come during the frames below
    // and replace the pulled value.
    rt.Step();  // the list reports where it rests once, then only when it moves
    // 0.075 / 0.15 is 0.5, which is too little to refresh but enough for the indicator to show at
    // half strength.
    Pull(1.075f);  // half way
    // The indicator moves to its value over time, so it gets 60 frames to arrive and is compared
    // with a small tolerance.
    rt.StepFrames(60);
    EXPECT_NEAR(indicator->Alpha(), 0.5f, 0.01f);
    Engine::UI::PointerEventData drag;
    // Goes through the event trigger on the list's object, which tests that the drag end is
    // connected and not only what the handler does.
    screen->messageListScrollRect.Get()->GetGameObject().GetComponent<Engine::UI::EventTrigger>()->OnEndDrag(drag);
    EXPECT_EQ(screen->SwipeDownPercent(), 0.0f) << "the list's drag end ends the gesture";
    rt.StepFrames(60);
    EXPECT_NEAR(indicator->Alpha(), 0.0f, 0.01f);
}

TEST_F(MailboxScreenTest, AFailedRefreshKeepsTheRowsAndThePaging) {
    cache.UpdatePage(0, {});  // an empty page 0 always goes to the backend, which fails here
    screen->OnSceneActivated();
    // A page number of -1 means that no page has been loaded; the failed opening must not count
    // page 0 as shown.
    ASSERT_EQ(screen->LoadedBottomMailboxPage(), -1);
    MailboxManager::ClearCache();
    cache.UpdatePage(0, Mails(0, 6));
    // Replaces the failed opening with six good rows, which gives the refresh below something to
    // lose.
    Pull(1.16f);  // from the cache
    ASSERT_EQ(screen->Rows().size(), 6u);
    MailboxManager::ClearCache();  // page 0 has to be fetched now
    // The capture starts only now, after the failed opening, so the message found must come from
    // the refresh.
    Engine::ScopedLogCapture log;
    // 0.2 / 0.15 is about 1.33, so the pull does start a refresh, and with the cache empty its
    // page has to come from the backend.
    Pull(1.2f);
    EXPECT_TRUE(log.Contains("MailboxScreenManager: refresh failed"));
    EXPECT_FALSE(screen->IsRefreshing()) << "a later pull may refresh again";
    // The rows are still there after the failure, so a refresh may clear the list only once the
    // new page has arrived.
    EXPECT_EQ(screen->Rows().size(), 6u);
    EXPECT_EQ(screen->LoadedBottomMailboxPage(), 0);
    EXPECT_EQ(screen->CurrentBottomMailboxPage(), 0);
}

TEST_F(MailboxScreenTest, AMailPushedBeforeAnyPageIsDroppedAndOneAfterTopsTheRefreshedList) {
    // Sends a mail the way the client does, through the listener registry. The metadata carries no
    // stars, so a missing field must be accepted.
    auto deliver = [](const std::string& id) {
        Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IMailboxListener>([&](IMailboxListener& l) {
            l.OnMailReceived("feed", id, R"({"header":"New","message_type":"generic_message"})");
        });
    };
    MailboxManager::SetUnreadCountHard(3);
    deliver("early");
    // The count stays at 3, so the early mail was dropped for the count as well as for the list.
    EXPECT_EQ(MailboxManager::UnreadCount(), 3);
    cache.UpdatePage(0, Mails(0, 6));
    cache.UpdatePage(1, Mails(6, 2));
    screen->OnSceneActivated();
    EXPECT_EQ(RowIds().front(), "m0");

    deliver("late");
    EXPECT_EQ(MailboxManager::UnreadCount(), 4);
    // The push moved the cached mails back by one, so the refreshed page 0 holds late and m0 to
    // m4. It still has six rows, and m5 now belongs to page 1.
    Pull(1.16f);
    ASSERT_EQ(screen->Rows().size(), 6u);
    EXPECT_EQ(RowIds().front(), "late");
    // An unread mail has its header in bold tags; a read one shows the plain text.
    EXPECT_EQ(Row(0)->headerText.Get()->GetText(), "<b>New</b>") << "unread";
    for (const std::string& id : RowIds()) EXPECT_NE(id, "early");
}

TEST_F(MailboxScreenTest, OpeningAMailMarksItReadOnlyWithNothingToClaim) {
    auto plain = Mail("plain");
    auto stars = Mail("stars");
    stars->metadata.stars = 3;
    stars->metadata.ticket_id = "ticket";
    auto package = Mail("package");
    package->metadata.claimable_package_id = "pkg";
    cache.UpdatePage(0, {plain, stars, package});
    // The count is set by hand because filling the cache does not change it; it matches the three
    // unread mails put in.
    MailboxManager::SetUnreadCountHard(3);
    screen->OnSceneActivated();
    // The state before the first choice: no detail, and the empty graphic in its place. The loop
    // expects both to be the other way round.
    ASSERT_FALSE(Detail()->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Active(screen->emptyGraphicsContainer));

    // One tap on a row and what follows: whether the row then looks read, the unread count,
    // whether the detail offers its button, and what the listener heard last.
    struct Case {
        size_t row;
        bool readAfter;
        int unreadAfter;
        bool detailButton;
        const char* told;
    };
    // The cases build on each other. Opening plain takes the count from 3 to 2, opening it again
    // must not take it to 1, and the two claimable mails leave it at 2.
    const std::vector<Case> cases = {
        {0, true, 2, false, "plain"},
        {0, true, 2, false, "plain"},  // again: nothing changes
        {1, false, 2, true, "stars claimable"},
        {2, false, 2, true, "package claimable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Row(c.row)->OnButtonClicked();
        EXPECT_EQ(Active(Row(c.row)->readBackgroundGraphic), c.readAfter);
        EXPECT_EQ(Active(Row(c.row)->unreadBackgroundGraphic), !c.readAfter);
        EXPECT_EQ(MailboxManager::UnreadCount(), c.unreadAfter);
        EXPECT_TRUE(Active(Row(c.row)->selectedGraphic));
        // Only one row may be marked as selected, so choosing a row has to clear the mark of the
        // one before.
        for (size_t other = 0; other < 3; ++other)
            if (other != c.row) EXPECT_FALSE(Active(Row(other)->selectedGraphic));
        EXPECT_TRUE(Detail()->GetGameObject().ActiveSelf());
        // The detail is a display item of its own, so it is checked by id against the tapped row.
        EXPECT_EQ(Detail()->MailId(), Row(c.row)->MailId());
        EXPECT_EQ(ButtonShown(Detail()), c.detailButton);
        EXPECT_FALSE(Active(screen->emptyGraphicsContainer));
        EXPECT_EQ(opened.told.back(), c.told);
    }
}

TEST_F(MailboxScreenTest, TheDetailButtonClaimsAndAClaimedMailTurnsRead) {
    std::vector<std::string> claims;
    // Stays pending at first, so the test can look at the screen after the package is claimed and
    // before the stars are.
    Engine::Promise<void> starsClaim;
    MailClaims::ClaimPrizePackage = [&](const Ruvo::Account::MailPackageClaim& c, int origin) {
        claims.push_back("package " + c.packageId + " " + std::to_string(origin));
        return Engine::Promise<void>::Resolved();
    };
    MailClaims::ClaimTournamentStars = [&](const Ruvo::Account::MailStarsClaim& c, int origin) {
        claims.push_back("stars " + c.ticketId + " " + std::to_string(origin));
        return starsClaim;
    };
    auto both = Mail("both");
    both->metadata.claimable_package_id = "pkg";
    both->metadata.stars = 3;
    both->metadata.ticket_id = "ticket";
    auto refused = Mail("refused");
    refused->metadata.stars = 5;
    refused->metadata.ticket_id = "gone";
    cache.UpdatePage(0, {both, refused});
    MailboxManager::SetUnreadCountHard(2);
    screen->OnSceneActivated();

    // A row has to be opened first, because the claim is made from the detail's button and for the
    // mail shown there.
    Row(0)->OnButtonClicked();
    ASSERT_TRUE(ButtonShown(Detail()));
    Detail()->OnButtonClicked();
    EXPECT_EQ(claims, (std::vector<std::string>{"package pkg 9", "stars ticket 9"}));
    // The package is claimed, but a mail with anything left to claim must not look read.
    EXPECT_FALSE(Active(Row(0)->readBackgroundGraphic)) << "stars still being claimed";
    // Resolving finishes the claim at once: the row and the detail both turn read, the button
    // goes, and the unread count falls from 2 to 1.
    starsClaim.Resolve();
    EXPECT_TRUE(Active(Row(0)->readBackgroundGraphic));
    EXPECT_TRUE(Active(Detail()->readBackgroundGraphic));
    EXPECT_FALSE(ButtonShown(Detail())) << "nothing left to claim";
    EXPECT_EQ(MailboxManager::UnreadCount(), 1);

    claims.clear();
    // The hook returns this variable by reference capture, so the second mail's claim gets the
    // rejected promise.
    starsClaim = Engine::Promise<void>::Rejected("Claim tournament stars request failed.");
    Row(1)->OnButtonClicked();
    Detail()->OnButtonClicked();
    EXPECT_EQ(claims, std::vector<std::string>{"stars gone 9"});
    // After a refused claim nothing moves on: the mail stays unread, the button stays for another
    // try and the count stays at 1.
    EXPECT_FALSE(Active(Row(1)->readBackgroundGraphic));
    EXPECT_TRUE(ButtonShown(Detail())) << "still claimable";
    EXPECT_EQ(MailboxManager::UnreadCount(), 1);
}

TEST_F(MailboxScreenTest, StarsGoToTheFirstSmallSlotBesideABigImageElseToTheBigPicture) {
    // The pictures a mail carries and what must show: the big picture with its caption, the three
    // small slots, and the "you win" text. An empty slot0Caption means that slot 0's caption and
    // sprite are not checked.
    struct Case {
        const char* name;
        std::string big;
        std::vector<std::string> small;
        int stars;
        bool bigShown;
        std::string bigCaption;
        std::vector<bool> slotsShown;
        std::string slot0Caption;
        bool youWin;
    };
    // Stars take slot 0 when there is a big image and the big picture when there is none. In the
    // fourth case the second small image keeps its place in slot 1 and the first is not moved
    // along, so slot 2 stays hidden.
    const std::vector<Case> cases = {
        {"big image and 3 stars", "https://cdn.invalid/big.png", {}, 3, true, "", {true, false, false}, "3", true},
        {"3 stars alone", "", {}, 3, true, "3", {false, false, false}, "", true},
        {"two small images", "", {"https://cdn.invalid/a.png", "https://cdn.invalid/b.png"}, 0, false, "",
         {true, true, false}, "", true},
        // Slot 0 carries the stars, so the first address stays unshown.
        {"big image, 2 small images and stars", "https://cdn.invalid/big.png",
         {"https://cdn.invalid/a.png", "https://cdn.invalid/b.png"}, 4, true, "", {true, true, false}, "4", true},
        {"nothing", "", {}, 0, false, "", {false, false, false}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mail = Mail("m");
        mail->metadata.big_image_url = c.big;
        mail->metadata.image_urls = c.small;
        mail->metadata.stars = c.stars;
        // A new item for each case, so that no picture or caption is left over from the one
        // before. It belongs to no list and is destroyed at the end of the loop.
        auto* item = Engine::SceneManager::Instantiate(MESSAGE_ROW_TEMPLATE, nullptr)->GetComponent<MailboxMessageDisplayItem>();
        item->Initialize({{}, mail});
        auto* big = item->bigImageDisplayItem.Get();
        EXPECT_EQ(big->container.Get()->ActiveSelf(), c.bigShown);
        EXPECT_EQ(big->text.Get()->GetText(), c.bigCaption);
        for (size_t i = 0; i < c.slotsShown.size(); ++i)
            EXPECT_EQ(item->imageDisplayItems[i].Get()->container.Get()->ActiveSelf(), c.slotsShown[i]) << "slot " << i;
        // Where a caption is expected, the sprite is checked with it, since the number alone would
        // not prove that the stars took the slot.
        if (!c.slot0Caption.empty()) {
            EXPECT_EQ(item->imageDisplayItems[0].Get()->text.Get()->GetText(), c.slot0Caption);
            EXPECT_EQ(item->imageDisplayItems[0].Get()->image.Get()->Sprite(), STARS_SPRITE);
        }
        if (c.bigCaption == "3") EXPECT_EQ(big->image.Get()->Sprite(), STARS_SPRITE);
        // The text goes with pictures as well as stars: two small images without stars turn it on,
        // and only the mail with neither hides it.
        EXPECT_EQ(item->youWinText.Get()->GetGameObject().ActiveSelf(), c.youWin);
        Engine::Destroy(&item->GetGameObject());
    }
}

TEST_F(MailboxScreenTest, TheRowsLookAndTheScreensSeams) {
    auto prize = Mail("prize");
    // This type gives the row the tournament background, while the generic mail in the second row
    // gets the regular one. The two exclude each other.
    prize->metadata.message_type = "tournament_finished_got_prize";
    prize->metadata.tournament_id = "winter_cup";
    prize->status = MailboxMailStatus::Read;
    // A fixed time, 400 days after the epoch, keeps the date text independent of the day on which
    // the test runs.
    prize->receive_time = std::chrono::system_clock::from_time_t(0) + std::chrono::hours(24 * 400);
    cache.UpdatePage(0, {prize, Mail("plain")});
    screen->OnSceneActivated();
    auto* row = Row(0);
    EXPECT_TRUE(Active(row->tournamentBackgroundContainer));
    EXPECT_FALSE(Active(row->regularBackgroundContainer));
    EXPECT_EQ(row->headerText.Get()->GetText(), "Header prize") << "read: not bold";
    EXPECT_EQ(row->dateText.Get()->GetText(), MailDateText(prize->receive_time));
    // The line above compares the text with the function that makes it, so the length is checked
    // separately to show that a full date came out.
    EXPECT_EQ(row->dateText.Get()->GetText().size(), 10u);
    EXPECT_FALSE(Active(Row(1)->tournamentBackgroundContainer));
    EXPECT_TRUE(Active(Row(1)->regularBackgroundContainer));

    // The hook answers from the feed's cache. An unknown id gives an empty optional here, although
    // the manager's own lookup throws for one.
    EXPECT_EQ(MailboxHooks::CachedMessageTournamentId("prize"), std::optional<std::string>("winter_cup"));
    EXPECT_EQ(MailboxHooks::CachedMessageTournamentId("absent"), std::nullopt);
    // Called through the interface, as the rest of the menu sees the screen. It hands out its two
    // currency displays and throws for the level display, which it does not offer.
    Ruvo::Lobby::ILobbyMenuInterface& menu = *screen;
    EXPECT_EQ(menu.GemsProgressUI(), screen->gemsNumericProgress.Get());
    EXPECT_EQ(menu.RuvoCoinsProgressUI(), screen->ruvoCoinsNumericProgress.Get());
    EXPECT_THROW(menu.XpLevelProgressUI(), Ruvo::Lobby::LobbyMenuNotImplemented);
}
