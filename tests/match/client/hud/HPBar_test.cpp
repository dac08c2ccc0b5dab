/*
 * Checks the health bar's fill, texts and hit effect through UpdateBar alone. The bar compares the
 * new fill with the one it showed before, and a drop starts an animation that swells the container
 * and whitens the bar. The first test walks through a chain of updates to pin down when that
 * effect plays, the second follows one effect from its peak to rest.
 */
#include "match/client/hud/HPBar.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "match/client/hud/HudTemplates.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

class HPBarTest : public ::testing::Test {
protected:
    HPBarTest() {
        RegisterHudTemplates();
        bar = Engine::SceneManager::Instantiate(FriendlyHpBarTemplateName, Engine::GameObject::Create("Hud"))->GetComponent<HPBar>();
        rt.Step();
    }
    float Fill() const { return bar->_hpBarFill.Get()->Value(); }

    Engine::Testing::TestRuntime rt;
    HPBar* bar = nullptr;
};

}  // namespace

// The rows build on one another: each is judged against the fill the row before it left. What
// counts is the fraction and not the hit points, so 600 of 1200 after 600 of 1000 flashes, since
// 0.5 is less than 0.6. A maximum of 0 or less is the exception: the fill drops from 1 to 0
// without a flash.
TEST_F(HPBarTest, OnlyALossFlashes) {
    struct Step {
        const char* name;
        int hp, hpMax;
        float fill;
        bool flashes;
    } steps[] = {
        {"set at 600 of 1000 (from a full fill)", 600, 1000, 0.6f, true},
        {"hit for 100", 500, 1000, 0.5f, true},
        {"healed back", 600, 1000, 0.6f, false},
        {"a larger maximum alone", 600, 1200, 0.5f, true},
        {"a smaller maximum alone", 600, 600, 1.0f, false},
        {"a maximum of 0 fills nothing", 0, 0, 0.0f, false},
        {"a negative maximum too", 5, -3, 0.0f, false},
    };
    for (const auto& s : steps) {
        const int before = bar->HitEffectsPlayed();
        bar->UpdateBar(s.hp, s.hpMax);
        EXPECT_FLOAT_EQ(Fill(), s.fill) << s.name;
        // The texts show the hit points as given, even beside a maximum that fills nothing, as
        // with 5 of -3.
        EXPECT_EQ(bar->_hpText.Get()->GetText(), std::to_string(s.hp)) << s.name;
        EXPECT_EQ(bar->_hpWhiteOutText.Get()->GetText(), std::to_string(s.hp)) << s.name;
        EXPECT_EQ(bar->HitEffectsPlayed() - before, s.flashes ? 1 : 0) << s.name;
    }
}

TEST_F(HPBarTest, TheHitSwellsAndWhitensThenSettles) {
    bar->UpdateBar(600, 1000);
    // The first update drops the bar from full and starts an effect of its own. 1 s lets it
    // settle, so the measurements below belong to the second hit.
    rt.StepFrames(20, 0.05);
    bar->UpdateBar(500, 1000);
    const auto& container = bar->_container.Get()->GetTransform();
    rt.StepFrames(5, 0.05);  // 0.25 s: fully on
    EXPECT_NEAR(container.LocalScale().x, 1.15f, 0.01f);
    EXPECT_NEAR(bar->_hpBarWhiteoutFill.Get()->GetColor().r, 1.0f, 0.01f);
    rt.StepFrames(14, 0.05);  // 0.95 s: settled
    EXPECT_NEAR(container.LocalScale().x, 1.0f, 0.001f);
    EXPECT_NEAR(bar->_hpBarWhiteoutFill.Get()->GetColor().r, 0.0f, 0.01f);
    EXPECT_NEAR(bar->_hpWhiteOutText.Get()->GetColor().a, 0.0f, 0.01f);
}
