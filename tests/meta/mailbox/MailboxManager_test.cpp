// The feed's cache and the mailbox manager: paging for feeds of 8, 12 and 0 mails and a page
// before its predecessor, pushed mails, the read rule, the claim order and the pop-up queue.
// Without a lobby client in these tests a page that has to come from the backend is refused at
// once, which is how a test sees that it was asked for.
#include "meta/mailbox/MailboxManager.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MailClaims.h"
#include "engine/core/Log.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::OutOfMatch::Screens::Mailbox;
using Harlo::Quindle::Lobby::Mailbox::IMailboxListener;
using Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus;
using Ruvo::Account::MailClaims;

namespace {

// The id is repeated in the header so that a failed check names its mail. Nothing is claimable
// unless a test sets it.
FeedMailPtr Mail(const std::string& id, bool read = false) {
    auto mail = std::make_shared<FeedMail>();
    mail->_id = id;
    mail->status = read ? MailboxMailStatus::Read : MailboxMailStatus::Unread;
    mail->metadata.header = "Header " + id;
    return mail;
}

// Ids are numbered from first, so Mails(6, 2) gives m6 and m7. With pages of six, the mails of
// page n start at number n * 6.
std::vector<FeedMailPtr> Mails(int first, int count) {
    std::vector<FeedMailPtr> mails;
    for (int i = first; i < first + count; ++i) mails.push_back(Mail("m" + std::to_string(i)));
    return mails;
}

class MailboxTest : public ::testing::Test {
protected:
    // The claim hooks are static and the tests put in lambdas that capture their own locals by
    // reference. Without this reset a later test could call one whose locals are gone.
    void TearDown() override {
        MailClaims::ClaimPrizePackage = [](const Ruvo::Account::MailPackageClaim&, int) {
            return Engine::Promise<void>::Rejected("the package claim is not installed");
        };
        MailClaims::ClaimTournamentStars = [](const Ruvo::Account::MailStarsClaim&, int) {
            return Engine::Promise<void>::Rejected("the stars claim is not installed");
        };
    }
    // Whether loading the page is answered from the cache (true) or goes to the backend (false).
    static bool FromCache(int page) {
        // Works because either answer settles at once: resolved from the cache, or rejected for
        // want of a client. A page that cannot exist throws instead, and that exception passes on
        // to the caller.
        auto p = MailboxManager::LoadMailboxPage(page);
        EXPECT_FALSE(p.IsPending());
        return p.IsResolved();
    }
    // Sends the mail through the listener registry and not to the manager directly, so the
    // manager's registration as a listener is tested too.
    static void Deliver(const std::string& id, const std::string& metadata) {
        Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IMailboxListener>(
            [&](IMailboxListener& l) { l.OnMailReceived("feed", id, metadata); });
    }
    // Members are initialised in the order of declaration, so the runtime exists before the cache
    // is asked for.
    Engine::Testing::TestRuntime rt;
    MailboxMessageCache& cache = MailboxManager::Cache();
};

}  // namespace

TEST_F(MailboxTest, AFeedOfEightMails) {
    EXPECT_FALSE(FromCache(0));
    // Six mails fill the page, so the feed may go on and the cache cannot call itself whole yet.
    cache.UpdatePage(0, Mails(0, 6));
    EXPECT_FALSE(cache.IsFullyCached);
    EXPECT_TRUE(FromCache(0));
    EXPECT_FALSE(FromCache(1));
    // Two mails are fewer than the six a page holds, which proves that the feed ends here.
    cache.UpdatePage(1, Mails(6, 2));
    EXPECT_TRUE(cache.IsFullyCached);
    EXPECT_TRUE(FromCache(1));
    EXPECT_EQ(MailboxManager::LoadMailboxPage(1).Value().size(), 2u);
    // The exception comes from the call itself and not through a rejected promise, so a caller has
    // to guard the call as well as the result. Written as try and catch because the message is
    // compared too.
    try {
        MailboxManager::LoadMailboxPage(2);
        ADD_FAILURE() << "page 2 loaded";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Page 2 of the mailbox cannot exist!");
    }
    // Negative pages are a caller's mistake and throw invalid_argument, unlike a page past the
    // end, which throws out_of_range.
    for (int negative : {-1, -6}) {
        EXPECT_THROW(MailboxManager::LoadMailboxPage(negative), std::invalid_argument);
        EXPECT_THROW(cache.IsPageFullyCached(negative), std::invalid_argument);
    }
}

