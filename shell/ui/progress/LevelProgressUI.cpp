/*
 * Turns level and power numbers into calls on two child widgets, a badge and a slider bar, and
 * keeps no progress of its own. The instant setters write both children at once, or one of them
 * through the "Only" variants, which the wider setters reuse. Animated progress, flashes and the
 * floating amount are handed on to the child that runs them. A child whose handle is empty is
 * skipped, so the other one still updates.
 */
#include "shell/ui/progress/LevelProgressUI.h"

#include "contracts/account/MaxRuvanLevel.h"

namespace Ruvo::UI {

void LevelProgressUI::SetProgressInstantly(int currentLevel, int currentPower, int currentLevelPowerBase,
                                           int currentLevelPowerMax, bool showProgressText, bool isMaxLevel) {
    // The maximum level affects the bar twice: the override text replaces the numbers, and the
    // flag switches the maxed image. The override still shows only when showProgressText is true,
    // because the bar blanks its text otherwise.
    if (auto* bar = _progressBar.Get())
        bar->SetProgress(static_cast<float>(currentPower), static_cast<float>(currentLevelPowerBase),
                         static_cast<float>(currentLevelPowerMax), showProgressText,
                         isMaxLevel ? std::optional<std::string>(MAX_LEVEL_TEXT) : std::nullopt, isMaxLevel);
    SetBadgeOnlyInstantly(currentLevel);
}

void LevelProgressUI::SetProgressInstantly(int currentPower, int currentLevelPowerMax, bool showProgressText) {
    SetProgressBarOnlyInstantly(currentPower, currentLevelPowerMax, showProgressText);
    SetBadgeOnlyInstantly(currentPower);
}

void LevelProgressUI::SetProgressBarOnlyInstantly(int currentPower, int currentLevelPowerMax, bool showProgressText) {
    // A base of 0, no override text and a false maxed flag make this the plain case, so a maxed
    // image left on by an earlier call is switched off.
    if (auto* bar = _progressBar.Get())
        bar->SetProgress(static_cast<float>(currentPower), 0.0f, static_cast<float>(currentLevelPowerMax),
                         showProgressText, std::nullopt, false);
}

void LevelProgressUI::SetBadgeOnlyInstantly(int currentPower) {
    if (auto* badge = _levelBadge.Get()) badge->SetValue(currentPower);
}

void LevelProgressUI::AnimateProgress(int currentLevel, int targetPower, int powerDalta, int currentLevelPowerBase,
                                      int currentLevelPowerMax, bool showProgressText) {
    // The badge changes at once, while the bar takes about a second to count up to its target.
    SetBadgeOnlyInstantly(currentLevel);
    // This overload has no flag for the maximum level, so it is worked out from the level itself.
    const bool maxed = currentLevel == Ruvo::Account::MaxRuvanLevel::Get();
    if (auto* bar = _progressBar.Get())
        bar->AnimateProgress(targetPower, powerDalta, currentLevelPowerBase, currentLevelPowerMax, showProgressText,
                             maxed ? std::optional<std::string>(MAX_LEVEL_TEXT) : std::nullopt, maxed);
}

void LevelProgressUI::AnimateProgress(const Ruvo::Account::ProgressionUpdateAnimationData& data) {
    // back() on an empty vector is undefined, so with no levels both children keep what they show.
    if (data.LevelsData.empty()) return;
    const auto& last = data.LevelsData.back();
    if (auto* bar = _progressBar.Get())
        bar->SetProgress(static_cast<float>(data.PowerAfter), 0.0f, static_cast<float>(last.PowerMax), true,
                         std::nullopt, false);
    SetBadgeOnlyInstantly(last.Level);
}

void LevelProgressUI::ActivateFlashEffect() {
    ActivateFlashBadgeEffect();
    ActivateFlashProgressBarEffect();
}

void LevelProgressUI::ActivateFlashBadgeEffect() {
    if (auto* badge = _levelBadge.Get()) badge->ActivateFlashEffect();
}

void LevelProgressUI::ActivateFlashProgressBarEffect() {
    if (auto* bar = _progressBar.Get()) bar->ActivateFlashEffect();
}

void LevelProgressUI::ActivateValueEffect(int fromAmount, int toAmount, float duration,
                                          Engine::Audio::AudioClipPtr clipToPlay, const std::string& format) {
    if (auto* bar = _progressBar.Get()) bar->ShowValueEffect(fromAmount, toAmount, duration, std::move(clipToPlay), format);
}

}  // namespace Ruvo::UI
