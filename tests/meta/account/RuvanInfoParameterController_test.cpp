// The character screen's statistic bars: what each bar shows against what a full bar is.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/core/data/RuvanData.h"
#include "match/players/WeaponData.h"
#include "meta/account/RuvanInfoParameterController.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Account;

namespace {

// Builds a bar with its slider, text and canvas group, plus a ruvan with 1000 health and one
// weapon. These base values are what the full Hp and damage bars are worked out from.
class StatBarTest : public ::testing::Test {
protected:
    StatBarTest() {
        auto* go = Engine::GameObject::Create("Stat");
        bar = go->AddComponent<Ruvo::UI::ProgressBarWithBrackets>();
        bar->_powerSlider = Engine::GameObject::Create("Slider", go)->AddComponent<Engine::UI::Slider>();
        bar->_textPowerPoints = Engine::GameObject::Create("Text", go)->AddComponent<Engine::UI::Text>();
        bar->_canvasGroup = go->AddComponent<Engine::UI::CanvasGroup>();
        controller = go->AddComponent<RuvanInfoParameterController>();
        controller->_progressBarWithBrackets = bar;
        auto weapon = std::make_shared<Ruvo::Match::WeaponData>();
        auto& regular = weapon->GetRegularProjectileData();
        // With one round of one projectile, the base damage is simply 100.
        regular.SetDamage(100);
        regular.SetRounds(1);
        regular.SetCountPerRound(1);
        ruvan.SetWeapon(weapon);
        ruvan.SetMaxHealth(1000);
        rt.Step();
    }
    float Shown() const { return bar->Value(); }
    std::string Text() const { return bar->Text()->GetText(); }
    float Fade() const { return bar->CanvasGroup()->Alpha(); }

    Engine::Testing::TestRuntime rt;
    Ruvo::UI::ProgressBarWithBrackets* bar = nullptr;
    RuvanInfoParameterController* controller = nullptr;
    Ruvo::Data::RuvanData ruvan;
};

}  // namespace

// The full bar has a different source for each statistic: health and damage use the ruvan's base
// value raised by the level's bonus, range uses the max statistics, and damage over time has no
// full value to compare with.
TEST_F(StatBarTest, EachStatisticIsDrawnAgainstItsFullBar) {
    RuvanLevelEconomy level;
    level.health_bonus_pct = 15;
    level.damage_bonus_pct = 25;
    RuvanStats current;
    current.Hp = 575;
    current.NormalDamage = 100;
    current.SuperDamage = 40;
    current.NormalRange = 3.125f;
    current.NormalDOT = 7;
    RuvanStats max;
    max.NormalRange = 12.5f;

    controller->_parameterType = ParameterType::Hp;  // full: 1000 + ceil(150)
    controller->SetParameter(current, {}, max, ruvan, level, false);
    // 15% of 1000 is 150, so the full bar is 1150 and 575 fills half of it.
    EXPECT_FLOAT_EQ(Shown(), 0.5f);

    controller->_parameterType = ParameterType::NormalDamage;  // full: 100 + 25
    controller->SetParameter(current, {}, max, ruvan, level, false);
    // 100 out of 125. The text shows the raw value, not the share.
    EXPECT_FLOAT_EQ(Shown(), 0.8f);
    EXPECT_EQ(Text(), "100");

    controller->_parameterType = ParameterType::NormalRange;
    controller->SetParameter(current, {}, max, ruvan, level, false);
    // 3.125 out of the 12.5 in max; the level bonuses play no part.
    EXPECT_FLOAT_EQ(Shown(), 0.25f);
    // 3.125 lies exactly halfway between two texts and is shown rounded up, where printf's "%.2f"
    // commonly gives 3.12.
    EXPECT_EQ(Text(), "3.13");

    // max.NormalDOT was left unset, yet the bar is full and unfaded.
    controller->_parameterType = ParameterType::NormalDOT;  // always full
    controller->SetParameter(current, {}, max, ruvan, level, false);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_FLOAT_EQ(Fade(), 1.0f);

    // The super shot has no damage here: a full bar of 0 shows nothing, faded, with the raw value.
    controller->_parameterType = ParameterType::SuperDamage;
    controller->SetParameter(current, {}, max, ruvan, level, false);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_FLOAT_EQ(Fade(), 0.4f);
    EXPECT_EQ(Text(), "40");
}

// SetParameter has not been called here, so the answer comes from the statistics passed in. A
// radius of 0.5 counts, so the comparison must not cut fractions to whole numbers; Hp, which was
// left unset, does not count.
TEST_F(StatBarTest, OnlyAStatisticThatRoseCountsAsChanged) {
    RuvanStats last;
    last.SuperAOERadius = 0.5f;
    controller->_parameterType = ParameterType::SuperAOERadius;
    EXPECT_TRUE(controller->IsChanged(last));
    controller->_parameterType = ParameterType::Hp;
    EXPECT_FALSE(controller->IsChanged(last));
}