TEST_F(MailboxTest, AFeedOfTwelveAndAnEmptyFeed) {
    cache.UpdatePage(0, Mails(0, 6));
    cache.UpdatePage(1, Mails(6, 6));
    // Twelve mails fill two pages exactly, so neither page reveals the end. Only the empty page 2
    // stored below does.
    EXPECT_FALSE(cache.IsFullyCached);
    EXPECT_FALSE(FromCache(2));
    cache.UpdatePage(2, {});
    EXPECT_TRUE(cache.IsFullyCached);
    EXPECT_TRUE(FromCache(1));
    EXPECT_THROW(MailboxManager::LoadMailboxPage(2), std::out_of_range);

    MailboxManager::ClearCache();
    // An empty first page makes the cache both initialised and whole, so page 1 cannot exist, yet
    // page 0 may still be asked for again.
    cache.UpdatePage(0, {});
    EXPECT_TRUE(cache.IsFullyCached);
    EXPECT_TRUE(cache.IsInitialized());
    EXPECT_FALSE(FromCache(0)) << "a page with no slots is never taken from the cache";
    EXPECT_THROW(MailboxManager::LoadMailboxPage(1), std::out_of_range);
}

TEST_F(MailboxTest, PageTwoBeforePageOne) {
    cache.UpdatePage(0, Mails(0, 6));
    // Page 2 starts at slot 12, so three mails bring the size to 15 although only nine are cached.
    // The size counts the empty slots 6 to 11 as well.
    cache.UpdatePage(2, Mails(12, 3));
    EXPECT_EQ(cache.CacheSize(), 15);
    EXPECT_FALSE(cache.IsFullyCached) << "slots 6 to 11 are empty";
    EXPECT_FALSE(FromCache(1));
    cache.UpdatePage(1, Mails(6, 6));
    EXPECT_FALSE(cache.IsFullyCached) << "a full page does not look at the slots again";
    EXPECT_TRUE(FromCache(1));
    // Storing the short last page again makes the cache look over its slots, and with the gap now
    // filled it is whole.
    cache.UpdatePage(2, Mails(12, 3));
    EXPECT_TRUE(cache.IsFullyCached);
    const auto page2 = MailboxManager::LoadMailboxPage(2).Value();
    ASSERT_EQ(page2.size(), 3u);
    EXPECT_EQ(MailId(*page2[0]), "m12");
}

TEST_F(MailboxTest, APushedMailTopsPageZeroOnceAPageIsLoaded) {
    const std::string metadata = R"({"header":"Hello","message_type":"generic_message","stars":0})";
    // No page is loaded yet, so the mail must reach neither the unread count nor the cache.
    Deliver("early", metadata);
    EXPECT_EQ(MailboxManager::UnreadCount(), 0) << "dropped before any page";
    EXPECT_THROW(MailboxManager::GetCachedMessage("early"), std::out_of_range);

    cache.UpdatePage(0, Mails(0, 6));
    // The unread count is kept apart from the cached mails: it is set to 2 here while six unread
    // mails are cached, and a push adds one to it.
    MailboxManager::SetUnreadCountHard(2);
    Deliver("new", metadata);
    EXPECT_EQ(MailboxManager::UnreadCount(), 3);
    const auto page0 = cache.TryGetPage(0);
    EXPECT_EQ(MailId(*page0.front()), "new");
    EXPECT_EQ(page0.front()->metadata.header, "Hello");
    EXPECT_EQ(page0.front()->status, MailboxMailStatus::Unread);
    // The new mail goes in at the front, so each cached mail moves back by one slot and the size
    // grows from 6 to 7.
    EXPECT_EQ(cache.CacheSize(), 7);
    ASSERT_TRUE(MailboxManager::HasMessagesPendingToPopupInLobby());

    Deliver("new", metadata);  // already cached: counted, not inserted again
    EXPECT_EQ(MailboxManager::UnreadCount(), 4);
    EXPECT_EQ(cache.CacheSize(), 7);

    Engine::ScopedLogCapture log;
    // Metadata that cannot be parsed is logged and the mail left out, so the count stays at 4.
    Deliver("bad", "{not json");
    EXPECT_EQ(MailboxManager::UnreadCount(), 4);
    EXPECT_TRUE(log.Contains("the metadata of mail bad is not a feed mail"));

    // One pop empties the queue: the second delivery of the same mail raised the count but queued
    // no second pop-up.
    EXPECT_EQ(MailId(*MailboxManager::PopNextMessageToShowInLobby()), "new");
    EXPECT_FALSE(MailboxManager::HasMessagesPendingToPopupInLobby());
    EXPECT_THROW(MailboxManager::PopNextMessageToShowInLobby(), std::logic_error);
}

