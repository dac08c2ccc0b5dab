/*
 * Puts one statistic of a character on a bracket bar, measured against a maximum chosen to suit
 * that statistic. SetParameter picks value and maximum by the type set in the scene: hit points
 * and speed go through the bar's own SetProgress, the others through DisplayParameter, which sets
 * fill, text and opacity itself. When an effect is asked for, AfterShowBar then plays the rise on
 * top of the finished bar. Without a bar nothing is drawn and no sound plays.
 */
#include "meta/account/RuvanInfoParameterController.h"

#include <cmath>
#include <sstream>

#include "foundation/game/sound/SoundManager.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Account {

namespace {

// The bonus is rounded up to a whole point: 101 with 5 percent gives 5.05, so 6, and 107 in all.
// Multiplying before dividing keeps whole bonuses exact; 100 * 0.07 in floating point lands just
// above 7 and would be rounded up to 8.
int WithBonus(int base, int bonusPct) {
    return base + static_cast<int>(std::ceil(static_cast<double>(base) * bonusPct / 100.0));
}

// A weapon that is missing or of another type counts as 0 damage, so the maximum becomes 0 and the
// bar is drawn empty and dimmed.
int DamagePerShot(const Ruvo::Data::RuvanData& ruvan, bool super) {
    const auto* weapon = dynamic_cast<const Ruvo::Match::WeaponData*>(ruvan.Weapon().get());
    return weapon ? weapon->GetProjectileData(super).DamagePerShot() : 0;
}

// At most two decimals, without trailing zeros ("0.##"; a half rounds away from zero).
std::string TwoDecimals(float value) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << std::round(static_cast<double>(value) * 100.0) / 100.0;
    // The stripping stops at the point, so 10.00 ends as "10" and 1.50 as "1.5". A tiny negative
    // such as -0.001 leaves "-0", which the return turns into "0".
    std::string text = out.str();
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace

float RuvanStats::Of(ParameterType type) const {
    switch (type) {
        case ParameterType::Hp: return static_cast<float>(Hp);
        case ParameterType::Speed: return static_cast<float>(Speed);
        case ParameterType::NormalDamage: return static_cast<float>(NormalDamage);
        case ParameterType::SuperDamage: return static_cast<float>(SuperDamage);
        case ParameterType::NormalAOERadius: return NormalAOERadius;
        case ParameterType::SuperAOERadius: return SuperAOERadius;
        case ParameterType::NormalRange: return NormalRange;
        case ParameterType::SuperRange: return SuperRange;
        case ParameterType::NormalDOT: return NormalDOT;
        case ParameterType::SuperDOT: return SuperDOT;
    }
    return 0;
}

void RuvanInfoParameterController::SetParameter(const RuvanStats& current, const RuvanStats& last,
                                                const RuvanStats& globalMax, const Ruvo::Data::RuvanData& ruvanData,
                                                const RuvanLevelEconomy& levelEconomy, bool isWithEffect) {
    auto* bar = _progressBarWithBrackets.Get();
    const float value = current.Of(_parameterType);
    switch (_parameterType) {
        case ParameterType::Hp:
            if (bar)
                bar->SetProgress(value, 0, static_cast<float>(WithBonus(ruvanData.MaxHealth(), levelEconomy.health_bonus_pct)));
            break;
        // The speed drawn is figured here from the move speed and the level's bonus, not taken
        // from the current statistics.
        case ParameterType::Speed: {
            const float speed = ruvanData.MoveSpeed() + ruvanData.MoveSpeed() * levelEconomy.speed_bonus_pct / 100.0f;
            auto* gameData = Ruvo::Data::GameData::Instance();
            if (bar) bar->SetProgress(speed, 0, gameData ? gameData->HighestRuvanSpeed() : 0.0f);
            break;
        }
        case ParameterType::NormalDamage:
        case ParameterType::SuperDamage: {
            const bool super = _parameterType == ParameterType::SuperDamage;
            DisplayParameter(value, static_cast<float>(WithBonus(DamagePerShot(ruvanData, super), levelEconomy.damage_bonus_pct)));
            break;
        }
        case ParameterType::NormalAOERadius:
        case ParameterType::SuperAOERadius:
        case ParameterType::NormalRange:
        case ParameterType::SuperRange: DisplayParameter(value, globalMax.Of(_parameterType)); break;
        // Damage over time has no outside maximum: measured against itself, a value above zero
        // fills the bar and zero leaves it empty.
        case ParameterType::NormalDOT:
        case ParameterType::SuperDOT: DisplayParameter(value, value); break;
    }
    // The last statistics hold the rise of the level-up, not the former values, so they go
    // straight into the "+N" count-up.
    if (isWithEffect) AfterShowBar(last.Of(_parameterType));
}

void RuvanInfoParameterController::DisplayParameter(float value, float maxValue) {
    auto* bar = _progressBarWithBrackets.Get();
    if (!bar) return;
    // A zero maximum would make the division infinite or not a number, so it counts as an empty
    // bar.
    const float ratio = maxValue == 0.0f ? 0.0f : value / maxValue;
    bar->SetValue(ratio);  // set directly: the brackets keep their state
    if (auto* text = bar->Text()) text->SetText(TwoDecimals(value));
    if (auto* group = bar->CanvasGroup()) group->SetAlpha(ratio == 0.0f ? 0.4f : 1.0f);
}

void RuvanInfoParameterController::AfterShowBar(float increaseByValue) {
    auto* bar = _progressBarWithBrackets.Get();
    if (!bar) return;
    bar->ShowValueEffect(0, static_cast<int>(increaseByValue), 1.0f, _increaseValueClip, "+{0}");
    bar->ActivateFlashEffect();
    if (auto* sounds = SoundManager::Instance()) sounds->PlayUISfx(_panelFlash);
}

}  // namespace Ruvo::Account
