/*
 * The scale a panel gets at creation is compared across screen shapes, from square to wide.
 */
#include "foundation/game/scene/AspectRatioScaleHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"
#include "engine/camera/Screen.h"

using namespace Engine;

namespace {

TEST(AspectRatioScaleHelper, ScalesBetweenTheRatioBounds) {
    struct Case {
        int width, height;
        float scale;
    };
    // The ratios are 1.33, 2.22 and 1. The square screen gets about the same scale as 4:3, which
    // shows the lower bound.
    for (const Case c : {Case{1024, 768, 0.716f}, Case{2400, 1080, 1.0f}, Case{1000, 1000, 0.71586f}}) {
        Testing::TestRuntime rt;
        Screen::SetResolution(c.width, c.height);
        auto* helper = GameObject::Create("Panel")->AddComponent<AspectRatioScaleHelper>();
        EXPECT_NEAR(helper->GetTransform().LocalScale().x, c.scale, 1e-3f) << c.width << "x" << c.height;
    }
}

}  // namespace
