// The enrolment pop-up and the enrolment behind its button: what the pop-up shows of a
// tournament, the checks that send nothing, the outcome of each purchase reply, and the input
// lock that a purchase holds until it settles, failed or not.
#include "meta/tournaments/TournamentEnrolment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "contracts/tournaments/TournamentEnrolmentHooks.h"
#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/utils/LoadedImageDisplay.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/account/AccountFixture.h"
#include "tests/meta/tournaments/TournamentFixture.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using Ruvo::UI::FriendNotifications::InGameNotificationManager;
using Ruvo::UI::FriendNotifications::NotificationView;
using nlohmann::json;

namespace {

// A left click as the event system delivers it.
void Click(Engine::UI::Button& button) {
    Engine::UI::PointerEventData click;
    button.OnPointerClick(click);
}

constexpr double Hour = 3600;
using Status = Harlo::Quindle::Lobby::QuindleResponseStatus;

// The tournaments screen as the enrolment sees it.
class ScreenDouble : public Engine::Component, public ITournamentEnrolmentScreen {
public:
    // Keeps every balance in call order, so a test can check the amount as well as how often it
    // was shown.
    std::vector<int> coinsShown;
    int listsShown = 0;
    void ShowRuvoCoinsBalance(int ruvoCoins) override { coinsShown.push_back(ruvoCoins); }
    void LoadAndDisplayList() override { ++listsShown; }
};

// Each test gets a logged-in account, a pop-up built from its template, and backend calls replaced
// by recorders. A purchase stays pending until the test settles purchaseReply or localReply, which
// lets it look at the pop-up in between.
class TournamentEnrolmentTest : public Ruvo::Testing::AccountFixture, public Ruvo::Testing::TournamentRecords {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // Must come before Login, which dereferences the account manager that ClientServices hands
        // out.
        Ruvo::Account::ClientServices::Initialize();
        Login(*Accounts());  // 250 ruvo coins; zuko unlocked at level 2
        InstallTournaments();
        // The hooks are read after InstallTournaments, so TearDown puts back the values in place
        // after the install.
        savedInfo = TournamentEnrolmentHooks::GoToTournamentInfoScreen;
        savedReminder = TournamentEnrolmentHooks::RegisterTournamentStartedNotification;
        TournamentEnrolmentHooks::GoToTournamentInfoScreen = [this](const std::string& id) { infoScreens.push_back(id); };
        TournamentEnrolmentHooks::RegisterTournamentStartedNotification = [this](double seconds, const std::string& name) {
            reminders.emplace_back(seconds, name);
        };
        // The member is read when the purchase is made, not here, so a test may put a fresh
        // promise in it beforehand. The test settles the member after the call and the enrolment
        // sees it, because copies of a promise share one state.
        TournamentEnrolment::Backend().purchaseTicket = [this](const std::string& id) {
            purchases.push_back(id);
            return purchaseReply;
        };
        // Local purchases go into the same list as the others, so the size of purchases counts
        // both kinds.
        TournamentEnrolment::Backend().buyLocalTicket = [this](const std::string& id) {
            purchases.push_back(id);
            return localReply;
        };
        MakeMessageAndNotification();
        popup = Engine::SceneManager::Instantiate(TournamentEnrollPopup::TEMPLATE_NAME)->GetComponent<TournamentEnrollPopup>();
        screen = Engine::GameObject::Create("Tournaments")->AddComponent<ScreenDouble>();
        // One frame lets the newly created objects start before a test touches them.
        rt.Step();
    }
    void TearDown() override {
        // The hooks and the backend hold lambdas that capture this fixture. They outlive the test
        // unless undone here, and would then call into a destroyed object.
        TournamentEnrolmentHooks::GoToTournamentInfoScreen = savedInfo;
        TournamentEnrolmentHooks::RegisterTournamentStartedNotification = savedReminder;
        TournamentEnrolment::ResetBackend();
        Ruvo::Account::ClientServices::ResetForTesting();
        AccountFixture::TearDown();
    }

