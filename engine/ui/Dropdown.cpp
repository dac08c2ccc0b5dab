/*
 * Keeps a selected index, the caption showing it and an expanded flag in step. Changes to the
 * options or the selection end in RefreshShownValue, which redraws the caption from the current
 * option. Clicks only expand the list; choosing a value or being disabled collapses it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine::UI {

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    // A shorter list pulls the index back, so 4 becomes 2 with three options; the inner max keeps
    // the upper bound at 0 for an empty list. Listeners are not told.
    _value = std::clamp(_value, 0, std::max(0, int(_options.size()) - 1));
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) _options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    // Collapses first, so choosing the current option again still closes the list although nothing
    // is notified.
    _expanded = false;
    if (_options.empty()) return;
    const int clamped = std::clamp(value, 0, int(_options.size()) - 1);
    if (clamped == _value) return;
    _value = clamped;
    RefreshShownValue();
    if (notify) _onValueChanged.Invoke(_value);
}

void Dropdown::SetCaptionText(Text* text) {
    _captionText = text;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    _captionImage = image;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = _options.empty() ? nullptr : &_options[size_t(_value)];
    if (Text* t = _captionText.Get()) t->SetText(shown ? shown->text : std::string());
    if (Image* i = _captionImage.Get()) {
        i->SetSprite(shown ? shown->image : std::string());
        // Without a sprite to show, the image is disabled.
        i->SetEnabled(shown && !shown->image.empty());
    }
}

void Dropdown::Show() {
    if (IsActiveAndEnabled() && IsInteractable()) _expanded = true;
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    _expanded = false;
}

}  // namespace Engine::UI
