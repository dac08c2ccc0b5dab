/*
 * Checks the damage numbers from emission to reuse: their size, their place in a burst, their
 * animation and the pool behind them. Each EmitDamageText takes an idle text or makes one, places
 * it according to the time since the last hit, and lets it run for 1.5 s before it goes back to
 * the pool. The tests read the result from the newest child of the container, so the order of the
 * children matters as much as the timing.
 */
#include "match/client/hud/DamageTextAnimationHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "match/client/hud/HudTemplates.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

class DamageTextTest : public ::testing::Test {
protected:
    DamageTextTest() {
        RegisterHudTemplates();
        Engine::GameObject* object = Engine::GameObject::Create("Hud");
        helper = object->AddComponent<DamageTextAnimationHelper>();
        helper->_damageTextTemplate = DamageTextTemplateName;
        // The helper's own object is the container, which is why Newest can look among its
        // children.
        helper->_damageTextsContainer = Engine::Handle<Engine::GameObject>(object);
        rt.StepFrames(40, 0.05);  // past the first burst window
    }
    // The newest number: the last child of the container.
    Engine::GameObject& Newest() const { return *helper->GetGameObject().Children().back(); }
    // Must match the font size in the damage text template, since the expected sizes are this
    // value times the factor.
    float TemplateFontSize() const { return 0.5f; }

    Engine::Testing::TestRuntime rt;
    DamageTextAnimationHelper* helper = nullptr;
};

}  // namespace

TEST_F(DamageTextTest, TheFontGrowsWithTheDamage) {
    // The factor rises evenly from 0.7 at 150 to 1.3 at 600 and is held at those ends. For 375:
    // (375 - 150) / (600 - 150) = 0.5, so 0.7 + 0.5 * 0.6 = 1.0.
    const struct {
        int damage;
        float factor;
    } cases[] = {{100, 0.7f}, {150, 0.7f}, {375, 1.0f}, {600, 1.3f}, {1000, 1.3f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(helper->FontSizeFactor(c.damage), c.factor) << c.damage;
        helper->EmitDamageText(c.damage);
        auto* text = Newest().GetComponent<Engine::UI::Text>();
        EXPECT_EQ(text->GetText(), std::to_string(c.damage));
        EXPECT_NEAR(text->FontSize(), c.factor * TemplateFontSize(), 1e-5f) << c.damage;
        // 2 s let the number finish and the burst window close, so the next case starts afresh.
        rt.StepFrames(40, 0.05);
    }
}

TEST_F(DamageTextTest, ABurstSpreadsRightLeftCentreThenARowHigher) {
    // At 375 damage the factor is 1, so a column is 1.35 wide and a full row 1.5 high.
    const float s = helper->FontSizeFactor(375);
    struct Hit {
        double after;
        int column;  // grid step: -1, 0, +1
        float rowThirds;
        bool centred;
    } hits[] = {
        {0.0, 0, 0.0f, true}, {0.3, 1, 0.0f, false}, {0.3, -1, 0.0f, false}, {0.3, 0, 1.0f, false},
        {0.3, 1, 1.0f, false}, {1.2, 0, 0.0f, true},  // beyond the 1 s window: the centre again
    };
    // The fifth hit comes 1.2 s after the first and still belongs to the burst, so the 1 s window
    // is measured from the previous hit and not from the start of the burst.
    for (const auto& h : hits) {
        // Adding 0.5 rounds to the nearest step count, since 0.3 / 0.05 may come out just under 6
        // and would be cut to 5.
        rt.StepFrames(static_cast<int>(h.after / 0.05 + 0.5), 0.05);
        helper->EmitDamageText(375);
        const glm::vec3 p = Newest().GetTransform().LocalPosition();
        if (h.centred) {
            EXPECT_EQ(p, glm::vec3(0.0f)) << h.after;
            continue;
        }
        // Numbers off the centre are scattered by up to 0.3 sideways and up to 0.25 upwards, so
        // the place is checked as a range. A rowThirds of 1 lifts the range by 1.5 / 3 = 0.5.
        EXPECT_NEAR(p.x, s * 1.35f * static_cast<float>(h.column), 0.3f + 1e-4f) << h.after;
        const float y0 = s * 1.5f * h.rowThirds / 3.0f;
        EXPECT_GE(p.y, y0 - 1e-4f) << h.after;
        EXPECT_LE(p.y, y0 + 0.25f + 1e-4f) << h.after;
    }
}

TEST_F(DamageTextTest, TextsAreReusedFromThePool) {
    // No time passes between these calls, so no number can return to the pool and each one needs a
    // text of its own.
    for (int i = 0; i < 10; ++i) helper->EmitDamageText(200);
    EXPECT_EQ(helper->CreatedCount(), 10u);
    helper->EmitDamageText(200);  // ten alive: an eleventh
    EXPECT_EQ(helper->CreatedCount(), 11u);
    rt.StepFrames(32, 0.05);  // 1.6 s: every number is back
    EXPECT_EQ(helper->PoolSize(), 11u);
    for (const auto& child : helper->GetGameObject().Children()) EXPECT_FALSE(child->ActiveSelf());
    // PoolSize counts the idle texts: five of the eleven are taken out again, which leaves 6 and
    // creates none.
    for (int i = 0; i < 5; ++i) helper->EmitDamageText(200);
    EXPECT_EQ(helper->CreatedCount(), 11u);
    EXPECT_EQ(helper->PoolSize(), 6u);
}

TEST_F(DamageTextTest, ANumberPopsFlashesRedAndFadesOut) {
    helper->EmitDamageText(300);
    auto& object = Newest();
    auto* text = object.GetComponent<Engine::UI::Text>();
    EXPECT_EQ(object.GetTransform().LocalScale(), glm::vec3(0.0f));
    rt.StepFrames(10, 0.05);  // end of the appear time
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.0f, 0.01f);
    EXPECT_GT(text->GetColor().r, 0.9f);
    // White and red both have a full red channel, so the green channel is the one that shows the
    // flash: low here, back near 1 in the stay.
    EXPECT_LT(text->GetColor().g, 0.5f);
    rt.StepFrames(9, 0.05);  // inside the stay: back to white
    EXPECT_NEAR(text->GetColor().g, 1.0f, 0.05f);
    rt.StepFrames(12, 0.05);  // past 1.5 s
    EXPECT_NEAR(text->GetColor().a, 0.0f, 0.01f);
    // The number ends half a unit below its starting point, so it sinks on its way out.
    EXPECT_NEAR(object.GetTransform().LocalPosition().y, -0.5f, 0.01f);
    EXPECT_FALSE(object.ActiveSelf());
}
