/*
 * Checks a bar that shows a ratio as a fill, a text and two marker objects, first set at once,
 * then animated within one level, then animated through several levels. MakeBar wires a bar by
 * hand, and the tests watch its events along with what it displays. In the multi-level fill each
 * level is a segment with its own duration; a level-up event ends each segment but the last, which
 * ends with the completion event. With the lock on, the bar waits after a level-up until
 * TriggerNextLevelupAnimation is called.
 */
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Ruvo::Account::ProgressionUpdateAnimationData;
using Ruvo::UI::ProgressBarWithSliderUI;

namespace {

// Plain pointers into the scene: they own nothing and are of use only while the test's runtime
// lives.
struct Bar {
    ProgressBarWithSliderUI* bar;
    UI::Text* text;
    UI::Image* fill;
    GameObject* full;
    GameObject* maxed;
};

// The two flags are set before the first progress call, as they change how that call treats the
// ratio and the text.
Bar MakeBar(bool notCapped = false, bool onlyCurrent = false) {
    auto* go = GameObject::Create("Bar");
    auto* bar = go->AddComponent<ProgressBarWithSliderUI>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    auto* fill = GameObject::Create("Fill", go)->AddComponent<UI::Image>();
    auto* full = GameObject::Create("Full", go);
    auto* maxed = GameObject::Create("Maxed", go);
    bar->_textPowerPoints = text;
    bar->_fillImage = fill;
    bar->_fullImageSceneObject = full;
    bar->_maxedImageSceneObject = maxed;
    bar->_isFillBarNotCapped = notCapped;
    bar->_onlyShowCurrentValue = onlyCurrent;
    return {bar, text, fill, full, maxed};
}

TEST(ProgressBarWithSliderUI, SetProgressShowsRatioObjectsAndText) {
    Testing::TestRuntime rt;
    struct Case {
        const char* name;
        float power, max;
        bool showText;
        std::optional<std::string> overrideText;
        bool isMaxed, notCapped, onlyCurrent;
        float ratio;
        std::string text;
        bool full, maxedShown;
    };
    // The base is 0 here, so the ratio is power / max: 2.5 / 5 = 0.5. A max of 0 counts as full
    // instead of being divided by. 15 / 10 is cut to 1 unless the bar is not capped, and -3 / 10
    // is raised to 0. The full object shows from a ratio of 1 on, but gives way to the maxed
    // object when the call says the level is the last.
    const Case cases[] = {
        {"max 0 is full", 5, 0, true, std::nullopt, false, false, false, 1.0f, "5/0", true, false},
        {"over max clamps", 15, 10, true, std::nullopt, false, false, false, 1.0f, "15/10", true, false},
        {"not capped", 15, 10, true, std::nullopt, false, true, false, 1.5f, "15/10", true, false},
        {"half", 2.5f, 5, true, std::nullopt, false, false, false, 0.5f, "2.5/5", false, false},
        {"no text wins over override", 3, 10, false, std::string("MAX"), false, false, false, 0.3f, "", false, false},
        {"override", 10, 10, true, std::string("MAX LEVEL"), true, false, false, 1.0f, "MAX LEVEL", false, true},
        {"only current", 7, 10, true, std::nullopt, false, false, true, 0.7f, "7", false, false},
        {"negative clamps", -3, 10, true, std::nullopt, false, false, false, 0.0f, "-3/10", false, false},
    };
    for (const Case& c : cases) {
        Bar b = MakeBar(c.notCapped, c.onlyCurrent);
        std::vector<float> raised;
        // The listener refers to a vector that ends with this round of the loop. Each case
        // therefore makes its own bar, and no earlier bar is given progress again.
        b.bar->NewProgressSet.AddListener([&](float r) { raised.push_back(r); });
        b.bar->SetProgress(c.power, 0, c.max, c.showText, c.overrideText, c.isMaxed);
        ASSERT_EQ(raised.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(raised[0], c.ratio) << c.name;
        // The event may report 1.5 on an uncapped bar, but the image is never filled beyond 1.
        EXPECT_FLOAT_EQ(b.fill->FillAmount(), std::min(c.ratio, 1.0f)) << c.name;
        EXPECT_EQ(b.text->GetText(), c.text) << c.name;
        EXPECT_EQ(b.full->ActiveSelf(), c.full) << c.name;
        EXPECT_EQ(b.maxed->ActiveSelf(), c.maxedShown) << c.name;
    }
}

TEST(ProgressBarWithSliderUI, AnimateProgressCountsForASecondRaisingTargetThenShown) {
    Testing::TestRuntime rt;
    Bar b = MakeBar();
    rt.Step();
    std::vector<float> raised;
    b.bar->NewProgressSet.AddListener([&](float r) { raised.push_back(r); });
    // Goes from 40 to 80 of 100. The starting value is shown and raised within the call, before
    // any frame has passed.
    b.bar->AnimateProgress(80, 40, 0, 100, true, std::nullopt, false);
    EXPECT_EQ(raised, std::vector<float>({0.4f}));
    EXPECT_EQ(b.text->GetText(), "40/100");
    raised.clear();
    rt.Step(0.5);
    // One frame raises two values: first the target, 80 / 100, then what is shown half way through
    // the second, (40 + 40 x 0.5) / 100 = 0.6.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_FLOAT_EQ(raised[0], 0.8f);
    EXPECT_FLOAT_EQ(raised[1], 0.6f);
    EXPECT_EQ(b.text->GetText(), "60/100");
    // Brings the total to 1.1 s, past the end of the count, which must stop at 80 and raise
    // nothing more afterwards.
    rt.Step(0.6);
    EXPECT_EQ(b.text->GetText(), "80/100");
    raised.clear();
    rt.StepFrames(3);
    EXPECT_TRUE(raised.empty());
}

// Keeps both kinds of event in one list so that their relative order can be checked. The listeners
// hold this object's address, so it must not be copied or moved and has to stay alive while the
// bar raises events.
struct FillRecorder {
    std::vector<std::string> events;
    explicit FillRecorder(ProgressBarWithSliderUI* bar) {
        bar->AnimatedProgressLevelUp.AddListener([this](int level) { events.push_back("levelup " + std::to_string(level)); });
        bar->AnimationCompleted.AddListener([this] { events.push_back("completed"); });
    }
};

TEST(ProgressBarWithSliderUI, MultiLevelFillPausesAtEachLevelUpWhenLocked) {
    Testing::TestRuntime rt;
    Bar b = MakeBar();
    rt.Step();
    FillRecorder rec(b.bar);
    int fillChanges = 0;
    b.bar->BarFillChanged.AddListener([&] { ++fillChanges; });
    ProgressionUpdateAnimationData data;
    data.PowerBefore = 40;
    data.PowerAfter = 30;
    // Each entry is a level and its maximum. The fill runs from 40 to 100 in level 1, through the
    // 200 of level 2, and ends at 30 of 50 in level 3.
    data.LevelsData = {{1, 100}, {2, 200}, {3, 50}};
    b.bar->SetProgressWithAnimation(data, true, 2.0f, 0.5f, AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(b.text->GetText(), "40/100");
    // The first segment lasts max(0.5, 2 s x 40 / 100) = 0.8 s.
    rt.StepFrames(60, 0.01);  // 0.6 s: about three quarters of the way
    // 0.6 s of 0.8 s is 0.75 of the segment: 40 + 60 x 0.75 = 85. The margin of 1 covers rounding
    // and the frame in which the fill begins.
    EXPECT_NEAR(std::stoi(b.text->GetText()), 85, 1);
    rt.StepFrames(40, 0.01);
    // The event carries the level reached, not the one just filled.
    EXPECT_EQ(rec.events, std::vector<std::string>({"levelup 2"}));
    EXPECT_EQ(b.text->GetText(), "100/100");
    const int changesAtLevelUp = fillChanges;
    rt.StepFrames(100, 0.01);  // held full until released
    EXPECT_EQ(b.text->GetText(), "100/100");
    // A held bar is not merely redrawn with the same value: it raises no fill change at all.
    EXPECT_EQ(fillChanges, changesAtLevelUp);

    b.bar->TriggerNextLevelupAnimation();
    rt.StepFrames(2, 0.01);
    // 200 x 0.01 / 0.5 = 4. Two frames were stepped, but only one of them advances the fill.
    EXPECT_EQ(b.text->GetText(), "4/200");  // 0.01 s of 0.5 s
    rt.StepFrames(60, 0.01);  // the second level fills in the minimum duration, 0.5 s
    EXPECT_EQ(rec.events, std::vector<std::string>({"levelup 2", "levelup 3"}));
    EXPECT_EQ(b.text->GetText(), "200/200");
    rt.StepFrames(50, 0.01);
    EXPECT_EQ(b.text->GetText(), "200/200");

    b.bar->TriggerNextLevelupAnimation();
    rt.StepFrames(60, 0.01);
    EXPECT_EQ(b.text->GetText(), "30/50");
    // The last segment stops short of its maximum, so it reports completion and no further
    // level-up.
    EXPECT_EQ(rec.events, std::vector<std::string>({"levelup 2", "levelup 3", "completed"}));
}

TEST(ProgressBarWithSliderUI, MultiLevelFillSegmentLengths) {
    struct Case {
        const char* name;
        int before;
        float minimum;
        const char* curve;  // "linear" or "short" (ends at 0.5)
        int framesToTarget;  // frames of 0.01 s until the first level is full
    };
    // Starting from 0 makes the proportional part 2 s x 0 / 100 = 0, so the minimum alone sets the
    // length: 0.3 s is 30 frames, and one more starts the fill. The short curve never reaches 1,
    // so the segment has to end by its time. With no minimum the duration is 0, and progress must
    // not come out as 0 / 0.
    const Case cases[] = {
        {"from 0 the first segment lasts the minimum", 0, 0.3f, "linear", 31},
        {"a curve ending below 1 still ends with its duration", 0, 0.3f, "short", 31},
        {"no minimum and no progress: at once", 0, 0.0f, "linear", 1},
    };
    for (const Case& c : cases) {
        Testing::TestRuntime rt;
        Bar b = MakeBar();
        rt.Step();
        FillRecorder rec(b.bar);
        ProgressionUpdateAnimationData data;
        data.PowerBefore = c.before;
        data.PowerAfter = 10;
        data.LevelsData = {{1, 100}, {2, 20}};
        const AnimationCurve curve = std::string(c.curve) == "short" ? AnimationCurve::Linear(0, 0, 1, 0.5f)
                                                                     : AnimationCurve::Linear(0, 0, 1, 1);
        // Without the lock the second level follows by itself, so no trigger is needed to reach
        // 10/20.
        b.bar->SetProgressWithAnimation(data, false, 2.0f, c.minimum, curve);
        int frames = 0;
        // The limit turns a segment that never ends into a failed check instead of an endless
        // loop.
        while (rec.events.empty() && frames < 500) {
            rt.Step(0.01);
            ++frames;
        }
        EXPECT_NEAR(frames, c.framesToTarget, 1) << c.name;
        EXPECT_EQ(b.text->GetText().find("nan"), std::string::npos) << c.name;
        rt.StepFrames(100, 0.01);
        EXPECT_EQ(b.text->GetText(), "10/20") << c.name;
        EXPECT_EQ(rec.events.back(), "completed") << c.name;
    }
}

TEST(ProgressBarWithSliderUI, DarkenRestoresTheColourTheFillHadAtStart) {
    Testing::TestRuntime rt;
    Bar b = MakeBar();
    // Set before the first frame because the bar remembers the fill's colour when it starts, and
    // that is the colour it goes back to.
    b.fill->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    rt.Step();
    b.bar->DarkenBarFill();
    EXPECT_EQ(b.fill->GetColor(), Color(0.75f, 0.75f, 0.75f, 1.0f));
    b.bar->UndarkenBarFill();
    EXPECT_EQ(b.fill->GetColor(), Color(0.2f, 0.4f, 0.6f, 1.0f));
}

}  // namespace
