// The client's match controls installed as main() installs them, in a local match with the
// real players, arena and bots: the match scene's camera is the match's, and the start flow
// brings it onto the local player and keeps it there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "contracts/account/AccountHooks.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Time.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/input/UserTouchManager.h"
#include "match/composition/MatchComposition.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/ShellHooks.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::LocalPlayManager;
using Ruvo::Match::MatchManager;

// The fixture adds nothing but the match controls to the shared local match. Its one test runs the
// match to the start of the fight, asks the camera which player it targets, and only then lets
// further frames pass before it measures where the camera stands. That order matters: the target
// is already due at the start, while position and angle are compared only once the opening
// animation is over.
class LocalMatchCameraTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override { Ruvo::Match::InstallMatchControls(); }
};

}  // namespace

TEST_F(LocalMatchCameraTest, TheMatchSceneCameraFollowsTheLocalPlayerFromTheStart) {
    // No match has been started yet, so the touch manager has to come from the set-up alone.
    ASSERT_NE(Ruvo::Match::UserTouchManager::Instance(), nullptr);
    ShortMatch("battle_royale", 20);
    MatchManager* m = RunUntilFightStart("battle_royale", 10);
    ASSERT_NE(m, nullptr);
    // The cast gives null both for a missing camera and for one of another type, so the next check
    // covers both cases.
    auto* camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr) << "the match scene has no camera";
    EXPECT_EQ(Ruvo::Match::IMatchCameraManager::Instance(), camera);
    const auto* local = m->LocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(camera->CurrentTargetPlayerId(), local->Id());
    // 90 frames of 1/30 s let three seconds of match time pass.
    rt.StepFrames(90, 1.0 / 30.0);
    EXPECT_FALSE(camera->DuringMatchStartAnimation());
    glm::vec3 d = camera->ContainerPosition() - local->SceneObject().GetTransform().Position();
    // With the height removed, the limit of 1.0 applies to ground distance alone: an offset of 0.6
    // in x and z measures about 0.85 and passes, while 0.8 in both measures about 1.13 and fails.
    d.y = 0.0f;
    EXPECT_LT(glm::length(d), 1.0f) << "the camera is not over the local player";
    EXPECT_TRUE(camera->IsPositionInScreenView(local->SceneObject().GetTransform().Position()));
    EXPECT_NEAR(camera->Rig()->Angle(), camera->Settings().BaseAngle, 1e-2f);
}
