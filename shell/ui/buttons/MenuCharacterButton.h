#pragma once
// The invisible touch area over the lobby character: a tap is a click, a drag turns the
// character, and the turn goes on with inertia after release.
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace Ruvo::UI {

class MenuCharacterButton : public Engine::Component,
                            public Engine::UI::IPointerDownHandler,
                            public Engine::UI::IPointerUpHandler {
public:
    // A serialisable event type the scene may declare; nothing raises it.
    using MyIntEvent = Engine::UI::UIEvent<float>;

    float _swipingThreshold = 0.01f;  // fraction of the screen width
    float _rotationSpeed = 1.0f;
    float _rotationInertiaDecay = 0.9f;

    Engine::UI::UIEvent<> OnCharacterClicked;
    Engine::UI::UIEvent<float> OnCharacterRotation;

    void Start() override;
    void Update() override;
    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;

    bool IsPointerDown() const { return _isPointerDown; }
    bool IsSwiping() const { return _isSwiping; }
    float LastRotation() const { return _lastRotation; }

    static constexpr float InertiaStopBelow = 0.05f;

private:
    static glm::vec2 CurrentPointerPosition();

    bool _isPointerDown = false;
    bool _isSwiping = false;
    glm::vec2 _startPointerPos{0.0f};
    glm::vec2 _lastPointerPos{0.0f};
    float _lastRotation = 0.0f;
};

}  // namespace Ruvo::UI
