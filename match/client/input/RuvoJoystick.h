#pragma once
// A touch stick of the match overlay (movement, regular attack or super shot). It takes a
// touch that begins on it or in its enlarged activation area, jumps under the finger, follows
// a finger dragged beyond its ring (inside its follow area), and publishes its pull: a
// magnitude 0..1, the pull's components and its direction. It decides nothing: the player
// controller reads it. A flipped stick mirrors every output through its centre.
//
// The stick's object carries a screen-space RectTransform whose pivot is the stick's centre
// (screen pixels: the canvas's world space); the knob (handle) and ring (background) are
// child elements; the stick's CanvasGroup carries its opacity.
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "match/client/input/TouchableEntity.h"

#include <array>

namespace Engine::UI {
class RectTransform;
class CanvasGroup;
}  // namespace Engine::UI

namespace Ruvo::Match {

class ChargingJoystickVisualHandler;

class RuvoJoystick : public TouchableEntity, public IRuvoJoystick {
public:
    // ---- template settings (set before Activate)
    Engine::GameObject* _handle = nullptr;
    Engine::GameObject* _background = nullptr;
    bool _allowRepositionOverJoystickRadius = true;
    bool _revertToOriginPositionWhenReleased = true;
    bool _useExtendedActivationArea = true;
    Engine::UI::RectTransform* _extendedActivationArea = nullptr;
    bool _enableFollowing = true;
    Engine::UI::RectTransform* _followArea = nullptr;
    float _inactiveAlpha = 0.25f;

    // ---- IRuvoJoystick
    void Activate(bool extendInteractibleArea, float extensionRatioAddon) override;
    float PullMagnitude() const override { return _magnitude; }
    float Horizontal() const override { return _horizontal; }
    float Vertical() const override { return _vertical; }
    glm::vec2 Direction() const override;
    bool HandleIsPressed() const override { return TouchId() != NO_TOUCH_ID; }
    void SetEnabled(bool enabled) override { TouchableEntity::SetEnabled(enabled); }
    bool IsEnabled() const override { return TouchableEntity::IsEnabled(); }
    void SetVisible(bool visible) override { TouchableEntity::SetVisible(visible); }
    void SetAlpha(float alpha) override;
    void SetFlipped() override { _isFlipped = true; }
    IJoystickAimingHelper* AddAimingHelper() override;
    IChargingJoystickVisual* ChargingVisual() override;

    float Magnitude() const { return _magnitude; }
    // The visible radius in screen pixels, and the radius the output reaches 1 at.
    float Radius() const { return _handleVisibilityRadius; }
    float ActualRadius() const { return _actualRadius; }
    bool IsActivated() const { return _rectTrans != nullptr; }
    bool IsFlipped() const { return _isFlipped; }
    float Alpha() const;
    // The stick's centre in screen pixels, and where it was at activation.
    glm::vec2 CenterPosition() const;
    glm::vec2 OriginPosition() const { return _originPosition; }
    // The knob's place in the stick's local units.
    glm::vec2 HandleLocalPosition() const;
    // Moves the centre as the following does; only while the stick is enabled.
    void ManuallyReposition(const glm::vec2& position);

    Engine::CallbackList<> OnPressedEvent;
    Engine::CallbackList<> OnReleaseEvent;

    // ---- TouchableEntity
    bool OfferTocuhForAssignment(const TouchInfo& touch) override;
    void Hide() override;
    void Show() override;
    void OnRemoveTouch() override;

    void Update() override;
    void OnDestroy() override;

private:
    void UpdateHandle();
    void UpdateFollowing();
    void ResetOutputs();
    void SetCenter(const glm::vec2& position);
    static bool Inside(const std::array<glm::vec3, 4>& corners, const glm::vec2& p);

    Engine::UI::RectTransform* _rectTrans = nullptr;
    Engine::UI::CanvasGroup* _canvasGroup = nullptr;
    float _handleVisibilityRadius = 0.0f;
    float _actualRadius = 0.0f;
    float _handleVisibilityLocalRadius = 0.0f;
    float _actualLocalRadius = 0.0f;
    float _magnitude = 0.0f;
    float _horizontal = 0.0f;
    float _vertical = 0.0f;
    glm::vec2 _originPosition{0.0f};
    glm::vec2 _actualHandlePosition{0.0f};
    float _canvasScale = 1.0f;
    std::array<glm::vec3, 4> _extendedActivationAreaCorners{};
    std::array<glm::vec3, 4> _followAreaCorners{};
    bool _isFlipped = false;
};

}  // namespace Ruvo::Match
