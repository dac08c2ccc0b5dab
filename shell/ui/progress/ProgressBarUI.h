#pragma once
// A plain bar: a fill sized along its background by the progress between two powers, and a
// "current/max" text. ProgressBarBracket shows or hides a bar's frame.
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/game/scene/GameUIElement.h"

namespace Ruvo::UI {

class ProgressBarUI : public GameUIElement {
public:
    Engine::Handle<Engine::UI::Text> _textPowerPoints;
    Engine::Handle<Engine::UI::RectTransform> _powerPointBkgrBarRectTransform;
    Engine::Handle<Engine::UI::RectTransform> _powerPointFillBarRectTransform;

    void Refresh() override {}
    // A ratio outside 0..1 is logged ("invalid fill ratio <ratio>") and clamped. With the
    // maximum equal to the base the bar is full.
    void SetProgress(int currentPower, int currentLevelPowerBase, int currentLevelPowerMax);
};

class ProgressBarBracket : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _contentContainer;
    void Show() {
        if (auto* c = _contentContainer.Get()) c->SetActive(true);
    }
    void Hide() {
        if (auto* c = _contentContainer.Get()) c->SetActive(false);
    }
};

}  // namespace Ruvo::UI
