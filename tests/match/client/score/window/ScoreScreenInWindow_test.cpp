// The score screen after a local match, drawn in a real window: the place text and the coins
// panel show where their rects are.
#include <algorithm>

#include "contracts/matchclient/ScoreScreenHooks.h"
#include "match/client/score/EnterScoreScreenFlow.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "tests/engine/window/WindowTest.h"

namespace Ruvo::Match::Score {
namespace {

constexpr int W = 1280;
constexpr int H = 720;

class ScoreScreenInWindowTest : public Engine::Tests::WindowTest {
protected:
    void SetUp() override {
        Open(W, H);
        MatchService::LastMatchParticipantDatas = std::vector<LastMatchParticipantData>{{true, "Me", "r", 0, ""}};
    }
    void TearDown() override { MatchService::LastMatchParticipantDatas.reset(); }
    // The rect's centre and half size in screen pixels (from the lower left).
    static std::pair<glm::vec2, glm::vec2> ScreenRect(Engine::GameObject& object) {
        const auto corners = Engine::UI::RectTransform::Of(object)->GetWorldCorners();
        glm::vec2 lo(corners[0]), hi(corners[0]);
        for (const auto& c : corners) {
            lo = glm::min(lo, glm::vec2(c));
            hi = glm::max(hi, glm::vec2(c));
        }
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    int Brightest(Engine::GameObject& object) const {
        const auto [centre, half] = ScreenRect(object);
        int best = 0;
        const auto shot = window->Screenshot();  // one read of the frame, not one a pixel
        for (int y = int(centre.y - half.y) + 2; y < int(centre.y + half.y) - 2; y += 2)
            for (int x = int(centre.x - half.x) + 2; x < int(centre.x + half.x) - 2; x += 2) {
                const auto p = shot.At(x, y);
                best = std::max(best, (p.r + p.g + p.b) / 3);
            }
        return best;
    }
};

TEST_F(ScoreScreenInWindowTest, ThePlaceTextAndTheCoinsPanelShowAtTheirRects) {
    LocalPlayTutotrialRewardsAndEndMatchData rewards;
    rewards.Rank = 2;
    rewards.RuvoCoins = 30;
    const auto results = EnterScoreScreenFlow::BuildLocalPlayResults(rewards, {}, "battle_royale", 0);
    MatchScoreScreenManager* screen = BuildScoreScreen(SceneContext::MatchScoreScreen);
    screen->OnSceneActivated();
    screen->Activate(EnterScoreScreenFlow::ConvertResultsToScoreScreenData(results));
    runtime.StepFrames(3);

    Engine::GameObject& coins = *screen->_ruvoCoinsRewardContainers[0].Get();
    ASSERT_TRUE(coins.ActiveInHierarchy());
    const auto [centre, half] = ScreenRect(coins);
    ASSERT_GT(centre.x, 0.0f);
    ASSERT_LT(centre.y, float(H));
    // The panel's gold fill, clear of the amount text in its middle.
    const auto p = Pixel(int(centre.x - half.x + 6), int(centre.y + half.y - 6));
    EXPECT_NEAR(p.r, 254, 12);
    EXPECT_NEAR(p.g, 211, 12);
    EXPECT_NEAR(p.b, 19, 12);
    // Outside it the background.
    const auto outside = Pixel(int(centre.x - half.x - 20), int(centre.y));
    EXPECT_LT(outside.r, 40);

    // The place text draws light pixels inside its rect, none of the place-only panel shows.
    Engine::GameObject& rank = screen->_rankTexts[0]->GetGameObject();
    EXPECT_GT(Brightest(rank), 150);
    EXPECT_FALSE(screen->_rankOnlyContainers[0]->ActiveInHierarchy());
}

}  // namespace
}  // namespace Ruvo::Match::Score
