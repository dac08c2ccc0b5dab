/*
 * Drives a flash component through simulated time and compares the canvas group's alpha at chosen
 * moments, first for a default fade out, then for a rise, hold and fall.
 */
#include "foundation/game/ui/FlashEffectForUI.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestRuntime.h"
#include "engine/ui/CanvasGroup.h"

using namespace Engine;
using namespace Ruvo::Utils;

namespace {

TEST(FlashEffectForUI, FlashesFadeLinearlyFromTheirSettings) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Flash");
    auto* group = go->AddComponent<UI::CanvasGroup>();
    auto* flash = go->AddComponent<FlashEffectForUI>();
    flash->canvasToFlash = group;
    rt.Step();
    EXPECT_EQ(group->Alpha(), 0.0f);

    flash->ActivateOutFlash();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.3f);
    rt.Step(0.125);
    EXPECT_NEAR(group->Alpha(), 0.15f, 1e-5f);
    rt.Step(0.125);
    EXPECT_NEAR(group->Alpha(), 0.0f, 1e-6f);

    flash->ActivateInAndOutFlash(FlashEffectData{0.8f, 0.5f, 2.0f, 1.0f});
    rt.Step(0.5);
    EXPECT_NEAR(group->Alpha(), 0.8f, 1e-5f);
    rt.Step(1.9);
    EXPECT_NEAR(group->Alpha(), 0.8f, 1e-5f);
    // At 3.0 s the 0.5 s rise and 2 s hold ended 0.5 s ago, so half of the 1 s fall has run: 0.8 *
    // 0.5 = 0.4.
    rt.Step(0.6);
    EXPECT_NEAR(group->Alpha(), 0.4f, 1e-4f);
    rt.Step(0.5);
    EXPECT_NEAR(group->Alpha(), 0.0f, 1e-5f);
}

}  // namespace
