/*
 * Declares a widget that joins a level badge and a slider bar, so that callers can update both
 * with one call or either one alone. The two handles are the whole state; the numbers live in the
 * children.
 */
#pragma once
// A level badge beside a progress bar.
#include <string>

#include "contracts/account/ProgressionUpdateAnimationData.h"
#include "engine/core/Handle.h"
#include "foundation/game/scene/GameUIElement.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::UI {

class LevelProgressUI : public GameUIElement {
public:
    // The bar shows this in place of "current/max" at the maximum level, provided progress text is
    // asked for.
    static constexpr const char* MAX_LEVEL_TEXT = "MAX LEVEL";

    Engine::Handle<BadgeUI> _levelBadge;
    Engine::Handle<ProgressBarWithSliderUI> _progressBar;

    void Refresh() override {}
    void SetProgressInstantly(int currentLevel, int currentPower, int currentLevelPowerBase, int currentLevelPowerMax,
                              bool showProgressText, bool isMaxLevel);
    // Measures power from 0 and never marks the bar as maxed; use the longer overload for a level
    // that may be the maximum.
    void SetProgressInstantly(int currentPower, int currentLevelPowerMax, bool showProgressText);
    void SetProgressBarOnlyInstantly(int currentPower, int currentLevelPowerMax, bool showProgressText);
    void SetBadgeOnlyInstantly(int currentPower);
    void AnimateProgress(int currentLevel, int targetPower, int powerDalta, int currentLevelPowerBase,
                         int currentLevelPowerMax, bool showProgressText);
    void AnimateProgress(const Ruvo::Account::ProgressionUpdateAnimationData& data);
    void ActivateFlashEffect();
    void ActivateFlashBadgeEffect();
    void ActivateFlashProgressBarEffect();
    void ActivateValueEffect(int fromAmount, int toAmount, float duration, Engine::Audio::AudioClipPtr clipToPlay,
                             const std::string& format);
};

}  // namespace Ruvo::UI
