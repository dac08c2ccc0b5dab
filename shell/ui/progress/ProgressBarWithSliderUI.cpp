/*
 * Shows power against a maximum on a slider, a fill image and a text. SetProgress does the
 * drawing, and the two routines animate by calling it again with intermediate whole numbers.
 * AnimateProgress counts within one level over a second, while SetProgressWithAnimation fills
 * through several levels, raising events on fill changes, level-ups and completion, and can pause
 * at each level-up until it is unlocked. Flash, tint and floating amount are separate effects that
 * leave the progress alone.
 */
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/progress/NumericTextTweener.h"

namespace Ruvo::UI {

std::string FormatShortestNumber(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string's end has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

void ProgressBarWithSliderUI::Start() {
    // UndarkenBarFill restores this colour, so it has to be read while the fill still has its
    // normal tint.
    if (auto* fill = _fillImage.Get()) _originalColor = fill->GetColor();
    GameUIElement::Start();
}

float ProgressBarWithSliderUI::Value() const { return _powerSlider ? _powerSlider->Value() : 0.0f; }

void ProgressBarWithSliderUI::SetValue(float value) {
    if (auto* slider = _powerSlider.Get()) slider->SetValue(value);
}

float ProgressBarWithSliderUI::FillRatio() const { return _fillImage ? _fillImage->FillAmount() : 0.0f; }

void ProgressBarWithSliderUI::SetProgress(float currentPower, float /*currentLevelPowerBase*/,
                                          float currentLevelPowerMax, bool showText,
                                          const std::optional<std::string>& overrideText, bool isMaxed) {
    // Power is measured from 0, not from the base: 150 of 200 gives 0.75. A maximum of 0 reads as
    // full, which also avoids the division.
    float ratio = currentLevelPowerMax == 0.0f ? 1.0f : currentPower / currentLevelPowerMax;
    // With _isFillBarNotCapped set, 250 of 200 stays at 1.25; otherwise it becomes 1.
    if (!_isFillBarNotCapped) ratio = std::clamp(ratio, 0.0f, 1.0f);
    // Listeners hear the ratio before the slider and fill image change, so they should use the
    // argument and not read Value() or FillRatio().
    NewProgressSet.Invoke(ratio);

    if (auto* slider = _powerSlider.Get()) slider->SetValue(ratio);
    if (auto* fill = _fillImage.Get()) fill->SetFillAmount(ratio);
    if (auto* maxed = _maxedImageSceneObject.Get()) maxed->SetActive(isMaxed);
    // The full and maxed images exclude each other: a maxed bar never shows the full one.
    if (auto* full = _fullImageSceneObject.Get()) full->SetActive(ratio >= 1.0f && !isMaxed);

    auto* text = _textPowerPoints.Get();
    // Hidden text is blanked and skips the layout rebuild at the end.
    if (!showText) {
        if (text) text->SetText("");
        return;
    }
    if (text) {
        if (overrideText)
            text->SetText(*overrideText);
        else if (_onlyShowCurrentValue)
            text->SetText(FormatShortestNumber(currentPower));
        else
            text->SetText(FormatShortestNumber(currentPower) + "/" + FormatShortestNumber(currentLevelPowerMax));
    }
    if (auto* group = _layoutGroup.Get())
        Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(
            Engine::UI::RectTransform::Of(group->GetGameObject()));
}

void ProgressBarWithSliderUI::AnimateProgress(int targetPower, int powerDalta, int currentLevelPowerBase,
                                              int currentLevelPowerMax, bool showProgressText,
                                              const std::optional<std::string>& overrideText, bool isMaxed) {
    StartRoutine(AnimateProgressRoutine(targetPower, powerDalta, currentLevelPowerBase, currentLevelPowerMax,
                                        showProgressText, overrideText, isMaxed));
}

// The override text is taken by value because the routine runs on after its caller has returned,
// when a reference could dangle.
Engine::Routine ProgressBarWithSliderUI::AnimateProgressRoutine(int targetPower, int powerDalta, int base, int max,
                                                                bool showText, std::optional<std::string> overrideText,
                                                                bool isMaxed) {
    const double start = Engine::Time::GameTime();
    const double end = start + 1.0;
    // The start is worked back from the change: a target of 150 with a change of 30 counts from
    // 120, and half way through it shows 135.
    const int old = targetPower - powerDalta;
    while (Engine::Time::GameTime() <= end) {
        const double t = std::clamp((Engine::Time::GameTime() - start) / (end - start), 0.0, 1.0);
        const int shown = static_cast<int>(std::trunc(old + (targetPower - old) * t));
        SetProgress(static_cast<float>(shown), static_cast<float>(base), static_cast<float>(max), showText,
                    overrideText, isMaxed);
        co_await Engine::NextFrame{};
        // Written after the wait so that the bar ends exactly on the target whichever frame passes
        // the end time. Until then the next pass replaces it straight away with the intermediate
        // value.
        SetProgress(static_cast<float>(targetPower), static_cast<float>(base), static_cast<float>(max), showText,
                    overrideText, isMaxed);
    }
}

void ProgressBarWithSliderUI::SetProgressWithAnimation(const Ruvo::Account::ProgressionUpdateAnimationData& animationData,
                                                       bool lockLevelups, float fullFillDuration,
                                                       float minimumFillDuration,
                                                       const Engine::AnimationCurve& animationCurve) {
    _lockLevelups = lockLevelups;
    // With the lock on, this starts false, so the fill will stop at the first level-up until the
    // flag is set.
    _unlockCurrentLevelup = !lockLevelups;
    if (animationData.LevelsData.empty()) return;  // nothing to show: the data always names a level
    StartRoutine(MultiLevelFillRoutine(animationData, fullFillDuration, minimumFillDuration, animationCurve));
}

// The data and curve are copies held by the routine, so the reference to the levels below stays
// valid across its waits.
Engine::Routine ProgressBarWithSliderUI::MultiLevelFillRoutine(Ruvo::Account::ProgressionUpdateAnimationData data,
                                                               float fullFillDuration, float minimumFillDuration,
                                                               Engine::AnimationCurve curve) {
    const auto& levels = data.LevelsData;
    size_t index = 0;
    int origin = data.PowerBefore;
    int current = origin;
    // With several levels the first segment fills up to that level's maximum; with one it goes
    // straight to the final power. For maxima 100 and 200, a start of 80 and an end of 30, the bar
    // runs 80 to 100, then 0 to 30 of 200.
    int target = levels.size() > 1 ? levels[0].PowerMax : data.PowerAfter;
    // At least 1, so that the division for the duration is defined when the first maximum is 0.
    int top = std::max(1, levels[0].PowerMax);
    float duration = std::max(minimumFillDuration, fullFillDuration * static_cast<float>(current) / top);
    auto show = [this](int value, int max) {
        SetProgress(static_cast<float>(value), 0.0f, static_cast<float>(max), true, std::nullopt, false);
    };
    show(current, top);
    double tweenStart = Engine::Time::GameTime();
    co_await Engine::NextFrame{};

    for (;;) {
        while (current < target) {
            const double elapsed = Engine::Time::GameTime() - tweenStart;
            int next;
            // A segment ends at its target once its duration has passed (also when the curve
            // ends below 1), and a segment of no length reaches it at once: no 0/0 here.
            if (duration <= 0.0f || elapsed >= duration) {
                next = target;
            } else {
                const float a = std::clamp(curve.Evaluate(static_cast<float>(elapsed / duration)), 0.0f, 1.0f);
                // Rounding up moves the number as soon as the curve leaves 0, and can finish a
                // segment early: from 0 to 10, a curve value of 0.91 gives 9.1 and so 10.
                next = static_cast<int>(std::ceil(origin + (target - origin) * a));
            }
            // Raised only when the whole number changes, not on every frame.
            if (next != current) BarFillChanged.Invoke();
            current = next;
            show(current, top);
            co_await Engine::NextFrame{};
        }

        // Also covers a target at or below the current power, where the loop above doesn't run and
        // the bar jumps there.
        origin = current = target;
        show(current, top);
        if (index + 1 >= levels.size()) {
            AnimationCompleted.Invoke();
            co_return;
        }

        origin = current = 0;
        ++index;
        duration = minimumFillDuration;
        top = levels[index].PowerMax;
        target = index + 1 == levels.size() ? data.PowerAfter : top;
        // Raised before the wait, so a listener can present the level-up and then release the
        // lock. The bar keeps showing the finished level meanwhile, as nothing is drawn until the
        // next segment.
        AnimatedProgressLevelUp.Invoke(levels[index].Level);
        BarFillChanged.Invoke();

        while (!_unlockCurrentLevelup) co_await Engine::NextFrame{};
        // The clock restarts after the wait, so time spent locked doesn't use up the next
        // segment's duration.
        tweenStart = Engine::Time::GameTime();
        // With the lock on, this closes it again, so each level-up needs its own release.
        _unlockCurrentLevelup = !_lockLevelups;
        co_await Engine::NextFrame{};
    }
}

void ProgressBarWithSliderUI::DarkenBarFill() {
    if (auto* fill = _fillImage.Get()) fill->SetColor(_darkColor);
}

void ProgressBarWithSliderUI::UndarkenBarFill() {
    if (auto* fill = _fillImage.Get()) fill->SetColor(_originalColor);
}

void ProgressBarWithSliderUI::ShowValueEffect(int fromAmount, int toAmount, float duration,
                                              Engine::Audio::AudioClipPtr clipToPlay, const std::string& format) {
    if (auto* notification = _valueUpdateNotification.Get())
        notification->StartAmountTween(fromAmount, toAmount, duration, std::move(clipToPlay), format);
}

void ProgressBarWithSliderUI::ActivateFlashEffect() {
    if (auto* flash = _flashEffect.Get()) flash->ActivateCurvedFlash();
}

}  // namespace Ruvo::UI
