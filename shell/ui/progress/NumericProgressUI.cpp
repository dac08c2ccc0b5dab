/*
 * Writes a whole number into a text, either at once or by counting up or down over time, with
 * optional thousands separators. The text itself is the record of the current number: a count
 * reads its start back from there. Parent layouts are rebuilt after an instant write and at the
 * end of a count, not on its steps.
 */
#include "shell/ui/progress/NumericProgressUI.h"

#include <algorithm>
#include <stdexcept>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Ruvo::UI {

std::string FormatThousands(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(value);
    // The sign is taken off so that it isn't counted as a digit: "-123" would otherwise become
    // "-,123".
    if (negative) digits.erase(0, 1);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 has n = 7, so
        // before i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void NumericProgressUI::WriteValue(int value) {
    if (auto* text = _numericText.Get())
        text->SetText(_isApplyCommaSeparation ? FormatThousands(value) : std::to_string(value));
}

void NumericProgressUI::RebuildParentLayouts() {
    for (auto& group : _parentLayoutGroups)
        if (group)
            Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(
                Engine::UI::RectTransform::Of(group->GetGameObject()));
}

void NumericProgressUI::SetProgressInstantly(int value) {
    WriteValue(value);
    RebuildParentLayouts();
}

void NumericProgressUI::AnimateProgress(int targetValue, float time) {
    std::string shown = _numericText ? _numericText->GetText() : std::string();
    shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
    size_t used = 0;
    const int startValue = std::stoi(shown, &used);
    // stoi stops quietly at the first character it can't use, so "12abc" would pass as 12 without
    // this check.
    if (used != shown.size()) throw std::invalid_argument("not a number: \"" + shown + "\"");

    Engine::Handle<NumericProgressUI> self = this;
    _tween = Engine::Tween::Value<int>(startValue, targetValue, time,
                                       [self](const int& value) {
                                           if (self) self->WriteValue(value);
                                       })
                 .SetTarget(this)
                 .OnComplete([self] {
                     if (self) self->RebuildParentLayouts();
                 });
}

// Counts are targeted at this component, so this stops them all.
void NumericProgressUI::OnDestroy() { Engine::Tween::KillTweensOf(this); }

}  // namespace Ruvo::UI
