// The tournaments manager: banners filtered and cached, the time text as it changes, the last
// selected tournament.
#include "meta/tournaments/TournamentsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/tournaments/TournamentFixture.h"
#include "tests/support/TempDir.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using nlohmann::json;

namespace {

constexpr double Hour = 3600;

// The lobby double records each query and leaves it open until the test answers or fails it, so a
// test can look at the time between request and reply.
class TournamentsManagerTest : public Ruvo::Testing::TournamentFixture {
protected:
    // A banner names its tournament in one of two fields, one for online and one for local ids;
    // the unused field stays empty.
    static json Banner(const std::string& online, const std::string& local) {
        return {{"banner_image_url", "https://cdn.example.invalid/b.png"}, {"order", 1},
                {"target_tournament_id", online}, {"target_local_tournament_id", local}};
    }
    Ruvo::Testing::LobbyDouble lobby;
};

}  // namespace

TEST_F(TournamentsManagerTest, BannersAreFilteredWhenFetchedAndCachedFor180Seconds) {
    Load(json::array({Tournament("offered", -Hour, 5 * Hour), Tournament("playing", -Hour, 5 * Hour, "open", true),
                      Tournament("ended", -5 * Hour, -Hour, "closed", true)}));
    TournamentData local;
    local.id = "local";
    local.is_local = true;
    local.status = "open";
    // The window reaches 1000 hours to both sides of now, so the time steps in this test cannot
    // bring the local tournament to its end.
    local.StartTime = Engine::Time::WallNow() - std::chrono::hours(1000);
    local.EndTime = Engine::Time::WallNow() + std::chrono::hours(1000);
    TournamentDataUtils::AddLocalTournament(local);

    auto first = TournamentsManager::GetTournamentBanners();
    // The query goes out during the call itself, before any frame is stepped.
    ASSERT_EQ(lobby.queries, std::vector<std::string>{"from tournament_banner"});
    // Six rows go in and three come out: the ended tournament, the unknown id and the row with no
    // target at all are dropped. The rest keep the order of the reply.
    lobby.AnswerRows("from tournament_banner", json::array({Banner("offered", ""), Banner("", "local"), Banner("playing", ""),
                                                             Banner("ended", ""), Banner("unknown", ""), Banner("", "")}));
    ASSERT_TRUE(first.IsResolved()) << Engine::ErrorMessage(first.GetError());
    std::vector<std::string> kept;
    for (const auto& b : first.Value()) kept.push_back(b.target_tournament_id + "/" + b.target_local_tournament_id);
    EXPECT_EQ(kept, (std::vector<std::string>{"offered/", "/local", "playing/"}));

    // One frame of 179 s stays just inside the 180 s. The second call must therefore be resolved
    // on return, with no new query.
    rt.StepFrames(1, 179.0);
    auto second = TournamentsManager::GetTournamentBanners();
    ASSERT_TRUE(second.IsResolved());
    EXPECT_EQ(second.Value().size(), 3u);
    EXPECT_EQ(lobby.queries.size(), 1u) << "served from the cache";
    // Brings the age to 181 s, so the third call asks again.
    rt.Step(2.0);
    auto third = TournamentsManager::GetTournamentBanners();
    EXPECT_EQ(lobby.queries.size(), 2u);
    // A failed refresh rejects the caller; the expired banners are not handed out in its place.
    lobby.Fail("from tournament_banner", "down");
    EXPECT_TRUE(third.IsRejected());
}

TEST_F(TournamentsManagerTest, TheTimeTextFollowsTheTournamentUntilItEnds) {
    // The text counts whole hours: 2.5 hours left and 2 hours 10 s left both read "2 hours".
    // "closing" ends after 1.5 s so that the routine below can be watched past the end.
    Load(json::array({Tournament("t", -Hour, 2.5 * Hour), Tournament("soon", 2 * Hour + 10, 9 * Hour),
                      Tournament("closing", -Hour, 1.5, "open", true)}));
    struct Case {
        const char* id;
        const char* text;
    };
    for (const Case& c : {Case{"t", "<color=#FFFFFF>Ends </color><color=#FFFFFF>in</color> <color=#FFFF00>2 hours</color>"},
                          Case{"soon", "<color=#FFFFFF>Starts </color><color=#FFFFFF>in</color> <color=#FFFF00>2 hours</color>"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TournamentsManager::TournamentTimeText(TournamentDataUtils::GetDataByTournamentId(c.id), "FFFFFF", "FFFF00"),
                  c.text);
    }

    auto* object = Engine::GameObject::Create("Time");
    auto* text = object->AddComponent<Engine::UI::Text>();
    // The routine writes its first text as it starts, which is why the next check needs no frame
    // in between.
    Pemrik::Utils::CoroutineUtils::RunCoroutine(
        TournamentsManager::RefreshTournamentTime(text, TournamentDataUtils::GetDataByTournamentId("closing"), "FFFFFF", "FFFF00"),
        object->AddComponent<Pemrik::Utils::CoroutineRunner>());
    EXPECT_NE(text->GetText().find("Ends "), std::string::npos);
    // Two seconds go past the end at 1.5 s, but the text changes only at the routine's next step,
    // hence the extra frames.
    Advance(2.0);
    rt.StepFrames(70);  // the next one-second step
    EXPECT_EQ(text->GetText(), "<color=#FFFFFF>ENDED</color>");
    // A routine still running would overwrite this marker within the next 120 frames.
    text->SetText("rebuilt");
    rt.StepFrames(120);
    EXPECT_EQ(text->GetText(), "rebuilt") << "the routine stopped";

    // Built by hand and never stored. A local tournament that is already closed gets the plain
    // word "Ended" at once, without the colour tags or capitals of the online text.
    TournamentDataClone local;
    local.Id = "l";
    local.IsLocal = true;
    local.Status = "closed";
    Pemrik::Utils::CoroutineUtils::RunCoroutine(TournamentsManager::RefreshTournamentTime(text, local, "FFFFFF", "FFFF00"));
    EXPECT_EQ(text->GetText(), "Ended");
}

TEST_F(TournamentsManagerTest, TheLastSelectedTournamentIsStoredAndLookedUp) {
    // A fresh preferences file guarantees that no selection is stored yet. The directory is
    // declared first and the database closed at the end, so the file is no longer open when the
    // directory goes.
    Engine::Testing::TempDir prefs{"ruvo-tournaments"};
    Engine::PlayerPrefs::Open(prefs.File("prefs.sqlite3"));
    Load(json::array({Tournament("t", -Hour, 5 * Hour)}));
    try {
        TournamentsManager::LastSelectedTournamentData();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        // The message matters here: std::out_of_range, thrown further down for an unknown id,
        // derives from std::logic_error and would land in the same handler.
        EXPECT_STREQ(e.what(), "Last selected tournament was not set");
    }
    TournamentsManager::SetLastSelectedTournamentId("t");
    EXPECT_EQ(TournamentsManager::LastSelectedTournamentData().Name, "T t");
    TournamentsManager::SetLastSelectedTournamentId("gone");
    // Storing an id does not check it; the lookup is what fails when the store has no such
    // tournament.
    EXPECT_THROW(TournamentsManager::LastSelectedTournamentData(), std::out_of_range);
    Engine::PlayerPrefs::Close();
}