    // Asks ClientServices on each call; usable only between Initialize in SetUp and
    // ResetForTesting in TearDown.
    static Ruvo::Account::AccountManager* Accounts() { return Ruvo::Account::ClientServices::AccountManager(); }

    // Builds by hand the smallest message pop-up and banner that the enrolment can write to, so
    // tests read the texts back from real components.
    void MakeMessageAndNotification() {
        auto* popups = Engine::GameObject::Create("Popups");
        auto* manager = popups->AddComponent<Ruvo::UI::GenericPopupManager>();
        auto* messageObject = Engine::GameObject::Create("Message", popups);
        message = messageObject->AddComponent<Ruvo::UI::GenericPopup>();
        message->TitleText = Engine::GameObject::Create("Title", messageObject)->AddComponent<Engine::UI::Text>();
        message->DescriptionText = Engine::GameObject::Create("Text", messageObject)->AddComponent<Engine::UI::Text>();
        // The message starts hidden; it should appear only when the enrolment opens it.
        messageObject->SetActive(false);
        manager->_messagePopup = message;
        auto* banners = Engine::GameObject::Create("Notifications");
        auto* notifications = banners->AddComponent<InGameNotificationManager>();
        auto* viewObject = Engine::GameObject::Create("Generic", banners);
        banner = viewObject->AddComponent<NotificationView>();
        banner->_titleText = Engine::GameObject::Create("Title", viewObject)->AddComponent<Engine::UI::Text>();
        banner->_friendNameText = Engine::GameObject::Create("Text", viewObject)->AddComponent<Engine::UI::Text>();
        // Only the generic type has a view here, so the banner texts the tests read are those of
        // generic notifications.
        notifications->_notificationViewsByType = {{Ruvo::UI::FriendNotifications::NotificationType::GenericNotification, banner}};
    }

    // Shows the store's copy and answers the prize rows; the pop-up has appeared after that.
    void Open(const std::string& id) {
        // Goes through the screen hook with just the id. The pop-up stays hidden until its prize
        // query is answered, so opening without AnswerPrizes shows nothing.
        TournamentsScreenHooks::OpenEnrolmentPopup(id);
        AnswerPrizes(id);
    }
    void AnswerPrizes(const std::string& id) {
        // The query is matched by its text, id included, so a test with two open requests can
        // choose which to answer. No rows is a valid answer and still lets the pop-up appear.
        lobby.AnswerRows("from tournament_prizes_v2 where tournament_id == " + id, json::array());
        // Enough frames for the opening animation to finish; a test that checks the container's
        // scale needs it at 1.
        rt.StepFrames(30);
    }
    static json Priced(json t, int cost) {
        // Works on its own copy of the JSON, so the record passed in keeps its cost.
        t["participation_cost"] = cost;
        return t;
    }
    static void AddLocal(const std::string& id, bool ticket) {
        TournamentData local;
        local.id = id;
        local.name = "Local " + id;
        local.is_local = true;
        local.status = "open";
        local.match_counts = {{"coin_rush", 2}};
        local.StartTime = Engine::Time::WallNow() - std::chrono::hours(1000);
        local.EndTime = Engine::Time::WallNow() + std::chrono::hours(1000);
        if (ticket) {
            // The ticket takes the tournament's id, as in the store test for local tournaments.
            // Left out, the record counts as not registered.
            local.ticket.emplace();
            local.ticket->id = id;
        }
        TournamentDataUtils::AddLocalTournament(local);
    }

