// The tournaments screen and the tournament info screen in the lobby bundle against the dev
// backend, through the real lobby client and the tournaments install: a listed tournament with
// the account's ticket opens its info screen with the leaderboard, the account's row marked,
// and a second opening within 120 s asks only for the player's own listing; a tournament without
// a ticket is enrolled in through the real pop-up and reaches the info screen with its
// leaderboard, its missions and the play button, every part of both screens the installs' own;
// a played-out mission is claimed from the backend, and a second claim of it is refused.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "meta/shop/ShopInstall.h"
#include "meta/tournaments/TournamentBannerView.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentMissionList.h"
#include "meta/tournaments/TournamentPrizesDisplayManager.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentMessages.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "services/notifications/NotificationsInstall.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/support/LobbyScenes.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace OutOfMatch::Screens::Tournaments;
using Scenes = Helpers::RuvoScenesManager;

class TournamentScreensDevBackendTest : public AccountDevBackendFixture {
protected:
    void Start() {
        const json reply = Login();
        ConnectAndAuthenticate();
        Account::ClientServices::AccountManager()->InitAccount(reply);
        accountName = reply["name"];
        InstallTournaments();  // as the client's main() does: the two scenes among them
        Engine::GameObject::Create("ScenesManager")->AddComponent<Scenes>();
        RegisterLobbyScenes(Helpers::ScenesBundle::LobbyMenu,
                            {TournamentsScreenManager::SCENE_NAME, TournamentInfoScreenManager::SCENE_NAME});
        ASSERT_NO_FATAL_FAILURE(Await(Scenes::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2), "lobby bundle"));
        ASSERT_EQ(Scenes::CurrentOpenedSceneName(), "Menu");
    }
    // The store as the client's start-up leaves it before any screen opens: the screen's banners
    // are kept only for tournaments the store lists, and they are asked for beside the list.
    void LoadTheStore() {
        TournamentDataUtils::AllowReinitialization();
        ASSERT_NO_FATAL_FAILURE(Await(TournamentDataUtils::LoadTournamentsData(), "the tournaments"));
    }
    void Open(const std::string& scene) {
        ASSERT_NO_FATAL_FAILURE(Await(Scenes::ActivateScene(scene), scene.c_str()));
        ASSERT_EQ(Scenes::CurrentOpenedSceneName(), scene);
    }
    static TournamentDisplayItem* Row(const std::string& id) {
        for (const auto& r : TournamentsScreenManager::Instance()->Rows())
            if (r.Get() && r.Get()->TournamentData().Id == id) return r.Get();
        return nullptr;
    }
    size_t LeaderboardRequests() { return backend->Received("get_tournament_leaderboard_page").size(); }
    // The account with 2,000 coins and a character at level 1 (the tournaments' minimum).
    void GiveCoinsAndACharacter() {
        const std::string accountId = Login()["id"];
        backend->Post("/__test/account_record",
                      {{"id", accountId},
                       {"record",
                        {{"resources",
                          {{"ruvo_coins", 2000},
                           {"ruvan_levels", {{{"name", "blaze"}, {"level", 1}}}},
                           {"ruvan_power", {{{"name", "blaze"}, {"power", 0}}}},
                           {"unlocked_ruvans", {"blaze"}}}}}}});
    }
    // The message pop-up an enrolment that goes wrong would open.
    UI::GenericPopup* MakeMessagePopup() {
        auto* popups = Engine::GameObject::Create("Popups");
        auto* manager = popups->AddComponent<UI::GenericPopupManager>();
        auto* messageObject = Engine::GameObject::Create("Message", popups);
        auto* message = messageObject->AddComponent<UI::GenericPopup>();
        message->TitleText = Engine::GameObject::Create("Title", messageObject)->AddComponent<Engine::UI::Text>();
        message->DescriptionText = Engine::GameObject::Create("Text", messageObject)->AddComponent<Engine::UI::Text>();
        messageObject->SetActive(false);
        manager->_messagePopup = Engine::Handle<UI::GenericPopup>(message);
        return message;
    }

    std::string accountName;
};

}  // namespace

