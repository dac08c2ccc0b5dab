// The tournaments, the local tournaments, the mailbox and the news through the real lobby client
// and HTTP client against the dev backend.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/news/ClientNewsManager.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/account/MatchSelectionUtils.h"
#include "tests/backend/lobby/LobbyFixture.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using namespace Ruvo::OutOfMatch::Screens::Mailbox;
using Ruvo::Tournaments::LocalTournamentsManager;
using nlohmann::json;

namespace {

// Adds one helper to the lobby fixture. The tests below share its pattern: connect, start a call
// that returns a promise, settle it, then read the result or the data the call left in the static
// managers.
class TournamentsDevBackendTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    template <class P>
    void Settle(const P& p, const char* what) {
        // Polls until the promise has left the pending state, then requires that it resolved.
        // ASSERT_TRUE returns from Settle and not from the calling test, so after a failure here
        // the test goes on to its next line with the failure recorded.
        ASSERT_TRUE(Until([&] { return !p.IsPending(); })) << what;
        ASSERT_TRUE(p.IsResolved()) << what << ": " << Engine::ErrorMessage(p.GetError());
    }
};

}  // namespace

TEST_F(TournamentsDevBackendTest, TheListLoadsATicketIsBoughtAndTheReloadBringsIt) {
    ConnectAndAuthenticate();
    auto load = TournamentDataUtils::LoadTournamentsData();
    Settle(load, "list");
    // The value tells whether a load took place: true here, false further down, where the call
    // comes too early for another one.
    EXPECT_TRUE(load.Value());
    auto winter = TournamentDataUtils::GetDataByTournamentId("winter_cup");
    EXPECT_TRUE(winter.IsRegistrationAllowed());
    EXPECT_TRUE(winter.IsStarted());
    // 48 hours are 172800 seconds; the 30 seconds of tolerance cover the time spent since the
    // tournament was placed.
    EXPECT_NEAR(std::chrono::duration<double>(winter.EndTime - Engine::Time::WallNow()).count(), 48 * 3600.0, 30.0);  // as the dev backend placed it
    // The division drops the fraction, so 23 stands for 82800 to 86399 seconds left. A start
    // placed 24 hours ahead falls into that range once a second has passed.
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("spring_cup").SecondsToStart() / 3600, 23);

    auto bought = std::make_shared<PurchaseTicketRequest>("winter_cup")->Send();
    Settle(bought, "purchase");
    ASSERT_EQ(bought.Value().status, Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_SUCCESS);
    // Puts the ticket into the local data without asking the backend, and the returned tournament
    // is playable at once. That the backend knows the ticket too is shown by the reload at the
    // end.
    winter = TournamentDataUtils::AddTicketLocally("winter_cup", bought.Value().ticket_id);
    EXPECT_TRUE(winter.IsPlayable());

    auto pictures = TournamentsManager::GetTournamentMissionRewards("winter_cup");
    Settle(pictures, "mission pictures");
    // The call stores its result in the tournament's data, so the tournament is looked up again;
    // winter is a copy taken earlier.
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("winter_cup").MatchTypeRewards.size(), 2u);

    auto again = TournamentDataUtils::LoadTournamentsData();
    // Checked without waiting: a call inside the 600 seconds resolves before it returns, with
    // false and no new load.
    ASSERT_TRUE(again.IsResolved());
    EXPECT_FALSE(again.Value()) << "within 600 s";
    // Has to come before the reload. Without it the next call would again resolve with false, and
    // the lookup by ticket would find just the ticket added locally above.
    TournamentDataUtils::AllowReinitialization();
    auto reload = TournamentDataUtils::LoadTournamentsData();
    Settle(reload, "reload");
    EXPECT_EQ(TournamentDataUtils::GetDataByTicketId(bought.Value().ticket_id).Id, "winter_cup");
}

