// The next tournament match from the score screen of a tournament match, against the dev
// backend's lobby: the ticket bought there, the tournament list loaded by the real store, the
// score screen over the client's score-screen and tournament installs. The press sends
// "play_tournament" for the mission selected on the tournament information screen, and the
// played match is counted on the backend's ticket and in the client's copy.
#include <gtest/gtest.h>

#include "app/ScoreScreenServicesInstall.h"
#include "engine/content/Resources.h"
#include "match/client/score/MatchScoreScreenManager.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/RuvanData.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentMessages.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/ui/templates/PersistentShellUI.h"
#include "tests/backend/lobby/LobbyFixture.h"

namespace {

namespace T = Ruvo::OutOfMatch::Screens::Tournaments;
using Ruvo::Infrastructure::Services::MatchContext;

class TournamentNextMatchTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        ConnectAndAuthenticate();
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        Pump(0.02);
        Ruvo::Data::BackendRuvanData blaze;
        blaze.ruvan_id = "blaze";
        data->AddRuvanData(blaze, false);
        Ruvo::App::InstallScoreScreenServices();
        T::InstallTournaments();
        Ruvo::UI::PersistentShellUI::Create();
        Pump(0.02);
    }
    void TearDown() override {
        T::TournamentsManager::SetIsTournamentContext(false);
        Ruvo::Match::MatchService::LastMatchParticipantDatas.reset();
        MatchContext::ResetForTesting();
        T::TournamentDataUtils::ResetStaticState();
        Engine::Resources::SetRoot("");
    }
    // The client's warnings and errors, for a failure's message.
    std::string Log() {
        std::string text;
        for (const auto& line : log.Sink().Lines())
            if (line.level >= Engine::LogLevel::Warning) text += line.text + "\n";
        return text;
    }
    // The bodies of the lobby calls "play_tournament".
    std::vector<nlohmann::json> PlayTournamentCalls() {
        std::vector<nlohmann::json> bodies;
        for (const auto& call : ReceivedPayloads("call"))
            if (call.value("ep", "") == "play_tournament")
                bodies.push_back(call["body"].is_string() ? nlohmann::json::parse(call["body"].get<std::string>()) : call["body"]);
        return bodies;
    }
    int BackendPlayed(const std::string& matchType) {
        auto list = std::make_shared<T::TournamentListRequest>()->Send();
        EXPECT_TRUE(Until([&] { return !list.IsPending(); }));
        for (const auto& t : list.Value().tournaments.value_or(std::vector<T::TournamentData>{}))
            if (t.id == "winter_cup" && t.ticket) {
                const auto played = t.ticket->matches_played.find(matchType);
                return played == t.ticket->matches_played.end() ? 0 : played->second;
            }
        return -1;
    }
};

TEST_F(TournamentNextMatchTest, TheNextMatchPlaysTheSelectedMissionOnTheTicket) {
    auto bought = std::make_shared<T::PurchaseTicketRequest>("winter_cup")->Send();
    ASSERT_TRUE(Until([&] { return !bought.IsPending(); }));
    ASSERT_TRUE(bought.IsResolved() && bought.Value().IsSuccess());
    auto loaded = T::TournamentDataUtils::LoadTournamentsData();
    ASSERT_TRUE(Until([&] { return !loaded.IsPending(); }));
    ASSERT_TRUE(loaded.IsResolved()) << Engine::ErrorMessage(loaded.GetError());
    T::TournamentsManager::SetLastSelectedTournamentId("winter_cup");
    T::TournamentsManager::SetIsTournamentContext(true);
    T::TournamentInfoScreenState::SetSelectedMatchType("coin_rush");
    MatchContext::SetStartedMatchTypeData("battle_royale", true, 0);
    Ruvo::Match::MatchService::LastMatchParticipantDatas =
        std::vector<Ruvo::Match::LastMatchParticipantData>{{true, "Me", "blaze", 0, ""}};

    // Shown with the match's numbers; the scene is not activated, so no results flow runs.
    auto* screen = Ruvo::Match::Score::BuildScoreScreen(Ruvo::Match::Score::SceneContext::TournamentMatchScoreScreen);
    Ruvo::Match::Score::ScoreScreenData data;
    data.CurrentRuvanData = std::make_shared<Ruvo::Data::RuvanData>();
    data.CurrentRuvanData->SetRuvanId("blaze");
    data.PlayerRank = 1;
    screen->Activate(data);
    ASSERT_TRUE(screen->_playAgainButton->GetGameObject().ActiveSelf());
    ASSERT_TRUE(screen->_playAgainButton->Interactable());

    screen->_playAgainButton->OnClick().Invoke();
    ASSERT_TRUE(Until([&] { return !PlayTournamentCalls().empty(); })) << Log();
    ASSERT_EQ(PlayTournamentCalls().size(), 1u);
    const auto sent = PlayTournamentCalls().front();
    EXPECT_EQ(sent["tournament_id"], "winter_cup");
    EXPECT_EQ(sent["match_type"], "coin_rush");
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
    // The client counts the started match in its copy once the backend accepted it.
    EXPECT_TRUE(Until([] {
        return T::TournamentDataUtils::GetDataByTournamentId("winter_cup").GetCompleteMatchesCountForSpecificMatchType(
                   "coin_rush") == 1;
    }));
    EXPECT_EQ(BackendPlayed("coin_rush"), 1);
}

}  // namespace
