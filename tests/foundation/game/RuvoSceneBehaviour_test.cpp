/*
 * Checks that a RuvoSceneBehaviour stops the sequences and the targets' tweens registered on it,
 * both when it is destroyed and when KillAllSequences is called. Stopping leaves a value where it
 * stands instead of jumping to the end. The panel is the owner, gauge and moved are targets that
 * tests register on it, and bystander is never registered, which shows that unrelated tweens run
 * on.
 */
#include "foundation/game/RuvoSceneBehaviour.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

using TweenSequence = RuvoSceneBehaviour::TweenSequence;

struct Panel : RuvoSceneBehaviour {};

// A component with a value that tweens animate.
struct Gauge : Component {
    float level = 0.0f;
    Tween Fill(float to, float seconds) {
        // The target is the link between this tween and RegisterTweenTarget: the panel is given
        // the component and never sees the tween itself.
        return Tween::To<float>([this] { return level; }, [this](float v) { level = v; }, to, seconds).SetTarget(this);
    }
};

class RuvoSceneBehaviourTest : public ::testing::Test {
protected:
    RuvoSceneBehaviourTest() {
        panel = GameObject::Create("panel")->AddComponent<Panel>();
        gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
        moved = GameObject::Create("moved");
        bystander = GameObject::Create("bystander")->AddComponent<Gauge>();
    }
    // A sequence over `value` from 0 to 10 in 1 s, registered on the panel.
    TweenSequence RegisterCounting(float& value) {
        // The setter holds a reference to value, so the caller's variable must stay alive for as
        // long as frames may run the sequence.
        TweenSequence sequence = TweenSequence::Create();
        sequence.Append(Tween::Value<float>(0.0f, 10.0f, 1.0f, [&value](float v) { value = v; }).SetEase(Ease::Linear));
        panel->RegisterSequence(sequence);
        return sequence;
    }

    Testing::TestRuntime rt;
    Panel* panel = nullptr;
    Gauge* gauge = nullptr;
    GameObject* moved = nullptr;
    Gauge* bystander = nullptr;
};

TEST_F(RuvoSceneBehaviourTest, DestructionStopsRegisteredSequencesAndTweensWhereTheyAre) {
    float counted = 0.0f;
    TweenSequence sequence = RegisterCounting(counted);
    gauge->Fill(10.0f, 1.0f).SetEase(Ease::Linear);
    // Registration comes after the tween has started, so it has to cover tweens that are already
    // running.
    panel->RegisterTweenTarget(gauge);
    TransformTweens::Scale(moved->GetTransform(), 3.0f, 1.0f).SetEase(Ease::Linear);
    panel->RegisterTweenTarget(moved->GetTransform());
    bystander->Fill(10.0f, 1.0f).SetEase(Ease::Linear);
    // Half a second of a one second tween: the values are under way, so stopping and completing
    // give different results.
    rt.StepFrames(2, 0.25);

    Destroy(&panel->GetGameObject());
    rt.Step(0.25);  // the destruction runs at the end of this frame
    // Samples are taken after the destruction frame, since the tweens may still advance in it
    // before the panel goes.
    const float countedAtEnd = counted;
    const float levelAtEnd = gauge->level;
    const float scaleAtEnd = moved->GetTransform().LocalScale().x;
    EXPECT_FALSE(sequence.IsActive());
    // One more second is enough for a surviving tween to reach its end, as the bystander does.
    rt.StepFrames(4, 0.25);

    EXPECT_FLOAT_EQ(counted, countedAtEnd);
    EXPECT_LT(counted, 10.0f);
    EXPECT_FLOAT_EQ(gauge->level, levelAtEnd);
    EXPECT_LT(gauge->level, 10.0f);
    EXPECT_FLOAT_EQ(moved->GetTransform().LocalScale().x, scaleAtEnd);
    EXPECT_LT(scaleAtEnd, 3.0f);
    // Tweens of targets that were not registered go on.
    EXPECT_FLOAT_EQ(bystander->level, 10.0f);
}

TEST_F(RuvoSceneBehaviourTest, ARegisteredComponentDestroyedEarlierIsSkipped) {
    float counted = 0.0f;
    RegisterCounting(counted);
    panel->RegisterTweenTarget(gauge);
    // The gauge dies while the panel still has it registered. Destroying the panel must pass over
    // that entry and still stop the sequence.
    Destroy(&gauge->GetGameObject());
    rt.Step(0.25);
    // A new object may take the destroyed one's place: its tweens are not the panel's business.
    Gauge* successor = GameObject::Create("successor")->AddComponent<Gauge>();
    successor->Fill(10.0f, 1.0f).SetEase(Ease::Linear);

    Destroy(&panel->GetGameObject());
    rt.Step(0.25);
    const float countedAtEnd = counted;
    // The successor has had five frames of 0.25 s by then, 1.25 s for a tween of 1 s, so it is at
    // 10 unless it was killed.
    rt.StepFrames(4, 0.25);
    EXPECT_FLOAT_EQ(counted, countedAtEnd);
    EXPECT_FLOAT_EQ(successor->level, 10.0f);
}

TEST_F(RuvoSceneBehaviourTest, KillAllSequencesKeepsTheRegistrationsForLaterKills) {
    float first = 0.0f;
    RegisterCounting(first);
    // No frame has run yet, so the value never leaves 0.
    panel->KillAllSequences();
    rt.StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(first, 0.0f);

    // A target registered once has each later tween killed too.
    panel->RegisterTweenTarget(gauge);
    // This kill finds no tween on the gauge. It must keep the registration all the same, or the
    // next kill would miss the tween started below.
    panel->KillAllSequences();
    gauge->Fill(10.0f, 1.0f).SetEase(Ease::Linear);
    rt.Step(0.25);
    panel->KillAllSequences();
    const float level = gauge->level;
    rt.StepFrames(4, 0.25);
    EXPECT_FLOAT_EQ(gauge->level, level);
    EXPECT_LT(level, 10.0f);
}

}  // namespace
