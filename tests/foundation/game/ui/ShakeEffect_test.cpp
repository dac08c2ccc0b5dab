/*
 * Steps a shake component through its delay, its bounces and its end while comparing the local
 * position with the place where it started. The position at activation is the origin that the
 * motion swings around and must return to exactly, including when a new activation interrupts a
 * running shake.
 */
#include "foundation/game/ui/ShakeEffect.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Ruvo::Utils::ShakeEffect;

namespace {

class ShakeEffectTest : public ::testing::Test {
protected:
    // The start is away from zero, so a return to the origin cannot be confused with a reset to
    // (0, 0, 0).
    void SetUp() override {
        rt.Step();
        shake = GameObject::Create("Camera")->AddComponent<ShakeEffect>();
        shake->GetTransform().SetLocalPosition({2, 3, 4});
    }
    glm::vec3 At() const { return shake->GetTransform().LocalPosition(); }

    Testing::TestRuntime rt;
    ShakeEffect* shake = nullptr;
};

TEST_F(ShakeEffectTest, DefaultsGiveAFifteenSecondSettingWithAFirstLegOfAbout3Point785Seconds) {
    EXPECT_EQ(shake->delayTime, 1.0f);
    EXPECT_EQ(shake->duration, 15.0f);
    EXPECT_EQ(shake->totalBounces, 10);
    EXPECT_EQ(shake->bounceDecay, 0.2f);
    // The value matches 0.5 + 0.8 + 0.64 + ... + 0.8^9: ten terms shrinking by 20 percent add up
    // to 4.463, and the first counts half because that leg starts at the origin. Dividing 15 s by
    // 3.963 gives the 3.785 s below.
    EXPECT_NEAR(ShakeEffect::BounceSum(10, 0.2f), 3.963f, 1e-3f);
    EXPECT_NEAR(shake->duration / ShakeEffect::BounceSum(10, 0.2f), 3.785f, 1e-3f);
}

TEST_F(ShakeEffectTest, WithoutAnInitialBounceItOnlyWarns) {
    ScopedLogCapture log;
    shake->Activate();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Alert: initialBounce was not set"));
    EXPECT_FALSE(shake->IsShaking());
    rt.StepFrames(5);
    EXPECT_EQ(At(), glm::vec3(2, 3, 4));
}

TEST_F(ShakeEffectTest, AShakeWaitsItsDelayStartsFromTheOriginAndEndsExactlyThere) {
    shake->initialBounce = {1, 0, 0};
    shake->Activate();
    rt.StepFrames(50, 0.01);
    EXPECT_EQ(At(), glm::vec3(2, 3, 4));  // still in the 1 s delay
    // After the delay the first half leg (about 1.89 s) runs from the origin to origin + bounce.
    rt.StepFrames(50 + 188, 0.01);
    // About 1.88 of 1.89 s have run. Linear motion would still be about 0.007 short, so this
    // tolerance relies on the leg slowing toward its end.
    EXPECT_NEAR(At().x, 3.0f, 1e-3f);
    EXPECT_EQ(At().y, 3.0f);
    EXPECT_TRUE(shake->IsShaking());
    // 20 s more is well past the 15 s duration.
    rt.StepFrames(2000, 0.01);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(At(), glm::vec3(2, 3, 4));
}

TEST_F(ShakeEffectTest, ActivatingWhileShakingSnapsBackAndRestartsAtTheEndOfTheFrameWithTheNewPower) {
    shake->initialBounce = {0, 0, 3};
    shake->delayTime = 0.0f;
    shake->Activate();
    rt.StepFrames(20, 0.05);
    // Confirms the shake has moved the object, otherwise the snap back below would prove nothing.
    ASSERT_NE(At(), glm::vec3(2, 3, 4));
    shake->Activate(0.2f);
    EXPECT_EQ(At(), glm::vec3(2, 3, 4));
    EXPECT_NEAR(glm::length(shake->initialBounce), 0.2f, 1e-6f);
    EXPECT_FALSE(shake->IsShaking());
    rt.Step(0.05);
    EXPECT_TRUE(shake->IsShaking());
    rt.StepFrames(40, 0.05);
    EXPECT_LE(std::abs(At().z - 4.0f), 0.2f + 1e-5f);  // the new, smaller bounce
}

}  // namespace
