#pragma once
// A value between a minimum and a maximum, set by code or by pressing and dragging along
// the slider. The fill rectangle spans from the start to the value (or, with a Filled fill
// image, the image's fill amount shows it) and the handle sits at the value.
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;
class Image;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float MinValue() const { return _min; }
    void SetMinValue(float v);
    float MaxValue() const { return _max; }
    void SetMaxValue(float v);
    // Values are rounded to whole numbers.
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    float Value() const { return _value; }
    // Clamped between the minimum and the maximum (whichever order they are in).
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at the minimum, 1 at the maximum; 0 when they are equal.
    float NormalizedValue() const;
    void SetNormalizedValue(float v);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d);
    RectTransform* FillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);
    UIEvent<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // Sliders follow the pointer at once, without a drag threshold.
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool MayDrag(const PointerEventData& eventData) const;
    int AxisIndex() const;
    bool Reversed() const;

    float _min = 0.0f;
    float _max = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Handle<RectTransform> _fillRect;
    Handle<RectTransform> _handleRect;
    UIEvent<float> _onValueChanged;
};

}  // namespace Engine::UI
