// The tournaments screen's banner carousel filled from the dev backend's banner table: only
// banners whose tournament the store knows are shown, in their order, and a tap on each opens
// its online or local tournament.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentBannerView.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsManager.h"
#include "tests/backend/lobby/LobbyFixture.h"

namespace {

using namespace Ruvo::OutOfMatch::Screens::Tournaments;

class TournamentBannersDevBackendTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    template <class P>
    void Settle(const P& p, const char* what) {
        ASSERT_TRUE(Until([&] { return !p.IsPending(); })) << what;
        ASSERT_TRUE(p.IsResolved()) << what << ": " << Engine::ErrorMessage(p.GetError());
    }
    void Tap(TournamentBannerView* view) {
        Engine::UI::PointerEventData tap;
        view->swipeTrigger.Get()->OnPointerClick(tap);
    }
};

TEST_F(TournamentBannersDevBackendTest, TheBannersOfKnownTournamentsShowInOrderAndOpenTheirTournaments) {
    ConnectAndAuthenticate();
    Engine::ScopedLogCapture log;  // the table's picture addresses are paths, not web addresses: refused
    RegisterTournamentBannerTemplates();
    auto* view = Engine::SceneManager::Instantiate(TOURNAMENT_BANNER_VIEW_TEMPLATE)->GetComponent<TournamentBannerView>();
    std::vector<std::string> opened;

    // Before the store knows any tournament, no banner is valid.
    auto none = ShowTournamentBanners(*view, [&](const std::string& id) { opened.push_back(id); });
    Settle(none, "banners before the store");
    EXPECT_FALSE(view->GetIsBannersExist());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Tournament banners initialized with 0 banners"));

    Settle(TournamentDataUtils::LoadTournamentsData(), "list");
    Settle(Ruvo::Tournaments::LocalTournamentsManager::LoadData(), "local tournaments");
    TournamentsManager::ResetStaticState();  // the empty answer is cached for 180 s
    auto* fresh = Engine::SceneManager::Instantiate(TOURNAMENT_BANNER_VIEW_TEMPLATE)->GetComponent<TournamentBannerView>();
    auto shown = ShowTournamentBanners(*fresh, [&](const std::string& id) { opened.push_back(id); });
    Settle(shown, "banners");
    ASSERT_EQ(fresh->banners.size(), 2u);
    EXPECT_EQ(fresh->banners[0].target_tournament_id, "winter_cup");
    EXPECT_EQ(fresh->dots.size(), 2u);
    Tap(fresh);
    Engine::UI::PointerEventData click;
    fresh->scrollRightButton.Get()->OnPointerClick(click);
    EXPECT_EQ(fresh->currentBanner.target_local_tournament_id, "local_cup");
    Tap(fresh);
    EXPECT_EQ(opened, (std::vector<std::string>{"winter_cup", "local_cup"}));
}

}  // namespace