    bool Shown() const { return popup->GetGameObject().ActiveSelf(); }
    bool Visible(const Engine::Handle<Engine::GameObject>& o) const { return o.Get()->ActiveSelf(); }
    std::string TextOf(const Engine::Handle<Engine::UI::Text>& t) const { return t.Get()->GetText(); }
    bool MessageOpen() const { return message->IsOpen(); }
    std::string MessageTitle() const { return TextOf(message->TitleText); }
    std::string MessageText() const { return TextOf(message->DescriptionText); }
    std::string BannerText() const { return TextOf(banner->_friendNameText); }
    // True when everything a purchase locks is released: three buttons, the button group's alpha
    // and interactable flag, and the enrolling state. Extend it when the lock covers more, or a
    // control left locked will go unnoticed.
    bool TakesInput() const {
        return popup->_enrollButton.Get()->Interactable() && popup->_closeButton.Get()->Interactable() &&
               popup->_closeFullscreenButton.Get()->Interactable() && popup->_enrollButtonCanvasGroup.Get()->Alpha() == 1.0f &&
               popup->_enrollButtonCanvasGroup.Get()->Interactable() && !popup->IsEnrolling();
    }
    size_t MissionPictures() const {
        size_t n = 0;
        for (auto* child : popup->_prizeContainer.Get()->Children())
            if (!child->IsDestroyRequested() && child->GetComponent<Ruvo::OutOfMatch::Utils::LoadedImageDisplay>()) ++n;
        return n;
    }

    Ruvo::Testing::LobbyDouble lobby;
    // Plain pointers to scene objects made in SetUp; the fixture never deletes them.
    TournamentEnrollPopup* popup = nullptr;
    ScreenDouble* screen = nullptr;
    Ruvo::UI::GenericPopup* message = nullptr;
    NotificationView* banner = nullptr;
    std::vector<std::string> purchases;
    std::vector<std::string> infoScreens;
    std::vector<std::pair<double, std::string>> reminders;
    // A promise made by default is pending. One that has been settled cannot serve a second
    // purchase, so a test with several cases assigns a new one each time.
    Engine::Promise<PurchaseTicketResponse> purchaseReply;
    Engine::Promise<Ruvo::Tournaments::BuyLocalTournamentResponseData> localReply;
    std::function<void(const std::string&)> savedInfo;
    std::function<void(double, const std::string&)> savedReminder;
};

// The coins are the new balance, not the price. The reply table fills coins and ticket for
// failures as well, and there the account must keep its 250 coins and get no ticket: these fields
// count only on success.
PurchaseTicketResponse PurchaseReply(Status status, int coins, const std::string& ticket) {
    PurchaseTicketResponse r;
    r.status = status;
    r.ruvo_coins = coins;
    r.ticket_id = ticket;
    return r;
}

}  // namespace

