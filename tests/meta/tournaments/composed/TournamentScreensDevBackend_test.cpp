// The tournaments screen and the tournament info screen in the lobby bundle against the dev
// backend, through the real lobby client and the tournaments install: a listed tournament with
// the account's ticket opens its info screen with the leaderboard, the account's row marked,
// and a second opening within 120 s asks only for the player's own listing.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentMessages.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using namespace OutOfMatch::Screens::Tournaments;
using Scenes = Helpers::RuvoScenesManager;

class EmptyScreen : public Helpers::RuvoSingleSceneManager {
public:
    std::string name;
    std::string SceneName() const override { return name; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

class TournamentScreensDevBackendTest : public AccountDevBackendFixture {
protected:
    void Start() {
        const json reply = Login();
        ConnectAndAuthenticate();
        Account::ClientServices::AccountManager()->InitAccount(reply);
        accountName = reply["name"];
        InstallTournaments();  // as the client's main() does: the two scenes among them
        Engine::GameObject::Create("ScenesManager")->AddComponent<Scenes>();
        for (const auto& n : Scenes::BundleScenes(Helpers::ScenesBundle::LobbyMenu)) {
            if (n == "Root" || n == TournamentsScreenManager::SCENE_NAME || n == TournamentInfoScreenManager::SCENE_NAME)
                continue;
            Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
                Engine::GameObject::Create(n + " Screen")->AddComponent<EmptyScreen>()->name = n;
            });
        }
        Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            auto* root = Engine::GameObject::Create("Root");
            root->AddComponent<Helpers::RootSceneManager>();
            Engine::GameObject::Create("RootCamera", root)->AddComponent<Engine::Camera>();
            auto* blocker = Engine::GameObject::Create("Blocker");
            blocker->AddComponent<Engine::UI::Canvas>();
            blocker->AddComponent<UI::LobbyUIBlocker>();
        });
        ASSERT_NO_FATAL_FAILURE(Await(Scenes::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2), "lobby bundle"));
        ASSERT_EQ(Scenes::CurrentOpenedSceneName(), "Menu");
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

    std::string accountName;
};

}  // namespace

TEST_F(TournamentScreensDevBackendTest, AListedTournamentWithATicketOpensItsInfoScreenWithTheLeaderboard) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto bought = std::make_shared<PurchaseTicketRequest>("winter_cup")->Send();
    ASSERT_NO_FATAL_FAILURE(Await(bought, "ticket"));
    ASSERT_EQ(bought.Value().status, Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_SUCCESS);

    TournamentDataUtils::AllowReinitialization();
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

}  // namespace Ruvo::Testing