TEST_F(TournamentScreensDevBackendTest, AListedTournamentWithATicketOpensItsInfoScreenWithTheLeaderboard) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto bought = std::make_shared<PurchaseTicketRequest>("winter_cup")->Send();
    ASSERT_NO_FATAL_FAILURE(Await(bought, "ticket"));
    ASSERT_EQ(bought.Value().status, Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_SUCCESS);

    ASSERT_NO_FATAL_FAILURE(LoadTheStore());
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    auto* list = TournamentsScreenManager::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Until([&] { return list->IsDataLoaded(); })) << "the list from the backend";
    EXPECT_EQ(TournamentsScreenManager::AllTournamentIds(), (std::vector<std::string>{"winter_cup", "spring_cup"}));
    auto* winter = Row("winter_cup");
    auto* spring = Row("spring_cup");
    ASSERT_TRUE(winter && spring);
    EXPECT_TRUE(winter->_activeTournamentGraphics[0].Get()->ActiveSelf());
    EXPECT_TRUE(spring->_availableTournamentGraphics[0].Get()->ActiveSelf());
    EXPECT_EQ(spring->_enrollPriceText.Get()->GetText(), " 1,500");
    ASSERT_TRUE(Until([&] { return !list->ShownBanners().empty(); })) << "the banners of the backend's table";
    EXPECT_EQ(list->ShownBanners()[0].TargetTournamentId, "winter_cup");

    const size_t before = LeaderboardRequests();
    winter->_tournamentButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([] { return Scenes::CurrentOpenedSceneName() == TournamentInfoScreenManager::SCENE_NAME; }));
    auto* info = TournamentInfoScreenManager::Instance();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Until([&] { return info->OpenedNotifications() == 1; })) << "the listing, then page 0";
    EXPECT_EQ(LeaderboardRequests(), before + 2);
    EXPECT_EQ(info->TournamentData().Id, "winter_cup");
    EXPECT_EQ(info->_tournamentNameText.Get()->GetText(), "Winter Cup");
    EXPECT_EQ(info->PlayerLeaderboardRank(), 1);
    ASSERT_EQ(info->Rows().size(), 1u);
    const auto* mine = info->Rows()[0].Get();
    EXPECT_EQ(mine->_nameText.Get()->GetText(), accountName);
    EXPECT_TRUE(mine->_localEntryGraphics[0].Get()->ActiveSelf()) << "the account's row";
    EXPECT_EQ(mine->_rankText.Get()->GetText(), "-") << "no diamonds yet";
    EXPECT_EQ(info->_rankDisplayText.Get()->GetText(), "-");
    EXPECT_EQ(info->_diamondsDisplayText.Get()->GetText(), "0");
    Advance(0.5);
    EXPECT_FLOAT_EQ(info->_leaderboardCanvasGroup.Get()->Alpha(), 1.0f);

    // Within 120 s the first page comes from the cache: only the player's listing is asked.
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    ASSERT_TRUE(Until([&] { return list->IsDataLoaded(); }));
    Row("winter_cup")->_tournamentButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return info->OpenedNotifications() == 2; }));
    EXPECT_EQ(LeaderboardRequests(), before + 3);
    EXPECT_EQ(info->LocalPlayerIndex(), 0);
}

