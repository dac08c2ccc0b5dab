// The client half of the match manager: the end of a match, the fight start, spectating.
#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchFlowUI.h"
#include "match/core/MatchManager.h"
#include "tests/match/core/ClientMatchFixture.h"

namespace {

class MatchManagerClientTest : public Ruvo::Testing::ClientMatchFixture {};

}  // namespace

TEST_F(MatchManagerClientTest, WithoutResultsTheClientLeavesThreeAndAHalfSecondsAfterTheEnd) {
    StartClientMatch("battle_royale");
    EndMatch(0);
    EXPECT_TRUE(manager->MatchEnded());
    Advance(3.4, 0.05);
    EXPECT_EQ(Leaves(), 0u);
    Advance(0.2, 0.05);
    EXPECT_EQ(Leaves(), 1u);
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 3"));  // WaitingForMatchResults
    EXPECT_TRUE(manager->ClientMatchRemoved());
}

TEST_F(MatchManagerClientTest, TheFightStartIsTakenOnceAndSpectatorsLeaveThroughTheExitButton) {
    StartClientMatch("battle_royale");
    auto first = Take<Ruvo::Match::Net::MatchFightingStartedEvent>();
    first->SetServerTime(42.0f);
    manager->OnEvent(*first);
    auto second = Take<Ruvo::Match::Net::MatchFightingStartedEvent>();
    second->SetServerTime(99.0f);
    manager->OnEvent(*second);
    ASSERT_TRUE(manager->ClientGameStartData);
    EXPECT_FLOAT_EQ(manager->ClientGameStartData->GameStartTime, 42.0f);
    EXPECT_FLOAT_EQ(*manager->AuthorityMatchInitStartTime, 42.0f);

    manager->ActivateSpectateMode();
    EXPECT_TRUE(manager->IsSpectateMode);
    EXPECT_TRUE(log.Contains("Missing End Match AudioClip"));
    manager->ExitSpectateMode();
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 1"));
    manager->ExitSpectateMode();
    EXPECT_EQ(Leaves(), 1u);  // the scene is loaded once
}

namespace {

// The in-match UI as the manager's flows see it, counting the calls that reach it.
class CountingFlowUI : public Engine::Component, public Ruvo::Match::IMatchFlowUI {
public:
    void SetAlpha(float) override { ++calls; }
    void StartBlackScreenFadeOut() override { ++calls; }
    void SetSpectateControlsVisible(bool) override { ++calls; }
    void SetUserControlsActive(bool) override { ++calls; }
    void SetStartCountdownText(const std::string&) override { ++calls; }
    void HideStartCountdown() override { ++calls; }
    void MatchEnded() override { ++calls; }
    int calls = 0;
};

}  // namespace

// The in-match UI can be gone before the manager (the match left over a lost server, then the
// application reset leaves it again): the manager forgets it instead of using it.
TEST_F(MatchManagerClientTest, AnInMatchUIThatIsGoneIsForgottenWhenTheMatchIsLeft) {
    StartClientMatch("battle_royale");
    auto* ui = Engine::GameObject::Create("MatchUI")->AddComponent<CountingFlowUI>();
    manager->MatchUI = ui;
    EXPECT_EQ(manager->LiveMatchUI(), ui);
    manager->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::BadConnection);
    EXPECT_EQ(ui->calls, 1);  // its spectate controls hidden

    Engine::DestroyImmediate(&ui->GetGameObject());
    manager->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::BadConnection);
    EXPECT_EQ(manager->LiveMatchUI(), nullptr);
    EXPECT_EQ(manager->MatchUI, nullptr);
}
