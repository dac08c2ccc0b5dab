/*
 * Turns pointer input into two events: a press and release without a drag raises
 * OnCharacterClicked, a drag raises OnCharacterRotation. The pointer callbacks set the flags, and
 * Update polls the pointer to measure the drag and plays out the inertia afterwards.
 */
#include "shell/ui/buttons/MenuCharacterButton.h"

#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

namespace Ruvo::UI {

glm::vec2 MenuCharacterButton::CurrentPointerPosition() {
    if (Engine::Input::TouchCount() > 0) return Engine::Input::GetTouch(0).position;
    return Engine::Input::MousePosition();
}

void MenuCharacterButton::Start() {
    if (auto* image = GetComponent<Engine::UI::Image>()) image->SetAlpha(0.0f);
}

void MenuCharacterButton::OnPointerDown(Engine::UI::PointerEventData& eventData) {
    _isPointerDown = true;
    _isSwiping = false;
    _startPointerPos = _lastPointerPos = eventData.position;
}

void MenuCharacterButton::OnPointerUp(Engine::UI::PointerEventData& /*eventData*/) {
    if (_isPointerDown && !_isSwiping) OnCharacterClicked.Invoke();
    _isPointerDown = _isSwiping = false;
}

void MenuCharacterButton::Update() {
    const float screenWidth = static_cast<float>(Engine::Screen::Width());
    if (_isPointerDown) {
        const glm::vec2 current = CurrentPointerPosition();
        if (!_isSwiping) {
            if (glm::length(current - _startPointerPos) >= _swipingThreshold * screenWidth) {
                _isSwiping = true;
            } else {
                // Following the pointer here makes the first swipe frame turn by that frame's move
                // alone, without a jump.
                _lastPointerPos = current;
                return;
            }
        }
        const float rotation = _rotationSpeed * (-(current.x - _lastPointerPos.x) / screenWidth);
        OnCharacterRotation.Invoke(rotation);
        _lastRotation = rotation;
        _lastPointerPos = current;
        return;
    }
    if (_lastRotation == 0.0f) return;
    // From a last rotation of 0.1 at the default decay, six more events follow, 0.09 down to about
    // 0.053; the next value, about 0.048, is below the limit and ends the turn.
    _lastRotation *= _rotationInertiaDecay;
    if (std::fabs(_lastRotation) < InertiaStopBelow)
        _lastRotation = 0.0f;
    else
        OnCharacterRotation.Invoke(_lastRotation);
}

}  // namespace Ruvo::UI
