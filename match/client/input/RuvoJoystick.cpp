/*
 * Claims a touch that lands in its area, turns the finger's distance from the centre into
 * direction and magnitude each frame, and tells its listeners of press and release. Activate comes
 * first, since it measures the radii, corners and origin the rest relies on. Touches, centre and
 * corners are in screen units, while the handle is placed in canvas units, so values are divided
 * by the canvas scale on the way.
 */
#include "match/client/input/RuvoJoystick.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "match/client/input/ChargingJoystickVisualHandler.h"
#include "match/client/input/JoystickAimingHelper.h"
#include "match/client/input/UserTouchManager.h"

namespace Ruvo::Match {

namespace {
// Shortens a vector without turning it: (3, 4) with a limit of 2.5 becomes (1.5, 2). A zero vector
// returns before the division.
glm::vec2 ClampLength(const glm::vec2& v, float maxLength) {
    const float length = glm::length(v);
    if (length <= maxLength || length <= 0.0f) return v;
    return v * (maxLength / length);
}
}  // namespace

bool RuvoJoystick::Inside(const std::array<glm::vec3, 4>& corners, const glm::vec2& p) {
    // Lower-left and upper-right, bounds included.
    return p.x >= corners[0].x && p.x <= corners[2].x && p.y >= corners[0].y && p.y <= corners[2].y;
}

void RuvoJoystick::Activate(bool extendInteractibleArea, float extensionRatioAddon) {
    if (_useExtendedActivationArea && !_extendedActivationArea) {
        Engine::Log::Error("You must set _activationArea in order to use joystick repositioning");
        return;
    }
    if (_enableFollowing && !_followArea) {
        Engine::Log::Error("You must set _followArea in order to use following functionality");
        return;
    }
    // The corners are copied here, so a later change of layout is not seen until the next
    // Activate.
    if (_useExtendedActivationArea) _extendedActivationAreaCorners = _extendedActivationArea->GetWorldCorners();
    if (_enableFollowing) _followAreaCorners = _followArea->GetWorldCorners();
    float ratio = 1.0f;
    // The extension widens the pull range but not the visible radius. A size of 200, an addon of
    // 0.5 and a canvas scale of 2 give a local radius of 100, a visible radius of 200 on screen
    // and an actual radius of 300. An addon of zero or less is logged and the ratio stays 1.
    if (extendInteractibleArea) {
        if (extensionRatioAddon > 0.0f)
            ratio = 1.0f + extensionRatioAddon;
        else
            Engine::Log::Error("Extension radius addon must be greater than 0");
    }
    _rectTrans = Engine::UI::RectTransform::Of(GetGameObject());
    Engine::UI::Canvas* canvas = Engine::UI::FindCanvas(GetGameObject());
    if (canvas) canvas = canvas->RootCanvas();
    _canvasScale = canvas ? canvas->GetTransform().LocalScale().x : 1.0f;
    // The scale is a divisor in UpdateHandle, so it must be above zero.
    if (_canvasScale <= 0.0f) _canvasScale = 1.0f;
    const float localRadius = _rectTrans->Size().x * 0.5f;
    _handleVisibilityLocalRadius = localRadius;
    _actualLocalRadius = ratio * localRadius;
    _handleVisibilityRadius = localRadius * _canvasScale;
    _actualRadius = ratio * _handleVisibilityRadius;
    _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    // Recorded before ResetOutputs below, which may move the stick back to this origin.
    _originPosition = CenterPosition();
    _actualHandlePosition = glm::vec2(0.0f);
    SetAlpha(_inactiveAlpha);
    ResetOutputs();
}

glm::vec2 RuvoJoystick::CenterPosition() const {
    // Until Activate has stored the rectangle, the plain transform answers.
    if (!_rectTrans) return glm::vec2(GetTransform().Position());
    return glm::vec2(_rectTrans->Position());
}

void RuvoJoystick::SetCenter(const glm::vec2& position) {
    if (!_rectTrans) return;
    _rectTrans->SetPosition(glm::vec3(position, _rectTrans->Position().z));
}

glm::vec2 RuvoJoystick::Direction() const {
    const float length = glm::length(_actualHandlePosition);
    // Already mirrored on a flipped stick, because UpdateHandle negates the stored position.
    return length > 0.0f ? _actualHandlePosition / length : glm::vec2(0.0f);
}

glm::vec2 RuvoJoystick::HandleLocalPosition() const {
    if (!_handle) return glm::vec2(0.0f);
    return glm::vec2(_handle->GetTransform().LocalPosition());
}

void RuvoJoystick::SetAlpha(float alpha) {
    // Looked up on demand, since the template builder sets the alpha before Activate runs.
    if (!_canvasGroup) _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    _canvasGroup->SetAlpha(alpha);
}

float RuvoJoystick::Alpha() const { return _canvasGroup ? _canvasGroup->Alpha() : 1.0f; }

IJoystickAimingHelper* RuvoJoystick::AddAimingHelper() {
    // Repeated calls return the same helper, so there is only one to handle the release.
    if (auto* existing = GetComponent<JoystickAimingHelper>()) return existing;
    return GetGameObject().AddComponent<JoystickAimingHelper>();
}

IChargingJoystickVisual* RuvoJoystick::ChargingVisual() { return GetComponent<ChargingJoystickVisualHandler>(); }

bool RuvoJoystick::OfferTocuhForAssignment(const TouchInfo& touch) {
    if (!IsActivated()) return false;
    const bool inArea = _useExtendedActivationArea && Inside(_extendedActivationAreaCorners, touch.Position);
    // Outside the activation area the touch must hit the visible circle; an extended radius does
    // not widen it.
    if (!inArea && glm::length(touch.Position - CenterPosition()) > _handleVisibilityRadius) return false;
    if (!AssignTouch(touch.TouchId)) return false;
    // Centring the stick under the finger makes the pull start at zero, and it happens before the
    // press event, so listeners see the new centre.
    if (_allowRepositionOverJoystickRadius || _useExtendedActivationArea) SetCenter(touch.Position);
    OnPressedEvent.InvokeGuarded("RuvoJoystick: OnPressedEvent");
    SetAlpha(1.0f);
    return true;
}

void RuvoJoystick::Update() {
    if (!IsActivated()) return;
    UpdateHandle();
    UpdateFollowing();
}

void RuvoJoystick::UpdateHandle() {
    if (TouchId() == NO_TOUCH_ID) return;
    const glm::vec2 d = UserTouchManager::GetTouchPosition(TouchId()) - CenterPosition();
    // With a canvas scale of 2, a visible radius of 200 and an actual radius of 300, a finger 450
    // to the right is cut to 300, stored as 150 and read as magnitude 1, while the knob stops at
    // 100, the visible edge.
    _actualHandlePosition = ClampLength(d, _actualRadius) / _canvasScale;
    if (_handle) _handle->GetTransform().SetLocalPosition(glm::vec3(ClampLength(d, _handleVisibilityRadius) / _canvasScale, 0.0f));
    glm::vec2 v = _actualLocalRadius > 0.0f ? _actualHandlePosition / _actualLocalRadius : glm::vec2(0.0f);
    _magnitude = glm::length(v);
    // Mirrored only after the knob is placed, so the knob stays under the finger while the outputs
    // point the other way.
    if (_isFlipped) {
        v = -v;
        _actualHandlePosition = -_actualHandlePosition;
    }
    _horizontal = v.x;
    _vertical = v.y;
}

void RuvoJoystick::UpdateFollowing() {
    if (!_enableFollowing) return;
    const std::optional<TouchInfo> touch = UserTouchManager::GetMovedOrStationaryTouchForEntity(*this);
    if (!touch) return;
    const glm::vec2 center = CenterPosition();
    // Inside the visible circle the finger only pulls; the stick does not move.
    if (glm::length(touch->Position - center) <= _handleVisibilityRadius) return;
    glm::vec2 target = touch->Position;
    // A finger beyond the follow area counts as being on its border, so it cannot drag the stick
    // along any further.
    if (_followArea) {
        target.x = std::clamp(target.x, _followAreaCorners[0].x, _followAreaCorners[2].x);
        target.y = std::clamp(target.y, _followAreaCorners[0].y, _followAreaCorners[2].y);
    }
    // Moves the centre just enough to bring the target back to the edge: centre 0, radius 100 and
    // finger at 150 put the centre at 50. If clamping has brought the target within the radius,
    // the centre stays where it is.
    ManuallyReposition(target - ClampLength(target - center, _handleVisibilityRadius));
}

void RuvoJoystick::ManuallyReposition(const glm::vec2& position) {
    if (!IsEnabled()) return;
    SetCenter(position);
}

void RuvoJoystick::ResetOutputs() {
    if (_handle) _handle->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    _magnitude = _horizontal = _vertical = 0.0f;
    _actualHandlePosition = glm::vec2(0.0f);
    // Only an activated stick goes back, as the origin is recorded by Activate.
    if (_revertToOriginPositionWhenReleased && IsActivated()) SetCenter(_originPosition);
}

void RuvoJoystick::OnRemoveTouch() {
    // Listeners (the aiming helper's fire) read the pull of the moment of release.
    OnReleaseEvent.InvokeGuarded("RuvoJoystick: OnReleaseEvent");
    ResetOutputs();
    SetAlpha(_inactiveAlpha);
}

// Switches off the knob and the ring only; the stick's own object and the other children keep
// their state.
void RuvoJoystick::Hide() {
    if (_handle) _handle->SetActive(false);
    if (_background) _background->SetActive(false);
}

void RuvoJoystick::Show() {
    if (_handle) _handle->SetActive(true);
    if (_background) _background->SetActive(true);
}

void RuvoJoystick::OnDestroy() {
    // A stick destroyed while held fires nothing.
    OnReleaseEvent = Engine::CallbackList<>();
    TouchableEntity::OnDestroy();
}

}  // namespace Ruvo::Match