TEST_F(TournamentEnrolmentTest, ThePopupShowsPriceTimesAndRegistrationOfTheTournament) {
    // The account has 250 coins, so 1,500 is shown in red while the fixture's default price of 100
    // stays white. The extra 120 s absorb the frames that run before the check: 3 h 2 min still
    // reads as 3 HOURS. With 1 h 2 min left, late is inside the two hours where registration is
    // closed.
    Load(json::array({Priced(Tournament("free", -Hour, 30 * Hour), 0), Priced(Tournament("dear", 3 * Hour + 120, 30 * Hour), 1500),
                      Tournament("mine", 2 * Hour + 120, 30 * Hour, "open", true), Tournament("late", -Hour, Hour + 120)}));
    AddLocal("local", false);
    struct Case {
        const char* id;
        const char* price;
        bool coinIcon;
        Engine::Color priceColor;
        // Null where the text names a weekday and so depends on the day the test runs; then just
        // the beginning is compared.
        const char* timeLine;
        bool enrollButton, registered, closed;
    };
    const Engine::Color red = Engine::Colors::Red, white = Engine::Colors::White;
    for (const Case& c : {
             Case{"free", "FREE", false, white, nullptr, true, false, false},  // a weekday 29 hours on
             Case{"dear", " 1,500", true, red, "STARTS <color=#FFFFFF>IN</color> <color=#FFFFFF>3 HOURS</color>", true, false, false},
             Case{"mine", " 100", true, white, "STARTS <color=#FFFFFF>IN</color> <color=#FFFFFF>2 HOURS</color>", false, true, false},
             Case{"late", " 100", true, white, "ENDS <color=#FFFFFF>IN</color> <color=#FFFFFF>1 HOUR</color>", false, false, true},
             Case{"local", "FREE", false, white, "Ends soon...", true, false, false},
         }) {
        SCOPED_TRACE(c.id);
        // Every row starts from a hidden pop-up with its closing animation done; otherwise the
        // check that it waits for the prize rows would see the previous row's showing.
        popup->Hide();
        rt.StepFrames(30);
        TournamentsScreenHooks::OpenEnrolmentPopup(c.id);
        EXPECT_FALSE(Shown()) << "not before the prize rows";
        AnswerPrizes(c.id);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(popup->EnrollTournamentData().Id, c.id);
        EXPECT_EQ(TextOf(popup->_nameText), TournamentDataUtils::GetDataByTournamentId(c.id).Name);
        EXPECT_EQ(TextOf(popup->_amountText), c.price);
        EXPECT_EQ(Visible(popup->_ruvoCoinIcon), c.coinIcon);
        EXPECT_EQ(popup->_amountText.Get()->GetColor(), c.priceColor);
        if (c.timeLine)
            EXPECT_EQ(TextOf(popup->_comeBackLaterText), c.timeLine);
        else
            EXPECT_EQ(TextOf(popup->_comeBackLaterText).rfind("ENDS <color=#FFFFFF>", 0), 0u);
        EXPECT_EQ(popup->_enrollButton.Get()->GetGameObject().ActiveSelf(), c.enrollButton);
        EXPECT_EQ(Visible(popup->_registeredLabel), c.registered);
        EXPECT_EQ(Visible(popup->_registrationClosedLabel), c.closed);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the text begins with the prefix.
        EXPECT_EQ(TextOf(popup->_startTimeText).rfind(std::string(c.id) == "local" ? "" : "STARTS: ", 0), 0u);
        EXPECT_EQ(TextOf(popup->_starsMinText), "0");
        EXPECT_NEAR(popup->_popupContainer.Get()->GetTransform().LocalScale().x, 1.0f, 1e-4);
        // One picture for each match type in the store's copy; leftovers from earlier rows would
        // raise the number.
        EXPECT_EQ(MissionPictures(), TournamentDataUtils::GetDataByTournamentId(c.id).MatchCounts.size());
    }
    // The local row ran last and is still on show, so this checks its start line exactly. A new
    // row must go before it.
    EXPECT_EQ(TextOf(popup->_startTimeText), "");

    // Goes through the button's own click handling, so the test also covers the wiring of the
    // close button.
    Click(*popup->_closeButton.Get());
    rt.StepFrames(30);
    EXPECT_FALSE(Shown());
}

TEST_F(TournamentEnrolmentTest, AFailedPrizeQueryLeavesThePopupHiddenAndALaterShowWins) {
    Load(json::array({Tournament("a", -Hour, 30 * Hour), Tournament("b", -Hour, 30 * Hour)}));
    TournamentsScreenHooks::OpenEnrolmentPopup("a");
    // After a failed query nothing appears, and the pop-up must still accept another request,
    // which the next part relies on.
    lobby.Fail("from tournament_prizes_v2 where tournament_id == a", "down");
    rt.StepFrames(5);
    EXPECT_FALSE(Shown());

    TournamentsScreenHooks::OpenEnrolmentPopup("a");
    TournamentsScreenHooks::OpenEnrolmentPopup("b");
    AnswerPrizes("b");
    // The reply to the older request must be dropped. What counts is which tournament was asked
    // for last, not which answer came in last; otherwise the player would see a, having tapped b.
    AnswerPrizes("a");  // arrives last, asked first
    EXPECT_EQ(popup->EnrollTournamentData().Id, "b");
    EXPECT_EQ(TextOf(popup->_nameText), "T b");
}

