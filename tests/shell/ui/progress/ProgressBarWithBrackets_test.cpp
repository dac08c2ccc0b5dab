/*
 * Checks a progress bar divided by bracket marks that light up with the fill. SetBracketsCount
 * creates the brackets from a registered template and has to come before any visibility update;
 * after that either UpdateBracketsVisibility or the bar's own SetProgress decides which marks are
 * active. Shown reads that state back as one flag per bracket, in order.
 */
#include "shell/ui/progress/ProgressBarWithBrackets.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Ruvo::UI::ProgressBarBracket;
using Ruvo::UI::ProgressBarWithBrackets;

namespace {

class BracketsTest : public ::testing::Test {
protected:
    BracketsTest() {
        SceneManager::RegisterTemplate("Bracket", [](GameObject& root) {
            auto* bracket = root.AddComponent<ProgressBarBracket>();
            bracket->_contentContainer = GameObject::Create("Mark", &root);
        });
        auto* go = GameObject::Create("Bar");
        bar = go->AddComponent<ProgressBarWithBrackets>();
        bar->_bracketsContainer = GameObject::Create("Brackets", go);
        bar->_bracketTemplate = "Bracket";
        bar->_powerSlider = GameObject::Create("Slider", go)->AddComponent<UI::Slider>();
        // Gives the wired bar a frame before a test uses it.
        rt.Step();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& bracket : *bar->Brackets()) shown.push_back(bracket.Get()->_contentContainer.Get()->ActiveSelf());
        return shown;
    }

    Testing::TestRuntime rt;
    // A member rather than a local, so it captures from the fixture's construction to the end of
    // the test.
    ScopedLogCapture log;
    ProgressBarWithBrackets* bar = nullptr;
};

}  // namespace

TEST_F(BracketsTest, BracketsLightUpBelowTheCountTimesTheFillRatio) {
    bar->SetBracketsCount(4);
    struct Case {
        float ratio;
        std::vector<bool> shown;
    } cases[] = {
        {0.5f, {true, true, false, false}},
        {0.51f, {true, true, true, false}},
        {0.0f, {false, false, false, false}},
        {1.0f, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // A bracket is lit when its index is below count x ratio. With 4 brackets, 0.5 gives 2 and
        // lights indexes 0 and 1, while 0.51 gives 2.04 and lights index 2 as well.
        bar->UpdateBracketsVisibility(c.ratio);
        EXPECT_EQ(Shown(), c.shown) << c.ratio;
    }
    // The bar's own progress drives them.
    bar->SetProgress(3, 0, 4);
    // 3 of 4 is a ratio of 0.75, and 4 x 0.75 = 3 lights the first three.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(BracketsTest, TheSameCountKeepsTheBracketsAndANewCountMakesThemAnew) {
    bar->UpdateBracketsVisibility(0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Update Brackets called before Progress Bar initialization. Ensure SetBracketsCount() is "
                             "called first"));
    bar->SetBracketsCount(3);
    // Compared by address: an equal pointer shows that the bracket was kept and not rebuilt.
    const auto first = (*bar->Brackets())[0].Get();
    bar->SetBracketsCount(3);
    EXPECT_EQ((*bar->Brackets())[0].Get(), first);  // no flicker
    bar->SetBracketsCount(5);
    rt.Step();  // destruction is deferred to the end of the frame
    EXPECT_EQ(bar->Brackets()->size(), 5u);
    // Counts the objects under the container too, where leftovers of the earlier three would make
    // eight.
    EXPECT_EQ(bar->_bracketsContainer.Get()->Children().size(), 5u);
}