TEST_F(TournamentsDevBackendTest, ALocalTicketIsBoughtAndItsLeaderboardRanked) {
    ConnectAndAuthenticate();
    Settle(TournamentDataUtils::LoadTournamentsData(), "list");
    auto load = LocalTournamentsManager::LoadData();
    Settle(load, "local tournaments");
    // Local tournaments are found through the same lookup as those of the list once
    // LocalTournamentsManager has loaded them.
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("local_cup").IsRegistrationAllowed());
    auto bought = LocalTournamentsManager::BuyTicket("local_cup");
    Settle(bought, "local ticket");
    // A local ticket carries the tournament's own id, unlike winter_cup, whose ticket id is taken
    // from the purchase reply.
    EXPECT_EQ(bought.Value().ticket_id, "local_cup");
    // Fetched after the purchase, because the result is a copy and one taken earlier would not
    // show the ticket.
    const auto local = TournamentDataUtils::GetDataByTournamentId("local_cup");
    EXPECT_TRUE(local.IsPlayable());
    const auto rows = LocalTournamentsManager::GetLeaderboardData("local_cup");
    // Diamonds decide before kills: three diamonds stand above one diamond with nine kills. The
    // third row is counted but not checked by name.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Rival One");  // 3 diamonds
    EXPECT_EQ(rows[1].name, "Rival Two");  // 1 diamond, 9 kills

    // An unknown tournament is an answer and not an error: the promise resolves, so Settle passes,
    // and the refusal is in the status. Callers have to check the status as well as the promise.
    auto refused = LocalTournamentsManager::BuyTicket("no_such_cup");
    Settle(refused, "refused local ticket");
    EXPECT_EQ(refused.Value().status, Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_NOT_FOUND);
}

TEST_F(TournamentsDevBackendTest, APushedMailTopsPageZeroIsCountedAndMarkedRead) {
    ConnectAndAuthenticate();
    // Stores m0 to m7 with push switched off, so the client has to learn of them by asking. The
    // last one stored, m7, is expected at the top.
    for (int i = 0; i < 8; ++i)
        backend->Post("/__test/mailbox/push", {{"id", AccountId()}, {"mail_id", "m" + std::to_string(i)},
                                               {"metadata", {{"header", "H"}, {"message_type", "generic_message"}}},
                                               {"push", false}});
    // The manager's state is static. Clearing it makes the count and the pages below come from the
    // backend and not from something cached earlier in the process.
    MailboxManager::ClearCache();
    auto unread = MailboxManager::LoadUnreadCount();
    Settle(unread, "status");
    EXPECT_EQ(MailboxManager::UnreadCount(), 8);
    auto page0 = MailboxManager::LoadMailboxPage(0);
    Settle(page0, "page 0");
    // A page holds six mails, so eight mails give pages of 6 and 2. After the short second page
    // the cache counts as complete.
    ASSERT_EQ(page0.Value().size(), 6u);
    EXPECT_EQ(MailId(*page0.Value()[0]), "m7");
    auto page1 = MailboxManager::LoadMailboxPage(1);
    Settle(page1, "page 1");
    EXPECT_EQ(page1.Value().size(), 2u);
    EXPECT_TRUE(MailboxManager::Cache().IsFullyCached);

    // This mail leaves out the push flag and reaches the connected client by itself: the count
    // goes from 8 to 9 without another LoadUnreadCount.
    backend->Post("/__test/mailbox/push", {{"id", AccountId()}, {"mail_id", "new"},
                                           {"metadata", {{"header", "Prize"}, {"message_type", "tournament_finished_got_prize"}}}});
    ASSERT_TRUE(Until([] { return MailboxManager::UnreadCount() == 9; })) << "the pushed mail counted";
    const auto top = MailboxManager::LoadMailboxPage(0);
    // Resolved without waiting, so the pushed mail was put at the head of the cached pages and no
    // page was fetched again.
    ASSERT_TRUE(top.IsResolved()) << "from the cache";
    EXPECT_EQ(MailId(*top.Value()[0]), "new");
    EXPECT_TRUE(top.Value()[0]->metadata.IsTournamentMessage());
    ASSERT_TRUE(MailboxManager::TrySetFeedMessageRead("new"));
    // Marking a mail and lowering the count are separate calls, and the caller makes both.
    MailboxManager::DecrementUnreadCount();
    // The mark reaches the backend some time after the call, so each poll fetches the mailbox
    // again and looks for status 1 on this mail.
    ASSERT_TRUE(Until([&] {
        for (const auto& m : backend->Get("/__test/mailbox", {{"id", AccountId()}}))
            if (m["id"] == "new") return m["status"] == 1;
        return false;
    })) << "marked read on the backend";
}