TEST_F(TournamentEnrolmentTest, ShortDatesAndTimesAreUsEnglish) {
    const char* tz = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text getenv points to. Afterwards tz is
    // used merely to tell whether the variable was set.
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new zone; the expected texts are local times and hold only
    // in UTC.
    tzset();
    struct Case {
        std::time_t at;
        const char* text;
    };
    // The values are epoch seconds. 1767225600 is midnight on 1 January 2026; 1798417800 lies
    // 31192200 s later, which is 361 days and 1800 s, hence 12/28 at 12:30 AM. Hour 0 is written
    // as 12, minutes keep two digits while the other numbers are not padded, and seconds are cut:
    // 23:59:59 stays 11:59 PM.
    for (const Case& c : {Case{1798448640, "12/28/2026 9:04 AM"}, Case{1798417800, "12/28/2026 12:30 AM"},
                          Case{1798463100, "12/28/2026 1:05 PM"}, Case{1798502399, "12/28/2026 11:59 PM"},
                          Case{1767225600, "1/1/2026 12:00 AM"}}) {
        EXPECT_EQ(TournamentEnrollPopup::ShortDateTime(std::chrono::system_clock::from_time_t(c.at)), c.text);
    }
    // A variable that was unset must be unset again, since an empty TZ is not the same as none.
    // The tzset after it hands the old zone to the tests that follow.
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Two rows stop before the backend: 250 coins do not cover a cost of 1000, and a ruvan at level 2
// does not reach level 5. The strong row can pay its price, so there the level check is what stops
// it.
TEST_F(TournamentEnrolmentTest, ChecksThatStopSendNothing) {
    json strong = Tournament("strong", -Hour, 30 * Hour);
    strong["minimum_ruvan_level"] = 5;  // zuko is at 2
    Load(json::array({Priced(Tournament("dear", -Hour, 30 * Hour), 1000), Priced(Tournament("free", -Hour, 30 * Hour), 0), strong}));
    struct Case {
        const char* id;
        int coins;
        const char* banner;
        const char* messageTitle;
        const char* messageText;
        bool sent;
    };
    for (const Case& c : {
             Case{"dear", 250, "Keep playing to earn more ruvo coins!", "", "", false},
             Case{"strong", 250, "", "No ruvan in minimum level",
                  "To participate in this tournament, you need a ruvan upgraded to power level 5", false},
             Case{"free", 0, "", "", "", true},  // a free tournament passes the coin check with no coins
         }) {
        SCOPED_TRACE(c.id);
        purchases.clear();
        // Banner and message keep their last text, so without clearing them a row could pass or
        // fail on the one before.
        banner->_friendNameText.Get()->SetText("");
        message->CloseManually();
        Accounts()->SetRuvoCoins(c.coins);
        Open(c.id);
        popup->EnrollClicked();
        EXPECT_EQ(purchases.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(BannerText(), c.banner);
        EXPECT_EQ(MessageOpen(), *c.messageTitle != '\0');
        if (MessageOpen()) {
            EXPECT_EQ(MessageTitle(), c.messageTitle);
            EXPECT_EQ(MessageText(), c.messageText);
        }
        // A stopped attempt must not leave the pop-up enrolling. In the free row the promise is
        // never settled, so the purchase is still running at the end; a row added after it would
        // meet a locked pop-up.
        EXPECT_EQ(popup->IsEnrolling(), c.sent);
    }
}

TEST_F(TournamentEnrolmentTest, EachPurchaseReplyHasItsOutcomeAndInputComesBack) {
    struct Case {
        const char* name;
        double startIn;
        bool fails;
        Status status;
        // The balance the reply reports. The second row uses 140, although 250 less the price of
        // 100 would be 150, so the account must take the server's number and not work it out
        // itself.
        int newCoins;
        // what follows
        const char* banner;
        const char* messageTitle;
        // On success the start time decides: under way leads to the info screen and hides the
        // pop-up, while a later start sets a reminder, reloads the list and shows the pop-up again
        // as registered. A block hides the pop-up; the other failures leave it open for another
        // try.
        bool ticket, infoScreen, reminder, shownAfter, blocked;
        int coinsAfter;
    };
    for (const Case& c : {
             Case{"started", -Hour, false, Status::STATUS_SUCCESS, 150, "", "", true, true, false, false, false, 150},
             Case{"starts in 10 minutes", 600, false, Status::STATUS_SUCCESS, 140, "", "", true, false, true, true, false, 140},
             Case{"not enough coins", -Hour, false, Status::STATUS_NOT_ENOUGH2, 0, "Keep playing to earn more ruvo coins!", "",
                  false, false, false, true, false, 250},
             Case{"blocked", -Hour, false, Status::STATUS_FEATURE_BLOCK, 0, "", "Enroll Failed", false, false, false, false, true, 250},
             Case{"refused", -Hour, false, Status::STATUS_NOT_FOUND, 0, "", "ERROR", false, false, false, true, false, 250},
             Case{"request failed", -Hour, true, Status::STATUS_SUCCESS, 0, "", "ERROR", false, false, false, true, false, 250},
         }) {
        SCOPED_TRACE(c.name);
        TournamentDataUtils::AllowReinitialization();  // the list from scratch
        Load(json::array({Tournament("t", c.startIn, 30 * Hour)}));
        Accounts()->SetRuvoCoins(250);
        purchases.clear();
        infoScreens.clear();
        reminders.clear();
        screen->coinsShown.clear();
        screen->listsShown = 0;
        banner->_friendNameText.Get()->SetText("");
        message->CloseManually();
        // The previous row has settled the old promise; returning that one would finish this
        // purchase at once and the locked state could not be seen.
        purchaseReply = Engine::Promise<PurchaseTicketResponse>();
        Open("t");
        popup->EnrollClicked();
        popup->EnrollClicked();  // a second tap while the first runs
        // One entry in spite of two taps: the second is ignored while the first purchase is
        // pending.
        EXPECT_EQ(purchases, std::vector<std::string>{"t"});
        // While the reply is awaited the pop-up cannot be closed and the button group is dimmed to
        // half.
        EXPECT_FALSE(popup->_closeButton.Get()->Interactable());
        EXPECT_EQ(popup->_enrollButtonCanvasGroup.Get()->Alpha(), 0.5f);
        if (c.fails)
            purchaseReply.Reject("socket closed");
        else
            purchaseReply.Resolve(PurchaseReply(c.status, c.newCoins, "ticket-new"));
        // Showing the pop-up again sends a new prize query, and it appears only once that is
        // answered.
        if (c.shownAfter && c.ticket) AnswerPrizes("t");  // shown again, registered
        rt.StepFrames(30);

        const TournamentDataClone after = TournamentDataUtils::GetDataByTournamentId("t");
        EXPECT_EQ(after.HasTicket, c.ticket);
        if (c.ticket) EXPECT_EQ(after.ticket.Id, "ticket-new");
        EXPECT_EQ(after.IsBlockedForAccount, c.blocked);
        EXPECT_EQ(Accounts()->Account().RuvoCoins, c.coinsAfter);
        EXPECT_EQ(BannerText(), c.banner);
        EXPECT_EQ(MessageOpen(), *c.messageTitle != '\0');
        if (MessageOpen()) {
            EXPECT_EQ(MessageTitle(), c.messageTitle);
            // A block has a text of its own; a refusal by the server and a request that failed
            // outright share the general one.
            EXPECT_EQ(MessageText(), std::string(c.blocked ? TournamentEnrolment::ENROLL_COOLDOWN_BLOCK_MESSAGE
                                                           : TournamentEnrolment::FAILED_ENROLL_MESSAGE));
        }
        EXPECT_EQ(infoScreens, c.infoScreen ? std::vector<std::string>{"t"} : std::vector<std::string>{});
        // The screen's balance is updated exactly once on success and not at all after a failure.
        EXPECT_EQ(screen->coinsShown, c.ticket ? std::vector<int>{c.newCoins} : std::vector<int>{});
        EXPECT_EQ(screen->listsShown, c.reminder ? 1 : 0) << "the list again for a tournament still to start";
        ASSERT_EQ(reminders.size(), c.reminder ? 1u : 0u);
        if (c.reminder) {
            // Frames have run since the load, so slightly less than 600 s can remain; hence the
            // tolerance.
            EXPECT_NEAR(reminders[0].first, 600, 1);
            EXPECT_EQ(reminders[0].second, "T t");
        }
        EXPECT_EQ(Shown(), c.shownAfter);
        if (c.shownAfter && c.ticket) {
            EXPECT_TRUE(Visible(popup->_registeredLabel));
            EXPECT_FALSE(popup->_enrollButton.Get()->GetGameObject().ActiveSelf());
        }
        // The lock must be released in every row, even where the pop-up is now hidden, or its next
        // showing would come up locked.
        EXPECT_FALSE(popup->IsEnrolling());
        EXPECT_TRUE(popup->_closeButton.Get()->Interactable());
        EXPECT_EQ(popup->_enrollButtonCanvasGroup.Get()->Alpha(), 1.0f);
        // The full check is made only where the pop-up is open and the enrol button is still
        // offered; with a ticket that button is inactive.
        if (c.shownAfter && !c.ticket) EXPECT_TRUE(TakesInput());
    }
}

TEST_F(TournamentEnrolmentTest, AfterReply604ASecondTapShowsTheBlockWithoutARequest) {
    Load(json::array({Tournament("t", -Hour, 30 * Hour)}));
    Open("t");
    popup->EnrollClicked();
    // This status marks the stored record as blocked. That mark, not the pop-up, is what stops the
    // second attempt.
    purchaseReply.Resolve(PurchaseReply(Status::STATUS_FEATURE_BLOCK, 0, ""));
    rt.StepFrames(30);
    ASSERT_TRUE(TournamentDataUtils::GetDataByTournamentId("t").IsBlockedForAccount);
    message->CloseManually();

    Open("t");
    popup->EnrollClicked();
    // Still the one purchase from the first tap: the blocked record ends the second attempt before
    // the backend is called, with the same message and the pop-up hidden again.
    EXPECT_EQ(purchases.size(), 1u);
    EXPECT_EQ(MessageTitle(), "Enroll Failed");
    rt.StepFrames(30);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(popup->IsEnrolling());
}

TEST_F(TournamentEnrolmentTest, ALocalPurchaseThatFailsSettlesAndThePopupTakesInputAgain) {
    AddLocal("local", false);
    // Removes the recorder set in SetUp, so the purchase takes the real path and fails there.
    TournamentEnrolment::ResetBackend();  // the local tournaments manager itself: no lobby client here
    Open("local");
    popup->EnrollClicked();
    rt.StepFrames(30);
    EXPECT_TRUE(MessageOpen());
    EXPECT_EQ(MessageTitle(), "ERROR");
    EXPECT_EQ(MessageText(), "Failed to enroll to tournament.\nPlease try again");
    // After a failed local purchase the pop-up stays open with its input back, so the player can
    // try again.
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(TakesInput());
    EXPECT_FALSE(TournamentDataUtils::GetDataByTournamentId("local").HasTicket);
}

TEST_F(TournamentEnrolmentTest, ALocalPurchaseKeepsTheTicketTheReloadBrought) {
    AddLocal("local", false);
    Open("local");
    popup->EnrollClicked();
    // The manager's reply comes after it has loaded the local tournaments again, ticket included.
    AddLocal("local", true);
    Ruvo::Tournaments::BuyLocalTournamentResponseData reply;
    reply.ticket_id = "local";
    reply.ruvo_coins = 250;
    localReply.Resolve(reply);
    rt.StepFrames(30);
    // If a message did open, its text is printed with the failure and tells what went wrong.
    EXPECT_FALSE(MessageOpen()) << MessageText();
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("local").HasTicket);
    // The tournament began a thousand hours ago, so success leads straight to the info screen and
    // the pop-up closes.
    EXPECT_EQ(infoScreens, std::vector<std::string>{"local"});
    EXPECT_FALSE(Shown());
}
