/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Set is the one place that changes the value: it clamps, stores, updates the rectangles and then
 * tells the listeners. Pointer input runs the other way, turning a screen position into a fraction
 * of the drag area that comes back through SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

float Slider::Clamp(float v) const {
    // std::clamp needs the lower bound first, and _min may be the larger one.
    float out = std::clamp(v, std::min(_min, _max), std::max(_min, _max));
    if (_wholeNumbers) out = std::round(out);
    return out;
}

void Slider::Set(float v, bool notify) {
    const float clamped = Clamp(v);
    if (clamped == _value) return;
    // Stored and shown before the listeners run, so a listener that reads the slider finds the new
    // state.
    _value = clamped;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float v) {
    _min = v;
    Set(_value, true);
    // Set returns early when the value still fits, yet its place in the range may have moved: 5
    // sits at 0.5 in 0 to 10, but at 0.75 in -10 to 10.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    _max = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (std::fabs(_max - _min) < 1e-6f) return 0.0f;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(_min + (_max - _min) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::SetDirection(SliderDirection d) {
    _direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect = rect;
    UpdateVisuals();
}

int Slider::AxisIndex() const {
    return _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int axis = AxisIndex();
    const float n = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        // Starting from full stretch resets the axis a former direction used. At 0.25 a
        // right-to-left fill runs from 0.75 to 1.
        glm::vec2 min(0.0f), max(1.0f);
        Image* image = fill->GetGameObject().GetComponent<Image>();
        if (image && image->Type() == ImageType::Filled) image->SetFillAmount(n);
        else if (Reversed()) min[axis] = 1.0f - n;
        else max[axis] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        glm::vec2 min(0.0f), max(1.0f);
        min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The area the value runs across: the handle's or the fill's parent, else the slider.
    RectTransform* area = nullptr;
    if (RectTransform* h = _handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = _fillRect.Get()) area = f->ParentRect();
    if (!area) area = RectTransform::Of(GetGameObject());
    Canvas* canvas = area->GetCanvas();
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position,
                                                                        canvas ? canvas->EventCamera() : nullptr);
    if (!local) return;
    const int axis = AxisIndex();
    const Rect r = area->GetRect();
    const float size = r.Size()[axis];
    if (size <= 0.0f) return;
    // In an area 200 wide with its left edge at -100, a local x of 50 gives 150 / 200 = 0.75,
    // which becomes 0.25 from right to left.
    float v = std::clamp(((*local)[axis] - r.Min()[axis]) / size, 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (MayDrag(e)) UpdateDrag(e);
}

}  // namespace Engine::UI
