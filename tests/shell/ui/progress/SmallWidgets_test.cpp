/*
 * Checks three small display components and the data behind the multi-level fill. The widgets are
 * wired by hand and read back through their text, size or active state. The number widget keeps
 * its label as its memory: an animation starts from the value parsed out of the displayed text.
 * The level data needs neither a runtime nor a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "contracts/account/ProgressionUpdateAnimationData.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/NumericProgressUI.h"
#include "shell/ui/progress/ProgressBarUI.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Ruvo::UI;

namespace {

TEST(ProgressBarUI, SizesTheFillAlongTheBackgroundAndClampsBadRatios) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Bar");
    go->AddComponent<UI::RectTransform>();
    auto* bar = go->AddComponent<ProgressBarUI>();
    auto* bg = GameObject::Create("Background", go)->AddComponent<UI::RectTransform>();
    bg->SetSizeDelta({200, 20});
    auto* fill = GameObject::Create("Fill", go)->AddComponent<UI::RectTransform>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    bar->_powerPointBkgrBarRectTransform = bg;
    bar->_powerPointFillBarRectTransform = fill;
    bar->_textPowerPoints = text;
    struct Case {
        int power, base, max;
        float width;
        std::string text;
        const char* logged;
    };
    // The ratio is (power - base) / (max - base), applied to a background 200 wide: 15 gives 5 /
    // 10 and a width of 100. 25 gives 1.5 and 5 gives -0.5; both are logged and clamped to the
    // ends. The text shows the raw power either way.
    const Case cases[] = {
        {15, 10, 20, 100, "15/20", nullptr},
        {25, 10, 20, 200, "25/20", "invalid fill ratio 1.5"},
        {5, 10, 20, 0, "5/20", "invalid fill ratio -0.5"},
        {7, 7, 7, 200, "7/7", nullptr},  // no span: a full bar
    };
    for (const Case& c : cases) {
        // Opened anew for each case, so that a line logged by one case does not spoil the count of
        // zero in another.
        ScopedLogCapture log;
        bar->SetProgress(c.power, c.base, c.max);
        EXPECT_FLOAT_EQ(fill->Size().x, c.width) << c.text;
        EXPECT_EQ(text->GetText(), c.text);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        else
            EXPECT_EQ(log.Sink().Lines().size(), 0u) << c.text;
    }
}

TEST(NumericProgressUI, SeparatesThousandsAndCountsOnFromWhatItShows) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Number");
    auto* number = go->AddComponent<NumericProgressUI>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    number->_numericText = text;
    number->_isApplyCommaSeparation = true;
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(-1234), "-1,234");
    number->SetProgressInstantly(1234567);
    EXPECT_EQ(text->GetText(), "1,234,567");
    number->AnimateProgress(1234667, 1.0f);
    rt.Step(0.5);
    const std::string mid = text->GetText();
    // Comparing text works here because the bounds have the same length and commas in the same
    // places, so the order of the strings is the order of the numbers.
    EXPECT_GT(mid, "1,234,567");
    EXPECT_LT(mid, "1,234,667");
    // Another 2 s, well past the end of the 1 s count.
    rt.StepFrames(40, 0.05);
    EXPECT_EQ(text->GetText(), "1,234,667");

    // The label is where the animation takes its start from, so text that is no number makes the
    // call throw.
    text->SetText("twelve");
    EXPECT_THROW(number->AnimateProgress(5, 1.0f), std::invalid_argument);
}

TEST(BadgeUI, HidesAtZeroAndShowsACount) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Badge");
    auto* badge = go->AddComponent<BadgeUI>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    badge->_textValue = text;
    badge->UpdateNotificationCounter(3);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(text->GetText(), "3");
    // Zero hides the badge and leaves the old text in place, so the text alone does not tell
    // whether anything is pending.
    badge->UpdateNotificationCounter(0);
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(text->GetText(), "3");
}

TEST(ProgressionUpdateAnimationData, ListsEveryLevelPassedThrough) {
    using Ruvo::Account::ProgressionUpdateAnimationData;
    // The fifth argument is the number of levels gained, and the list holds one entry more, for
    // the starting level: 0 gives 1 entry and 2 give 3, here levels 3, 4 and 5.
    const ProgressionUpdateAnimationData none(40, 3, 100, 60, 0, 0);
    ASSERT_EQ(none.LevelsData.size(), 1u);
    const ProgressionUpdateAnimationData two(40, 3, 100, 30, 2, 0);
    ASSERT_EQ(two.LevelsData.size(), 3u);
    EXPECT_EQ(two.LevelsData[1].Level, 4);
    EXPECT_EQ(two.LevelsData[2].Level, 5);
    EXPECT_EQ(two.LevelsData[2].PowerMax, 100);  // no maximum after: the one before
    // A last argument other than 0 becomes the maximum of the level reached.
    const ProgressionUpdateAnimationData one(40, 3, 100, 30, 1, 250);
    EXPECT_EQ(one.LevelsData.back().PowerMax, 250);
}

}  // namespace
