#pragma once
// A progress bar with evenly spaced bracket marks that light up as the bar fills: bracket i of
// n shows while i < n × the fill ratio. Used by the character's stat bars and the match HUD.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/ui/progress/ProgressBarUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::UI {

class ProgressBarWithBrackets : public ProgressBarWithSliderUI {
public:
    // ---- set in the scene ----
    Engine::Handle<Engine::GameObject> _bracketsContainer;
    std::string _bracketTemplate;  // a template whose object carries a ProgressBarBracket
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;

    Engine::UI::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

    void Awake() override;
    void OnDestroy() override;

    // Nothing when the bar already holds `count` brackets; otherwise makes them anew.
    void SetBracketsCount(int count);
    void ClearBrackets();
    void UpdateBracketsVisibility(float visibleBracketsRatio);
    void NewProgressSetCallback(float newProgress) { UpdateBracketsVisibility(newProgress); }

    // The brackets made by SetBracketsCount; none before it.
    const std::optional<std::vector<Engine::Handle<ProgressBarBracket>>>& Brackets() const { return _brackets; }

private:
    std::optional<std::vector<Engine::Handle<ProgressBarBracket>>> _brackets;
    std::optional<Engine::UI::ListenerId> _subscription;
};

}  // namespace Ruvo::UI
