#include "match/client/input/ChargingJoystickVisualHandler.h"

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "match/client/input/JoystickTemplates.h"
#include "match/client/input/RuvoJoystick.h"
#include "tests/match/client/input/InputFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

class ChargingJoystickVisualHandlerTest : public InputFixture {
protected:
    void MakeGauge(bool withRings = true) {
        JoystickSettings s;
        s.Center = {0.5f, 0.5f};
        s.Diameter = 150.0f;
        s.UseExtendedActivationArea = false;
        s.EnableFollowing = false;
        s.WithChargeGauge = true;
        Engine::GameObject* root = Engine::GameObject::Create("Super", canvasObject);
        stick = JoystickTemplateBuilder::Build(*root, s);
        gauge = stick->GetComponent<ChargingJoystickVisualHandler>();
        if (!withRings) {
            for (auto* ring : gauge->_rings) Engine::DestroyImmediate(ring);
            gauge->_rings.clear();
        }
        stick->Activate(false, 0.0f);
        Frame();  // the gauge starts
    }
    // Ring loops running: the sequences of the last ring, which last the whole loop (killed to
    // be counted).
    int RingLoopsRunning() { return Engine::Tween::KillTweensOf(*gauge->_rings.back()); }
    void Hold() {
        source->TouchDown(1, {640.0f, 360.0f});
        Frame();
    }
    void Lift() {
        source->TouchUp(1);
        Frame();
    }

    RuvoJoystick* stick = nullptr;
    ChargingJoystickVisualHandler* gauge = nullptr;
};

TEST_F(ChargingJoystickVisualHandlerTest, TheFillPicksTheLook) {
    struct Case {
        float ratio;
        JoystickVisualState state;
    };
    MakeGauge();
    for (const Case c : {Case{0.4f, JoystickVisualState::Charging}, Case{1.0f, JoystickVisualState::FullyCharged},
                         Case{0.0f, JoystickVisualState::NoCharge}, Case{0.99f, JoystickVisualState::Charging}}) {
        SCOPED_TRACE(c.ratio);
        gauge->SetFillBar(c.ratio);
        EXPECT_EQ(gauge->State(), c.state);
        EXPECT_EQ(gauge->LastLook(), c.state);
        EXPECT_FLOAT_EQ(gauge->FillAmount(), c.ratio);
    }
    // After the fades the charged look shows at full charge only.
    gauge->SetFillBar(1.0f);
    rt.StepFrames(40);
    EXPECT_FLOAT_EQ(gauge->_chargedGroup->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(gauge->_noChargeGroup->Alpha(), 0.0f);
}

TEST_F(ChargingJoystickVisualHandlerTest, EveryRiseFlashesOnceWhenAllowedAndNeverWhenNot) {
    MakeGauge();
    gauge->SetFillBar(0.4f);
    gauge->SetFillBar(0.4f);
    EXPECT_EQ(gauge->ChargingFlashCount(), 1);
    gauge->SetFillBar(0.6f);
    EXPECT_EQ(gauge->ChargingFlashCount(), 2);
    gauge->SetChargingFlashEffectAllowed(false);
    for (float r : {0.7f, 0.8f, 0.9f}) gauge->SetFillBar(r);
    EXPECT_EQ(gauge->ChargingFlashCount(), 2);
}

TEST_F(ChargingJoystickVisualHandlerTest, ARatioOutOfRangeIsLoggedAndClamped) {
    MakeGauge();
    Engine::ScopedLogCapture logs;
    gauge->SetFillBar(1.2f);
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "Invalid fill ratio 1.2"));
    EXPECT_EQ(gauge->State(), JoystickVisualState::FullyCharged);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1.0f);
    // On a full bar a value above 1 changes nothing: still one ring loop.
    gauge->SetFillBar(1.3f);
    EXPECT_EQ(RingLoopsRunning(), 1);
}

TEST_F(ChargingJoystickVisualHandlerTest, HoldingAFullStickStopsTheRingsAndPressingBelowFullDoesNot) {
    MakeGauge();
    gauge->SetFillBar(0.99f);
    Hold();
    EXPECT_EQ(gauge->State(), JoystickVisualState::Charging);
    Lift();
    gauge->SetFillBar(1.0f);
    Hold();
    EXPECT_EQ(gauge->State(), JoystickVisualState::ChargedAndHold);
    EXPECT_EQ(RingLoopsRunning(), 0);
    Lift();
    EXPECT_EQ(gauge->State(), JoystickVisualState::FullyCharged);
}

TEST_F(ChargingJoystickVisualHandlerTest, FillingWhileHeldThenReleasingRunsOneRingLoop) {
    MakeGauge();
    gauge->SetFillBar(0.5f);
    Hold();
    gauge->SetFillBar(1.0f);  // full while held: the loop starts
    Lift();                   // released on a full bar: the charged look again
    rt.StepFrames(200);       // a few turns of the loop
    EXPECT_EQ(RingLoopsRunning(), 1);
    // A state change leaves no loop behind.
    gauge->SetFillBar(1.0f);
    gauge->SetFillBar(0.0f);
    EXPECT_EQ(RingLoopsRunning(), 0);
}

TEST_F(ChargingJoystickVisualHandlerTest, TheRingLoopRestartsAfterItsLastRingAndPause) {
    MakeGauge();
    gauge->SetFillBar(1.0f);
    Engine::GameObject* last = gauge->_rings.back();
    // Three rings at 0, 0.5 and 1 s, each growing 0.5 s; the loop starts again at 2 s.
    rt.StepFrames(75, 0.02);  // 1.5 s: the last ring is fully grown
    EXPECT_NEAR(last->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    rt.StepFrames(30, 0.02);  // 2.1 s: restarted, the last ring waits at scale 0
    EXPECT_FLOAT_EQ(last->GetTransform().LocalScale().x, 0.0f);
    EXPECT_GT(gauge->_rings.front()->GetTransform().LocalScale().x, 0.0f);
}

TEST_F(ChargingJoystickVisualHandlerTest, WithoutRingsTheChargedLookRunsNoLoop) {
    MakeGauge(false);
    gauge->SetFillBar(1.0f);
    EXPECT_EQ(gauge->State(), JoystickVisualState::FullyCharged);
    EXPECT_FALSE(gauge->UseRings());
    rt.StepFrames(40);
    EXPECT_FLOAT_EQ(gauge->_chargedGroup->Alpha(), 1.0f);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
