#pragma once
// The press animation and click sound of RuvoButton on any UI object, usable while the object
// has no canvas group or its canvas group is interactable.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "foundation/game/ui/PressAnimation.h"

namespace Ruvo::Utils {

class ButtonActions : public Engine::Component,
                      public Engine::UI::IPointerDownHandler,
                      public Engine::UI::IPointerUpHandler,
                      public Engine::UI::IPointerClickHandler {
public:
    PressAnimationSettings settings;

    void ScaleTo(const glm::vec3& size) { _animation.ScaleTo(*this, settings, size); }

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanBeUsed() const;
    PressAnimation _animation;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
};

}  // namespace Ruvo::Utils