TEST_F(TournamentScreensDevBackendTest, ATappedTournamentIsEnrolledInThroughThePopUpAndShowsItsMissionsAndPlay) {
    GiveCoinsAndACharacter();
    ASSERT_NO_FATAL_FAILURE(Start());
    // As the client's main() has them: the claim ceremony and the package credits, and the
    // reminder of a tournament that starts later.
    Shop::InstallShop();
    PushNotifications::InstallLocalNotifications();
    auto* message = MakeMessagePopup();
    auto logs = std::make_shared<Engine::CaptureLogSink>();
    Engine::Log::AddSink(logs);
    TournamentInfoScreenState::SetSelectedMatchType("");
    ASSERT_NO_FATAL_FAILURE(LoadTheStore());

    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    auto* list = TournamentsScreenManager::Instance();
    ASSERT_TRUE(Until([&] { return list->IsDataLoaded(); }));
    // The screen's own pop-up, hidden at the activation, and its own carousel with the banners.
    auto* popup = TournamentEnrollPopup::Live();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetGameObject().GetComponentInParent<TournamentsScreenManager>(), list);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    auto* banners = list->_tournamentBannerView.Get()->GetComponentInChildren<TournamentBannerView>(true);
    ASSERT_NE(banners, nullptr);
    ASSERT_TRUE(Until([&] { return banners->GetIsBannersExist(); })) << "the backend's banners in the carousel";
    EXPECT_EQ(list->_ruvoCoinsBalanceText.Get()->GetText(), "2000");

    // One that starts later: bought from its pop-up, the screen shows the coins left and its list
    // again, the tournament among the registered ones; the pop-up stays, now registered.
    Row("spring_cup")->_tournamentButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return popup->GetGameObject().ActiveSelf(); })) << "the enrolment pop-up";
    Advance(0.5);
    popup->_enrollButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return popup->_registeredLabel.Get()->ActiveSelf(); }))
        << (message->IsOpen() ? message->DescriptionText.Get()->GetText() : "no message");
    EXPECT_EQ(list->_ruvoCoinsBalanceText.Get()->GetText(), "500");
    ASSERT_TRUE(Until([&] { return TournamentsScreenManager::RegisteredTournamentIds() == std::vector<std::string>{"spring_cup"}; }));
    EXPECT_EQ(TournamentsScreenManager::AllTournamentIds(), (std::vector<std::string>{"spring_cup", "winter_cup"}));
    ASSERT_NE(Row("spring_cup"), nullptr);
    EXPECT_TRUE(Row("spring_cup")->_registeredTournamentGraphics[0].Get()->ActiveSelf());
    popup->Hide();
    Advance(0.5);

    // No ticket yet: the tap opens the pop-up, with the tournament's prize groups in its panel.
    auto* winter = Row("winter_cup");
    ASSERT_NE(winter, nullptr);
    winter->_tournamentButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return popup->GetGameObject().ActiveSelf(); })) << "the enrolment pop-up";
    EXPECT_EQ(popup->EnrollTournamentData().Id, "winter_cup");
    ASSERT_NE(popup->_prizeDisplayManager.Get(), nullptr);
    EXPECT_EQ(popup->_prizeDisplayManager.Get()->prizeNameText.Get()->GetText(), "Top three");
    Advance(0.5);
    popup->_enrollButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([] { return Scenes::CurrentOpenedSceneName() == TournamentInfoScreenManager::SCENE_NAME; }))
        << (message->IsOpen() ? message->DescriptionText.Get()->GetText() : "no message");
    EXPECT_FALSE(message->IsOpen());
    EXPECT_EQ(list->_ruvoCoinsBalanceText.Get()->GetText(), "500") << "a free ticket: the balance the backend sent";

    auto* info = TournamentInfoScreenManager::Instance();
    ASSERT_TRUE(Until([&] { return info->OpenedNotifications() == 1; })) << "the leaderboard";
    EXPECT_EQ(info->TournamentData().Id, "winter_cup");
    EXPECT_TRUE(info->TournamentData().HasTicket);
    ASSERT_EQ(info->Rows().size(), 1u);
    EXPECT_EQ(info->Rows()[0].Get()->_nameText.Get()->GetText(), accountName);
    // The missions of the tournament's match counts, the first with matches left selected, and
    // play; their pictures asked from the backend.
    auto* missions = info->_matchTypeInfosContainer.Get()->GetComponent<TournamentMissionList>();
    ASSERT_NE(missions, nullptr);
    std::vector<std::string> shown;
    for (const auto& item : missions->Items())
        if (item.Get()->GetGameObject().ActiveSelf()) shown.push_back(item.Get()->MissionData.MatchTypeId);
    EXPECT_EQ(shown, (std::vector<std::string>{"battle_royale", "coin_rush"}));
    EXPECT_EQ(missions->Items()[0].Get()->State(), TournamentMatchTypeInfoItem::MissionState::Selected);
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "battle_royale");
    EXPECT_EQ(missions->_matchesCompleteText.Get()->GetText(), "0 / 3");
    EXPECT_TRUE(info->_playButtonContainer.Get()->ActiveSelf());
    ASSERT_TRUE(Until([&] { return missions->TournamentData().MatchTypeRewardsSet(); }));
    EXPECT_EQ(missions->Items()[0].Get()->State(), TournamentMatchTypeInfoItem::MissionState::Selected) << "filled again, same selection";
    EXPECT_EQ(missions->Items()[1].Get()->MissionData.PrizeImageUrl, missions->TournamentData().MatchTypeRewards.at("coin_rush"));
    auto* prizes = info->_tournamentPrizesDisplayManager.Get()->GetComponentInChildren<TournamentPrizesDisplayManager>(true);
    ASSERT_NE(prizes, nullptr);
    EXPECT_EQ(prizes->prizeNameText.Get()->GetText(), "Top three");

    // One mission played out: after the next list it shows "CLICK TO CLAIM >>", and a tap claims
    // it from the backend while the selection stays on the one with matches left.
    auto played = std::make_shared<PlayTournamentRequest>("winter_cup", "battle_royale", "blaze", "")->Send();
    ASSERT_NO_FATAL_FAILURE(Await(played, "a played match"));
    TournamentDataUtils::AllowReinitialization();
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    ASSERT_TRUE(Until([&] { return list->IsDataLoaded(); }));
    Row("winter_cup")->_tournamentButton.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return info->OpenedNotifications() == 2; }));
    auto* playedOut = missions->Items()[0].Get();
    ASSERT_EQ(playedOut->State(), TournamentMatchTypeInfoItem::MissionState::Claimable);
    EXPECT_EQ(missions->Items()[1].Get()->State(), TournamentMatchTypeInfoItem::MissionState::Selected);
    EXPECT_EQ(missions->_matchesCompleteText.Get()->GetText(), "1 / 3");
    playedOut->_button.Get()->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return playedOut->State() == TournamentMatchTypeInfoItem::MissionState::Claimed; }));
    EXPECT_EQ(backend->Received("claim_tournament_match_reward").size(), 1u);
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("winter_cup").IsMatchTypeRewardClaimed("battle_royale"));
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "coin_rush");
    EXPECT_FALSE(message->IsOpen());
    // A second claim of it is refused by the backend: the claiming-failed pop-up.
    missions->TryClaimTournamentMissionReward(*playedOut);
    ASSERT_TRUE(Until([&] { return message->IsOpen(); }));
    EXPECT_EQ(message->TitleText.Get()->GetText(), "CLAIMING FAILED");
    EXPECT_EQ(message->DescriptionText.Get()->GetText(), "Could not claim prize. Please try again later");

    Engine::Log::RemoveSink(logs);
    for (const char* missing : {"No tournament banner carousel", "No tournament prize panel", "No tournament mission list",
                                "No tournament enrolment pop-up", "without an installed operation"})
        EXPECT_FALSE(logs->Contains(missing)) << missing;
}

}  // namespace Ruvo::Testing
