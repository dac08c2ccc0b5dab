/*
 * Checks how the loading overlay shows, hides, moves between its two places and fills its bar,
 * first by calling it directly and finally through the loader. The fixture gives both places and
 * the moving element known positions, then each test steps game time and compares positions,
 * durations and progress. Visibility governs the rest: a hidden overlay ignores moves, hiding
 * stops a running one, and showing empties the bar.
 */
#include "shell/content/AddressablesLoadingOverlayManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/shell/content/ContentLoaderTestSupport.h"

namespace {

using Ruvo::UI::AddressablesLoadingOverlayManager;

class OverlayTest : public ::testing::Test, public ContentLoaderTesting::LoaderFixture {
protected:
    void SetUp() override {
        overlay = &Overlay();
        // The two places differ in x and y, so a position alone tells where the element is. It
        // starts at the bottom centre, which makes a move to the top right a full one.
        overlay->_topRightPositionTransform->GetTransform().SetPosition({100.0f, 50.0f, 0.0f});
        overlay->_bottomCenterPositionTransform->GetTransform().SetPosition({0.0f, -50.0f, 0.0f});
        Moving().SetPosition({0.0f, -50.0f, 0.0f});
    }
    Engine::Transform& Moving() { return overlay->_addressablesLoadingTransform->GetTransform(); }
    AddressablesLoadingOverlayManager* overlay = nullptr;
};

TEST_F(OverlayTest, StartsHiddenAndMovesNothingWhileHidden) {
    EXPECT_FALSE(overlay->IsVisible());
    // Both the animated and the immediate request are dropped while hidden, not kept for the next
    // Show.
    overlay->MoveToTopRight(false);
    overlay->MoveToTopRight(true);
    RunFor(1.0);
    EXPECT_FALSE(overlay->IsMoving());
    EXPECT_EQ(Moving().Position(), glm::vec3(0.0f, -50.0f, 0.0f));
}

TEST_F(OverlayTest, AMoveTakesTheAnimationTimeAndAnImmediateOneJumps) {
    overlay->Show();
    const double start = Engine::Time::GameTime();
    overlay->MoveToTopRight(false);
    Rt().StepUntil([&] { return !overlay->IsMoving(); }, 200, 0.01);
    // Steps of 0.01 s can notice the end up to one step late, hence the tolerance just above that.
    EXPECT_NEAR(Engine::Time::GameTime() - start, 0.7, 0.011);
    EXPECT_EQ(Moving().Position(), glm::vec3(100.0f, 50.0f, 0.0f));
    // A finished move leaves zero here, so the next one gets its full time instead of a shortened
    // one.
    EXPECT_EQ(overlay->NormalizedTime(), 0.0f);
    overlay->MoveToBottomCenter(true);
    EXPECT_EQ(Moving().Position(), glm::vec3(0.0f, -50.0f, 0.0f));
}

// A move that replaces an interrupted one takes only the share of the time that was left.
TEST_F(OverlayTest, AMoveInterruptedAtEasedProgressPointFourMakesTheNextLastPointFourTwoSeconds) {
    overlay->Show();
    overlay->MoveToTopRight(false);
    // 3t² - 2t³ = 0.4 at t = 0.43293...: 0.30305 s into the 0.7 s move.
    Rt().Step(0.30305);
    // The value read is the eased progress of 0.4, not the plain share of time, which is 0.433 at
    // this point.
    ASSERT_NEAR(overlay->NormalizedTime(), 0.4f, 1e-3f);
    const glm::vec3 interruptedAt = Moving().Position();
    EXPECT_GT(interruptedAt.y, -50.0f);
    const double start = Engine::Time::GameTime();
    overlay->MoveToBottomCenter(false);
    Rt().StepUntil([&] { return !overlay->IsMoving(); }, 200, 0.005);
    // The way back takes 0.7 × (1 - 0.4) = 0.42 s, with one step of 0.005 s allowed on top.
    EXPECT_NEAR(Engine::Time::GameTime() - start, 0.42, 0.006);
    EXPECT_EQ(Moving().Position(), glm::vec3(0.0f, -50.0f, 0.0f));
    EXPECT_EQ(overlay->NormalizedTime(), 0.0f);
}

TEST_F(OverlayTest, ShowEmptiesTheBarBeforeItAppearsAndTheBarFollowsAtOneBarPerSecond) {
    overlay->Show();
    overlay->UpdateProgress(1.0f);
    // The target jumped to 1, but half a second at one bar per second brings the shown value only
    // to 0.5.
    RunFor(0.5, 0.1);
    auto& view = *overlay->_addressablesLoadingView;
    EXPECT_NEAR(view.CurrentProgress(), 0.5f, 1e-4f);
    overlay->Hide();
    EXPECT_FALSE(overlay->IsVisible());
    overlay->Show();
    EXPECT_TRUE(overlay->IsVisible());
    // Without the reset the bar would reappear at the 0.5 reached before it was hidden.
    EXPECT_EQ(view.CurrentProgress(), 0.0f);
    EXPECT_EQ(view.TargetProgress(), 0.0f);
    EXPECT_EQ(view._percentText->GetText(), Ruvo::UI::LoadingScreenView::PercentText(0.0f));
}

TEST_F(OverlayTest, HidingStopsTheMove) {
    overlay->Show();
    overlay->MoveToTopRight(false);
    RunFor(0.2, 0.05);
    const glm::vec3 at = Moving().Position();
    overlay->Hide();
    // Only 0.5 s of the move were left, so one that kept running would have reached the top right
    // by now.
    RunFor(1.0);
    EXPECT_FALSE(overlay->IsMoving());
    EXPECT_EQ(Moving().Position(), at);
}

TEST_F(OverlayTest, ASecondOverlayRemovesItself) {
    auto* root = Engine::GameObject::Create("Another");
    EXPECT_EQ(AddressablesLoadingOverlayManager::Build(*root), nullptr);
    // The frame lets the rejected second overlay go; the first must still be the registered
    // instance.
    Rt().Step();
    EXPECT_EQ(AddressablesLoadingOverlayManager::Instance(), overlay);
}

// The loader shows the overlay while bytes come in and hides it 0.5 s after every type completed.
TEST_F(OverlayTest, TheLoaderShowsItWhileBytesComeInAndHidesItHalfASecondAfterTheLastType) {
    server->Publish({{"ruvan_blaze", "Ruvan", {"Ruvan/blaze"}, {}}, {"weapon_blaze", "Weapon", {"Weapon/blaze"}, {}}});
    server->held = {"weapon_blaze.json"};
    StartupRunning();
    auto& loader = Loader();
    auto ruvans = loader.LoadAssets(Ruvo::Addressables::AddressableType::Ruvan);
    auto weapons = loader.LoadAssets(Ruvo::Addressables::AddressableType::Weapon);
    RunFor(0.3);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(overlay->_addressablesLoadingView->TargetProgress(), 0.0f) << "nothing of the weapon came yet";
    server->Release("weapon_blaze.json");
    Rt().StepUntil([&] { return loader.AreRuvansAndWeaponsLoaded(); }, 100);
    ASSERT_TRUE(loader.AreRuvansAndWeaponsLoaded());
    // At 0.45 s the half second has not passed yet; the next 0.2 s bring it to 0.65 s, past the
    // limit.
    RunFor(0.45);
    EXPECT_TRUE(overlay->IsVisible());
    RunFor(0.2);
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_FALSE(loader.ProgressRoutineRunning());
    EXPECT_TRUE(weapons.IsResolved());

    // Everything cached: a fresh process's loader never shows it.
    Engine::DestroyImmediate(&loader.GetGameObject());
    // Creates a new loader and with it a new content system over the same cache directory, where
    // the first run left its packages.
    auto again = Loader().LoadAssets(Ruvo::Addressables::AddressableType::Ruvan);
    bool shown = false;
    // Visibility is read after every step, so even a brief appearance counts. The limit of 100
    // steps, 5 s of game time, ends the loop if the load never settles.
    for (int i = 0; i < 100 && again.IsPending(); ++i) {
        Rt().Step(0.05);
        shown = shown || overlay->IsVisible();
    }
    EXPECT_TRUE(again.IsResolved());
    EXPECT_FALSE(shown);
}

}  // namespace
