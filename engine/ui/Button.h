#pragma once
// A push button: a left click while it is active, enabled and interactable invokes OnClick.
// Subclasses that override the pointer handlers call these to keep that behaviour.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    // Invokes OnClick when the button can be used.
    void Press();

private:
    UIEvent<> _onClick;
};

}  // namespace Engine::UI
