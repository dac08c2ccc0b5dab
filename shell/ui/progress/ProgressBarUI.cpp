#include "shell/ui/progress/ProgressBarUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::UI {

void ProgressBarUI::SetProgress(int currentPower, int currentLevelPowerBase, int currentLevelPowerMax) {
    // No span between base and maximum has no defined ratio: it reads as a full bar, as the
    // slider bar does at a maximum of 0.
    float ratio = currentLevelPowerMax == currentLevelPowerBase
                      ? 1.0f
                      : static_cast<float>(currentPower - currentLevelPowerBase) /
                            static_cast<float>(currentLevelPowerMax - currentLevelPowerBase);
    if (ratio < 0.0f || ratio > 1.0f) {
        Engine::Log::Error("invalid fill ratio " + FormatShortestNumber(ratio));
        ratio = std::clamp(ratio, 0.0f, 1.0f);
    }
    auto* background = _powerPointBkgrBarRectTransform.Get();
    auto* fill = _powerPointFillBarRectTransform.Get();
    if (background && fill)
        fill->SetSizeWithCurrentAnchors(Engine::UI::Axis::Horizontal, ratio * background->Size().x);
    if (auto* text = _textPowerPoints.Get())
        text->SetText(std::to_string(currentPower) + "/" + std::to_string(currentLevelPowerMax));
}

}  // namespace Ruvo::UI