TEST_F(TournamentsDevBackendTest, NewsAreFetchedOncePerRunAndTheTicketUpdateIsLogged) {
    backend->Post("/__test/http_fail", {{"path", "/api/news"}, {"count", 4}});  // every attempt of one call
    auto failed = Ruvo::OutOfMatch::News::ClientNewsManager::GetNews();
    // Settle would fail here, as it requires a resolved promise; this wait accepts either outcome.
    ASSERT_TRUE(Until([&] { return !failed.IsPending(); }));
    EXPECT_TRUE(failed.IsRejected()) << "a failure is forgotten";
    auto first = Ruvo::OutOfMatch::News::ClientNewsManager::GetNews();
    // A rejected promise is not handed out again, so this call starts a new fetch. The next call
    // joins that fetch, which is why waiting for first is enough to find second resolved.
    EXPECT_FALSE(first.SameAs(failed));
    auto second = Ruvo::OutOfMatch::News::ClientNewsManager::GetNews();
    Settle(first, "news");
    ASSERT_TRUE(second.IsResolved());
    ASSERT_EQ(first.Value().size(), 1u);
    EXPECT_EQ(first.Value()[0].title, "Season two");
    EXPECT_NEAR(std::chrono::duration<double>(Engine::Time::WallNow() - first.Value()[0].NewsDateTime).count(), 3600, 1);
    EXPECT_TRUE(Ruvo::OutOfMatch::News::ClientNewsManager::GetNews().IsResolved());
    // Three calls after the failure led to one counted request; the four attempts made to fail are
    // not part of this number.
    EXPECT_EQ(backend->Get("/__test/news/requests")["count"], 1);

    // The capture and the installation come before the ticket update is sent, so that its log line
    // is produced and caught.
    Engine::ScopedLogCapture log;
    InstallTournaments();
    ConnectAndAuthenticate();
    backend->Post("/__test/tournaments/ticket_update",
                  {{"id", AccountId()}, {"tournament_id", "winter_cup"}, {"final_rank", 2}, {"secret_prize_code", "HIDDEN-42"}});
    ASSERT_TRUE(Until([&] { return log.Contains("GOT TICKET UPDATE: T_ID: winter_cup FINAL_RANK: 2"); }));
    // Means something only after the wait above: by then the update has been handled and logged,
    // so a leaked code would already be in the log.
    EXPECT_FALSE(log.Contains("HIDDEN-42")) << "the prize code reaches no log";
}

TEST_F(TournamentsDevBackendTest, BannersPrizesAndFreeMatchTypesComeFromTheBackendsTables) {
    ConnectAndAuthenticate();
    Settle(TournamentDataUtils::LoadTournamentsData(), "list");
    Settle(LocalTournamentsManager::LoadData(), "local tournaments");
    auto banners = TournamentsManager::GetTournamentBanners();
    Settle(banners, "banners");
    ASSERT_EQ(banners.Value().size(), 2u);
    // A banner can point at a local tournament by its id; this one names the local_cup loaded
    // above.
    EXPECT_EQ(banners.Value()[1].target_local_tournament_id, "local_cup");

    // The catalogue has to be cached first, because GetPrizeData answers directly from it and
    // returns no promise to wait for.
    auto index = Ruvo::OutOfMatch::RealPrizes::RealPrizeUtils::CachePrizeInformation();
    Settle(index, "prize catalogue");
    EXPECT_EQ(Ruvo::OutOfMatch::RealPrizes::RealPrizeUtils::GetPrizeData("headphones").display_name, "Headphones");
    auto won = Ruvo::OutOfMatch::RealPrizes::RealPrizeUtils::GetOrCachePrizeDatas();
    Settle(won, "won prizes");
    EXPECT_TRUE(won.Value().empty()) << "a new account has no prize codes";

    // Taken by reference, so that the recache fills the same global object that IsFreeMatchType
    // then reads. The lookup answers at once, so the recache has to settle before it.
    auto& free = Ruvo::OutOfMatch::Utils::MatchSelectionUtils::GlobalFreeMatchTypeCache();
    Settle(free.ForceRecacheNow(), "free match types");
    EXPECT_TRUE(free.IsFreeMatchType("coin_rush"));
    // The negative case shows that the cache does not simply say yes to any match type.
    EXPECT_FALSE(free.IsFreeMatchType("battle_royale"));
}
