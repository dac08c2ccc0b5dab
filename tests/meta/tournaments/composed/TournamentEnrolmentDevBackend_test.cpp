// Enrolling from the enrolment pop-up on the tournaments scene against the dev backend, through
// the real lobby, the client's tournament install and the scenes manager: a started online
// tournament and a local one end on "Tournament Info" with the ticket in the store, the account's
// coins as the backend left them and the backend's next list bringing the same ticket; one that
// starts later comes back in the pop-up as registered.
#include <gtest/gtest.h>

#include <string>

#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "match/core/LocalPlayManager.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using Ruvo::Helpers::RuvoScenesManager;
using Ruvo::Tournaments::LocalTournamentsManager;

// A screen of the lobby bundle that only has to be there.
class BareScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    // Assigned right after AddComponent(), which takes no argument for it; until then SceneName()
    // returns an empty string.
    std::string name;
    std::string SceneName() const override { return name; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

class TournamentEnrolmentDevBackendTest : public AccountDevBackendFixture {
protected:
    // The order matters: the first login yields the account id, the record is posted under that
    // id, and only the second login's reply, taken after the post, goes to InitAccount(). The
    // pop-up and the scenes follow, then the online list and the local tournaments.
    void SetUp() override {
        AccountDevBackendFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // checked here before the backend is used.
        if (HasFatalFailure()) return;
        const std::string accountId = Login()["id"];
        backend->Post("/__test/account_record",
                      {{"id", accountId},
                       {"record",
                        {{"resources",
                          {{"ruvo_coins", 2000},
                           {"ruvan_levels", {{{"name", "blaze"}, {"level", 1}}}},
                           {"ruvan_power", {{{"name", "blaze"}, {"power", 0}}}},
                           {"unlocked_ruvans", {"blaze"}}}}}}});
        // The earlier reply predates the posted record; this one carries the 2,000 coins that the
        // assertion below expects.
        const json reply = Login();
        ConnectAndAuthenticate();
        Accounts()->InitAccount(reply);
        ASSERT_EQ(Accounts()->Account().RuvoCoins, 2000);
        InstallTournaments();
        MakeMessagePopup();
        ASSERT_NO_FATAL_FAILURE(LoadTournamentScenes());
        ASSERT_NO_FATAL_FAILURE(Await(TournamentDataUtils::LoadTournamentsData(), "tournaments"));
        ASSERT_NO_FATAL_FAILURE(Await(LocalTournamentsManager::LoadData(), "local tournaments"));
    }

    void TearDown() override {
        // LocalPlayManager is used through static calls, so the tutorial count one test loads
        // would otherwise still be there for the next.
        Match::LocalPlayManager::ResetForTesting();
        AccountDevBackendFixture::TearDown();
    }

    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }

    // Builds the smallest pop-up the tests can read, a title and a description, and hands it to
    // the manager. The tests use IsOpen() on it to tell whether an enrolment reported a problem.
    void MakeMessagePopup() {
        auto* popups = Engine::GameObject::Create("Popups");
        auto* manager = popups->AddComponent<UI::GenericPopupManager>();
        auto* messageObject = Engine::GameObject::Create("Message", popups);
        message = messageObject->AddComponent<UI::GenericPopup>();
        message->TitleText = Engine::GameObject::Create("Title", messageObject)->AddComponent<Engine::UI::Text>();
        message->DescriptionText = Engine::GameObject::Create("Text", messageObject)->AddComponent<Engine::UI::Text>();
        messageObject->SetActive(false);
        manager->_messagePopup = Engine::Handle<UI::GenericPopup>(message);
    }
    // The tournaments bundle with bare screens; the enrolment pop-up lives on "Tournaments".
    void LoadTournamentScenes() {
        Engine::GameObject::Create("ScenesManager")->AddComponent<RuvoScenesManager>();
        for (const auto& n : RuvoScenesManager::BundleScenes(Ruvo::Helpers::ScenesBundle::TournamentsLobby)) {
            // The name is captured by value because the builder is kept and run when the scene
            // loads, after this loop's reference is gone.
            Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
                auto* root = Engine::GameObject::Create(n);
                // The root scene gets its own manager and a blocker on a canvas, and returns early
                // so that no BareScreen is added to it.
                if (n == "Root") {
                    root->AddComponent<Ruvo::Helpers::RootSceneManager>();
                    auto* blocker = Engine::GameObject::Create("Blocker");
                    blocker->AddComponent<Engine::UI::Canvas>();
                    blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
                    return;
                }
                root->AddComponent<BareScreen>()->name = n;
                if (n == "Tournaments") Engine::SceneManager::Instantiate(TournamentEnrollPopup::TEMPLATE_NAME, root);
            });
        }
        Await(RuvoScenesManager::LoadSceneBundle(Ruvo::Helpers::ScenesBundle::TournamentsLobby, 4), "scenes");
        ASSERT_TRUE(Until([] { return RuvoScenesManager::CurrentOpenedSceneName() == "Tournaments"; }));
        // Looked up only once "Tournaments" is open, since that scene's builder is what creates
        // the pop-up.
        popup = TournamentEnrollPopup::Live();
        ASSERT_NE(popup, nullptr);
    }

    // Leaves the pop-up showing the given tournament with its enrol button visible. It can be
    // called again for a tournament already on show, as the first test does with "winter_cup", but
    // fails for one already registered, whose button is hidden.
    void OpenPopup(const std::string& id) {
        TournamentsScreenHooks::OpenEnrolmentPopup(id);
        // Being active is not enough: a pop-up still open from another tournament would pass at
        // once with the old data, so the id is checked too.
        ASSERT_TRUE(Until([&] { return popup->GetGameObject().ActiveSelf() && popup->EnrollTournamentData().Id == id; }))
            << "the pop-up of " << id;
        Advance(0.5);
        ASSERT_TRUE(popup->_enrollButton.Get()->GetGameObject().ActiveSelf());
    }
    void EnrolAndReachTheInfoScreen(const std::string& id) {
        ASSERT_NO_FATAL_FAILURE(OpenPopup(id));
        popup->EnrollClicked();
        // Must start from another scene, or this wait would pass before the enrolment has done
        // anything. If it times out, the failure prints what the message pop-up says.
        ASSERT_TRUE(Until([] { return RuvoScenesManager::CurrentOpenedSceneName() == "Tournament Info"; }))
            << (message->IsOpen() ? message->DescriptionText.Get()->GetText() : "no message");
        // The info scene has the same name for every tournament, so the selected id is what shows
        // that the right one was opened.
        EXPECT_EQ(TournamentsManager::LastSelectedTournamentId(), id);
        EXPECT_FALSE(popup->IsEnrolling());
        EXPECT_FALSE(message->IsOpen());
    }

    // Both are plain pointers to components owned by their game objects; SetUp() fills them for
    // each test.
    UI::GenericPopup* message = nullptr;
    TournamentEnrollPopup* popup = nullptr;
};