TEST_F(MailboxTest, AMailIsMarkedReadOnlyWithNothingLeftToClaim) {
    auto stars = Mail("stars");
    stars->metadata.stars = 5;
    auto package = Mail("package");
    package->metadata.claimable_package_id = "pkg";
    auto read = Mail("read", true);
    auto plain = Mail("plain");
    cache.UpdatePage(0, {stars, package, read, plain});
    MailboxManager::RegisterMessageForLobbyPopup("plain");
    // The queue itself does not refuse duplicates, but an id that is not in the cache throws.
    MailboxManager::RegisterMessageForLobbyPopup("plain");  // queued twice
    EXPECT_THROW(MailboxManager::RegisterMessageForLobbyPopup("absent"), std::out_of_range);

    // The result says whether this call changed the mail. It is false here for two reasons:
    // something is left to claim in the first two, and the third is read already.
    EXPECT_FALSE(MailboxManager::TrySetFeedMessageRead("stars"));
    EXPECT_FALSE(MailboxManager::TrySetFeedMessageRead("package"));
    EXPECT_FALSE(MailboxManager::TrySetFeedMessageRead("read"));
    EXPECT_TRUE(MailboxManager::TrySetFeedMessageRead("plain"));
    EXPECT_EQ(plain->status, MailboxMailStatus::Read);
    EXPECT_EQ(cache.TryGetPage(0)[3]->status, MailboxMailStatus::Read) << "one object in slots and index";
    EXPECT_FALSE(MailboxManager::TrySetFeedMessageRead("plain"));
    // The first of the two queue entries went with the read mark.
    EXPECT_EQ(MailId(*MailboxManager::PopNextMessageToShowInLobby()), "plain");
    EXPECT_THROW(MailboxManager::IsAllowedToMarkMessageAsRead("absent"), std::out_of_range);

    // Clearing returns the cache to its state before any page: lookups by id fail, and reading a
    // page throws instead of giving an empty one.
    MailboxManager::ClearCache();
    EXPECT_THROW(MailboxManager::GetCachedMessage("plain"), std::out_of_range);
    EXPECT_FALSE(MailboxManager::HasMessagesPendingToPopupInLobby());
    EXPECT_THROW(cache.TryGetPage(0), std::logic_error);
}

TEST_F(MailboxTest, ThePackageIsClaimedBeforeTheStarsAndAFailureStopsThere) {
    std::vector<std::string> calls;
    // Left pending so that the test decides when the package claim ends and can look at the calls
    // made until then.
    Engine::Promise<void> packageClaim;
    MailClaims::ClaimPrizePackage = [&](const Ruvo::Account::MailPackageClaim& c, int origin) {
        calls.push_back("package " + c.packageId + " " + c.tournamentId + " " + c.mailId + " " + std::to_string(origin));
        return packageClaim;
    };
    MailClaims::ClaimTournamentStars = [&](const Ruvo::Account::MailStarsClaim& c, int origin) {
        calls.push_back("stars " + c.ticketId + " " + c.mailId + " " + std::to_string(origin));
        return Engine::Promise<void>::Resolved();
    };
    auto both = Mail("both");
    both->metadata.claimable_package_id = "pkg";
    both->metadata.tournament_id = "t1";
    both->metadata.stars = 3;
    both->metadata.ticket_id = "ticket";
    cache.UpdatePage(0, {both});

    auto claim = MailboxManager::TryClaimEverythingFromMessage(both, MailboxManager::ORIGIN_INBOX_MESSAGE);
    EXPECT_EQ(calls, std::vector<std::string>{"package pkg t1 both 9"}) << "the stars wait for the package";
    // Resolving runs the rest of the chain before it returns, which is why the stars call and the
    // finished claim can be checked without stepping frames.
    packageClaim.Resolve();
    ASSERT_TRUE(claim.IsResolved());
    EXPECT_EQ(calls.back(), "stars ticket both 9");
    EXPECT_TRUE(both->metadata.is_claimed);
    EXPECT_TRUE(both->metadata.stars_claimed);
    // Both claimed flags are set now, so nothing is left to claim and the read mark is accepted.
    EXPECT_TRUE(MailboxManager::TrySetFeedMessageRead("both"));

    calls.clear();
    auto failing = Mail("failing");
    failing->metadata.claimable_package_id = "pkg";
    failing->metadata.stars = 3;
    cache.UpdatePage(0, {failing});
    // The hook captured the variable by reference, so the next claim gets this rejected promise
    // without the hook being installed again.
    packageClaim = Engine::Promise<void>::Rejected("refused");
    auto failed = MailboxManager::TryClaimEverythingFromMessage(failing, MailboxManager::ORIGIN_LOGIN_MESSAGE);
    EXPECT_TRUE(failed.IsRejected());
    EXPECT_EQ(calls.size(), 1u) << "no stars claim after a failed package claim";
    // The failed claim must leave the package claimable, and that in turn keeps the mail unread.
    EXPECT_FALSE(MailboxManager::TrySetFeedMessageRead("failing"));

    // The package hook would still hand out the rejected promise, so a resolved result shows that
    // no package claim was tried.
    EXPECT_TRUE(MailboxManager::TryClaimEverythingFromMessage(Mail("nothing"), 9).IsResolved());
}
