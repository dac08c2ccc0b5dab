#pragma once
// A number that is set at once or counts to a new value.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "foundation/game/scene/GameUIElement.h"

namespace Ruvo::UI {

class NumericProgressUI : public GameUIElement {
public:
    Engine::Handle<Engine::UI::Text> _numericText;
    std::vector<Engine::Handle<Engine::UI::LayoutGroup>> _parentLayoutGroups;
    bool _isApplyCommaSeparation = false;

    void Refresh() override {}
    void SetProgressInstantly(int value);
    // Counts from the number the text shows now; throws std::invalid_argument when the text
    // is not a number (after removing ",").
    void AnimateProgress(int targetValue, float time);
    void OnDestroy() override;

private:
    void WriteValue(int value);
    void RebuildParentLayouts();
    Engine::Tween _tween;  // the latest count; every count is also a tween of this component
};

// Thousands separated by "," whatever the machine's locale: 1234567 as "1,234,567".
std::string FormatThousands(long long value);

}  // namespace Ruvo::UI
