// A local match on an arena from the content: the match camera's opening flight starts from the
// arena's transition data, lasts 80 % of the countdown left when it starts, and ends in the
// match's pitch and distance with the far clip plane given back.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

class ArenaCameraFlightTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override { Ruvo::Match::InstallMatchControls(); }
    static Ruvo::Match::MatchCameraManager* Camera() {
        auto* m = MatchManager::Current();
        return m ? dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera()) : nullptr;
    }
};

}  // namespace

TEST_F(ArenaCameraFlightTest, TheOpeningFlightStartsFromTheArenasDataAndEndsInTheMatchView) {
    ShortMatch("battle_royale", 30);
    Ruvo::Match::LocalPlayManager::StartLocalPlay("battle_royale", false, "blaze", "", 0.0f, std::nullopt, false);
    const double dt = 1.0 / 30.0;
    ASSERT_TRUE(rt.StepUntil([] { return Camera() && Camera()->DuringMatchStartAnimation(); }, 30 * 30, dt))
        << "no opening flight";
    auto* camera = Camera();
    auto* rig = camera->Rig();
    ASSERT_NE(rig, nullptr);
    const auto datas = Engine::World::FindObjectsOfType<Ruvo::Match::ArenaCameraTransitionData>(true);
    ASSERT_FALSE(datas.empty()) << "the arena carries no camera transition";
    const Ruvo::Match::ArenaCameraTransitionData& data = *datas.front();

    // The first frame of the flight: its start pose (one frame of an eased 4 s flight moved it
    // by a hair at most).
    EXPECT_FLOAT_EQ(rig->Camera()->FarClipPlane(), data.StartFarPlaneClip);
    EXPECT_NEAR(rig->Angle(), data.StartAngle.x, 0.5f);
    EXPECT_NEAR(rig->Distance(), data.StartDistance, 1.0f);
    EXPECT_NEAR(rig->OffsetTransform()->LocalPosition().y, data.StartPosition.y, 0.2f);
    EXPECT_NEAR(rig->OffsetTransform()->LocalPosition().z, data.StartPosition.z, 0.3f);

    MatchManager* m = MatchManager::Current();
    ASSERT_TRUE(m->ClientGameStartData);
    const double left = m->ClientGameStartData->GameStartTime - m->ClientServerTime();
    ASSERT_GT(left, 1.0);
    int frames = 0;
    ASSERT_TRUE(rt.StepUntil(
        [&] {
            ++frames;
            return !camera->DuringMatchStartAnimation();
        },
        int(left / dt) + 30, dt));
    EXPECT_NEAR(frames * dt, 0.8 * left, 3 * dt) << "the flight lasts 80 % of the countdown left";
    EXPECT_LT(m->ClientServerTime(), m->ClientGameStartData->GameStartTime) << "the flight ends before the fight";
    EXPECT_NE(rig->Camera()->FarClipPlane(), data.StartFarPlaneClip) << "the far clip plane is given back";
    EXPECT_NEAR(rig->Angle(), data.BaseRequiredAngle().x, 1e-2f);
    EXPECT_NEAR(rig->Distance(), data.GetRequiredDistance(16.0f / 9.0f), 1e-2f);
    EXPECT_NEAR(glm::length(rig->OffsetTransform()->LocalPosition()), 0.0f, 1e-3f);
}
