#pragma once
// Base of the widgets a player uses (buttons, toggles, sliders, input fields, drop-downs):
// whether it can be used now, and whether a pointer holds it down.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable itself and allowed by the canvas groups above it.
    bool IsInteractable() const;
    // The graphic that shows the widget's state (for the renderer).
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    // A left-button pointer holds the widget down.
    bool IsPressed() const { return _pressed && IsActiveAndEnabled(); }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Awake() override;
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pressed = false;
    Handle<Graphic> _targetGraphic;
};

}  // namespace Engine::UI
