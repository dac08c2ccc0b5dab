/*
 * Puts a number text and a slider under one element, with one route that sets progress at once and
 * two that animate it. The scene supplies the parts through the public handles, callers pick a
 * route, and listeners follow the bar through its events. Both animated routes have a private
 * routine with much the same parameters. A level-up pause rests on two flags: one can be read from
 * outside through LockLevelups, the other is raised by TriggerNextLevelupAnimation.
 */
#pragma once
// A progress bar with a number text: set at once, counted up over a second, or glided over
// several levels with optional pauses at each level-up.
#include <optional>
#include <string>

#include "contracts/account/ProgressionUpdateAnimationData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "foundation/game/scene/GameUIElement.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "shell/ui/progress/NumericTextTweener.h"

namespace Ruvo::UI {



class ProgressBarWithSliderUI : public GameUIElement {
public:
    // ---- set in the scene ----
    Engine::Handle<Engine::UI::Text> _textPowerPoints;
    Engine::Handle<Engine::UI::LayoutGroup> _layoutGroup;
    Engine::Handle<Engine::UI::Slider> _powerSlider;
    Engine::Handle<Engine::UI::Image> _fillImage;
    Engine::Handle<Engine::GameObject> _fullImageSceneObject;
    Engine::Handle<Engine::GameObject> _maxedImageSceneObject;
    bool _onlyShowCurrentValue = false;
    bool _isFillBarNotCapped = false;
    // Three quarters of white in red, green and blue with full alpha, so as a tint it dims without
    // making anything see-through.
    Engine::Color _darkColor{0.75f, 0.75f, 0.75f, 1.0f};
    Engine::Color _originalColor = Engine::Colors::White;
    Engine::Handle<Ruvo::Utils::FlashEffectForUI> _flashEffect;
    Engine::Handle<NumericTextTweener> _valueUpdateNotification;

    // ---- events ----
    Engine::UI::UIEvent<int> AnimatedProgressLevelUp;
    Engine::UI::UIEvent<> AnimationCompleted;
    Engine::UI::UIEvent<> BarFillChanged;
    Engine::UI::UIEvent<float> NewProgressSet;

    void Refresh() override {}
    void Start() override;

    Engine::UI::Text* Text() const { return _textPowerPoints.Get(); }
    float Value() const;
    void SetValue(float value);
    float FillRatio() const;
    NumericTextTweener* ValueUpdateNotification() const { return _valueUpdateNotification.Get(); }

    // nullopt means no override, which is distinct from an override that is an empty string. A
    // caller that passes isMaxed has to spell out showText and overrideText too.
    void SetProgress(float currentPower, float currentLevelPowerBase, float currentLevelPowerMax, bool showText = true,
                     const std::optional<std::string>& overrideText = std::nullopt, bool isMaxed = false);
    void AnimateProgress(int targetPower, int powerDalta, int currentLevelPowerBase, int currentLevelPowerMax,
                         bool showProgressText, const std::optional<std::string>& overrideText, bool isMaxed);
    void SetProgressWithAnimation(const Ruvo::Account::ProgressionUpdateAnimationData& animationData,
                                  bool lockLevelups, float fullFillDuration, float minimumFillDuration,
                                  const Engine::AnimationCurve& animationCurve);
    // Raises a flag and returns: it starts no animation itself and does not check whether a
    // level-up is waiting.
    void TriggerNextLevelupAnimation() { _unlockCurrentLevelup = true; }
    void DarkenBarFill();
    void UndarkenBarFill();
    void ShowValueEffect(int fromAmount, int toAmount, float duration, Engine::Audio::AudioClipPtr clipToPlay,
                         const std::string& format);
    void ActivateFlashEffect();

    bool LockLevelups() const { return _lockLevelups; }

private:
    // The override text comes by value, so the routine owns its copy and does not depend on the
    // caller's string after AnimateProgress returns.
    Engine::Routine AnimateProgressRoutine(int targetPower, int powerDalta, int base, int max, bool showText,
                                           std::optional<std::string> overrideText, bool isMaxed);
    // Data and curve are copies for the same reason. The lock choice is no parameter here, unlike
    // in SetProgressWithAnimation; the class keeps it in _lockLevelups.
    Engine::Routine MultiLevelFillRoutine(Ruvo::Account::ProgressionUpdateAnimationData data, float fullFillDuration,
                                          float minimumFillDuration, Engine::AnimationCurve curve);

    bool _lockLevelups = false;
    bool _unlockCurrentLevelup = false;
};

// The number as the bar's text shows it: its shortest form (5 as "5", 2.5 as "2.5").
std::string FormatShortestNumber(float value);

}  // namespace Ruvo::UI