TEST_F(TournamentEnrolmentDevBackendTest, StartedOnlineAndLocalTournamentsOpenTheirInfoScreenWithTheTicket) {
    // The list brings no mission pictures: the pop-up asks them and shows the fresh copy.
    ASSERT_TRUE(TournamentDataUtils::GetDataByTournamentId("winter_cup").MatchTypeRewards.empty());
    ASSERT_NO_FATAL_FAILURE(OpenPopup("winter_cup"));
    ASSERT_TRUE(Until([&] { return popup->EnrollTournamentData().MatchTypeRewards.size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(EnrolAndReachTheInfoScreen("winter_cup"));  // started, free
    // Kept as a copy because its ticket id is compared after the store has been loaded again.
    const TournamentDataClone winter = TournamentDataUtils::GetDataByTournamentId("winter_cup");
    ASSERT_TRUE(winter.HasTicket);
    EXPECT_TRUE(winter.IsPlayable());
    EXPECT_EQ(Accounts()->Account().RuvoCoins, 2000);

    // Returns to the scene that holds the pop-up; staying on "Tournament Info" would also satisfy
    // the helper's wait straight away.
    Await(RuvoScenesManager::ActivateScene("Tournaments"), "back to the list");
    ASSERT_NO_FATAL_FAILURE(EnrolAndReachTheInfoScreen("local_cup"));
    ASSERT_TRUE(TournamentDataUtils::GetIsTournamentDataExists("local_cup"));
    const TournamentDataClone local = TournamentDataUtils::GetDataByTournamentId("local_cup");
    EXPECT_TRUE(local.HasTicket);
    EXPECT_TRUE(local.IsPlayable());
    EXPECT_EQ(LocalTournamentsManager::GetLeaderboardData("local_cup").size(), 3u);  // two rivals and the player

    // SetUp() has already loaded the store, so a new load has to be allowed for the checks below
    // to see the backend's answer.
    TournamentDataUtils::AllowReinitialization();
    Await(TournamentDataUtils::LoadTournamentsData(), "the backend's list");
    // Searching by the earlier ticket id shows that it is the same ticket, not merely that the
    // tournament has one.
    EXPECT_EQ(TournamentDataUtils::GetDataByTicketId(winter.ticket.Id).Id, "winter_cup");
    Await(LocalTournamentsManager::LoadData(), "the backend's local tournaments");
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("local_cup").HasTicket);
}

TEST_F(TournamentEnrolmentDevBackendTest, ATournamentThatStartsLaterComesBackRegisteredAndTheCoinsArePaid) {
    ASSERT_NO_FATAL_FAILURE(OpenPopup("spring_cup"));  // starts in a day, 1,500 coins
    // The price text has a leading space and a thousands separator.
    EXPECT_EQ(popup->_amountText.Get()->GetText(), " 1,500");
    popup->EnrollClicked();
    ASSERT_TRUE(Until([&] { return !popup->IsEnrolling(); }));
    // A separate wait, because the end of the enrolment and the pop-up's return as registered need
    // not fall together.
    ASSERT_TRUE(Until([&] { return popup->_registeredLabel.Get()->ActiveSelf(); })) << "shown again with the ticket";
    EXPECT_FALSE(popup->_enrollButton.Get()->GetGameObject().ActiveSelf());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Tournaments");
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("spring_cup").HasTicket);
    // 2,000 coins less the price of 1,500 leaves 500.
    EXPECT_EQ(Accounts()->Account().RuvoCoins, 500);
    EXPECT_FALSE(message->IsOpen());

    // The backend holds the ticket: a second purchase is refused there, and the client says so.
    TournamentDataUtils::AllowReinitialization();
    Await(TournamentDataUtils::LoadTournamentsData(), "the backend's list");
    ASSERT_TRUE(TournamentDataUtils::GetDataByTournamentId("spring_cup").HasTicket);
    // Called directly because the pop-up no longer offers its enrol button for a registered
    // tournament. The refusal is read from the message pop-up, and the balance staying at 500
    // shows that no second price was taken.
    auto twice = TournamentEnrolment::EnrollToTournament(TournamentDataUtils::GetDataByTournamentId("spring_cup"));
    Await(twice, "a ticket held already");
    EXPECT_TRUE(message->IsOpen());
    EXPECT_EQ(message->TitleText.Get()->GetText(), "ERROR");
    EXPECT_EQ(Accounts()->Account().RuvoCoins, 500);
}

TEST_F(TournamentEnrolmentDevBackendTest, BeforeTheTutorialMatchesOnlyALocalTournamentTakesTheEnrolment) {
    // Scripted before Initialize() so that the reply is ready when it asks: 3 tutorial matches in
    // all, 2 of them left.
    Script("call", nlohmann::json::array({{{"mode", "reply"},
                                           {"reply", {{"status", 0}, {"max_tutorial_matches", 3}, {"tutorial_matches_left", 2}}}}}));
    auto tutorial = Match::LocalPlayManager::Initialize();
    // The enrolment depends on this count, so the test waits for the value itself before opening
    // the pop-up.
    ASSERT_TRUE(Until([] { return Match::LocalPlayManager::TutorialMatchesLeft() == 2; }));

    ASSERT_NO_FATAL_FAILURE(OpenPopup("winter_cup"));
    popup->EnrollClicked();
    ASSERT_TRUE(Until([&] { return !popup->IsEnrolling(); }));
    ASSERT_TRUE(message->IsOpen());
    EXPECT_EQ(message->TitleText.Get()->GetText(), "Oops!");
    // The number is the matches left, 2, not the maximum of 3.
    EXPECT_EQ(message->DescriptionText.Get()->GetText(), "Complete 2 more matches to unlock!");
    // Closed so that the later check for no open message, made while enrolling in "local_cup",
    // concerns that enrolment alone.
    message->CloseManually();
    // Loading the list again makes the missing ticket the backend's answer and not just the
    // client's own state.
    TournamentDataUtils::AllowReinitialization();
    Await(TournamentDataUtils::LoadTournamentsData(), "the backend's list");
    EXPECT_FALSE(TournamentDataUtils::GetDataByTournamentId("winter_cup").HasTicket) << "nothing was bought";

    // Follows the list's reload as in SetUp(), so "local_cup" is loaded before its pop-up opens.
    // The tutorial count is still 2 here.
    Await(LocalTournamentsManager::LoadData(), "local tournaments");
    ASSERT_NO_FATAL_FAILURE(EnrolAndReachTheInfoScreen("local_cup"));
    Await(LocalTournamentsManager::LoadData(), "the backend's local tournaments");
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("local_cup").HasTicket) << "bought on the backend";
}

}  // namespace
}  // namespace Ruvo::Testing
