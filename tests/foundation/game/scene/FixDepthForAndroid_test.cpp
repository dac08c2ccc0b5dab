/*
 * Adding the component changes the depth mode of a camera on the same object, and an object
 * without a camera is accepted.
 */
#include "foundation/game/scene/FixDepthForAndroid.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

TEST(FixDepthForAndroidTest, AddsTheDepthFlagToTheCameraOnItsObjectAtCreation) {
    Testing::TestRuntime rt;
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    // A mode set beforehand shows that Depth is combined with the existing flags and does not
    // replace them.
    camera->SetDepthTextureMode(DepthTextureMode::MotionVectors);
    go->AddComponent<FixDepthForAndroid>();
    EXPECT_EQ(camera->GetDepthTextureMode(), DepthTextureMode::MotionVectors | DepthTextureMode::Depth);

    GameObject* bare = GameObject::Create("NoCamera");
    EXPECT_NE(bare->AddComponent<FixDepthForAndroid>(), nullptr);  // nothing to act on: nothing happens
}

}  // namespace
