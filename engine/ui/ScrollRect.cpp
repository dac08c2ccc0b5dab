/*
 * Moves content inside a viewport by drag, glide and spring. UpdateBounds measures view and
 * content in the viewport's local space, and CalculateOffset works from those cached bounds, so
 * they must be fresh before it is called. OnBeginDrag records the starting points, OnDrag places
 * the content from them, and LateUpdate samples the velocity during the drag and spends it
 * afterwards. LateUpdate also compares against the last snapshot to decide whether to raise the
 * value event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {
namespace {

// One step of a critically damped spring; decay approximates exp(-x). With current 100, target 0,
// no velocity, smoothTime 0.1 and deltaTime 0.02, x is 0.4, decay about 0.67 and the result about
// 93.8. deltaTime must be above zero for the division in the overshoot branch.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {  // overshot
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

// Maps the pull past an edge to a shorter one that nears the view size without reaching it: 100
// past in a view of 100 shows as about 35.5. The sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return RectTransform::Of(GetGameObject());
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = Viewport();
    const Rect vr = view->GetRect();
    _viewBounds = {vr.Min(), vr.Max()};
    RectTransform* content = _content.Get();
    if (!content) {
        _contentBounds = {};
        return;
    }
    const Transform& vt = view->GetTransform();
    glm::vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : content->GetWorldCorners()) {
        const glm::vec2 p(vt.InverseTransformPoint(c));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // Content smaller than the view counts as the view's size, around the content's pivot.
    const glm::vec2 viewSize = _viewBounds.Size();
    glm::vec2 size = max - min, center = (min + max) * 0.5f;
    const glm::vec2 pivot = content->Pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = viewSize[a] - size[a];
        if (excess > 0.0f) {
            // Grows the box according to the pivot: content 0 to 100 with pivot 0 in a view of 300
            // has excess 200, so its centre moves from 50 to 150 and it spans 0 to 300.
            center[a] -= excess * (pivot[a] - 0.5f);
            size[a] = viewSize[a];
        }
    }
    _contentBounds = {center - size * 0.5f, center + size * 0.5f};
}

// Gives the shift that brings the content, once moved by delta, back over the view; zero when
// there is no gap. View 0 to 300 and content 20 to 620 leave a gap of 20 at the left, giving -20.
// The 0.001 tolerance keeps rounding from counting as a gap.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const {
    glm::vec2 offset(0.0f);
    if (_movementType == MovementType::Unrestricted) return offset;
    glm::vec2 min = _contentBounds.min + delta, max = _contentBounds.max + delta;
    if (_horizontal) {
        const float maxOffset = _viewBounds.max.x - max.x, minOffset = _viewBounds.min.x - min.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (_vertical) {
        const float maxOffset = _viewBounds.max.y - max.y, minOffset = _viewBounds.min.y - min.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::GetNormalized(int axis) const {
    UpdateBounds();
    const float content = _contentBounds.Size()[axis], view = _viewBounds.Size()[axis];
    if (content <= view || std::fabs(content - view) < 1e-4f)
        return _viewBounds.min[axis] > _contentBounds.min[axis] ? 1.0f : 0.0f;
    // Content 1000 wide, view 300, content edge 350 before the view's: 350 / 700 = 0.5.
    return (_viewBounds.min[axis] - _contentBounds.min[axis]) / (content - view);
}

// Shifts the anchored position by the distance the content's low edge has to travel. It bypasses
// SetContentAnchoredPosition, so it also moves an axis on which scrolling is off.
void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* content = _content.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = _contentBounds.Size()[axis] - _viewBounds.Size()[axis];
    const float contentMin = _viewBounds.min[axis] - value * hidden;
    glm::vec2 position = content->AnchoredPosition();
    const float target = position[axis] + contentMin - _contentBounds.min[axis];
    if (std::fabs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        content->SetAnchoredPosition(position);
        _velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& v) {
    SetNormalized(v.x, 0);
    SetNormalized(v.y, 1);
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const glm::vec2 current = content->AnchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

bool ScrollRect::LocalCursor(const PointerEventData& e, glm::vec2& out) const {
    RectTransform* view = Viewport();
    Canvas* canvas = view->GetCanvas();
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position,
                                                                        canvas ? canvas->EventCamera() : nullptr);
    if (!local) return false;
    out = *local;
    return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !_content) return;
    UpdateBounds();
    // Measured from where the pointer went down, so the content stays under the finger
    // (the drag threshold's distance is not lost).
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    if (!LocalCursor(atPress, _pointerStartLocalCursor)) return;
    _contentStartPosition = _content->AnchoredPosition();
    // Set only once the cursor was converted; until then OnDrag does nothing.
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.button != InputButton::Left || !IsActiveAndEnabled() || !_content) return;
    glm::vec2 cursor;
    if (!LocalCursor(e, cursor)) return;
    UpdateBounds();
    // Built from the drag's start, not from the last frame, so edge corrections do not add up over
    // the drag.
    glm::vec2 position = _contentStartPosition + (cursor - _pointerStartLocalCursor);
    const glm::vec2 offset = CalculateOffset(position - _content->AnchoredPosition());
    // Goes back to the edge first; elastic movement then gives back the damped part of the pull.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        const glm::vec2 viewSize = _viewBounds.Size();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], viewSize[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    _dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    // A zero step would divide by zero below; the change check still runs.
    if (dt > 0.0f) {
        if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
            glm::vec2 position = content->AnchoredPosition();
            for (int a = 0; a < 2; ++a) {
                if (_movementType == MovementType::Elastic && offset[a] != 0.0f) {
                    float speed = _velocity[a];
                    position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, _elasticity, dt);
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    _velocity[a] = speed;
                } else if (_inertia) {
                    // Raising to dt makes the decay independent of frame rate: at 0.135, 1000
                    // units per second falls to 135 after one second.
                    _velocity[a] *= std::pow(_decelerationRate, dt);
                    if (std::fabs(_velocity[a]) < 1.0f) _velocity[a] = 0.0f;
                    position[a] += _velocity[a] * dt;
                } else {
                    _velocity[a] = 0.0f;
                }
            }
            // The cached bounds still describe the unmoved content, so the planned move is passed
            // as the delta.
            if (_movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (_dragging && _inertia) {
            const glm::vec2 newVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
            // Blended so that one jerky frame does not set the release speed: dt 0.02 takes 20
            // percent of the new velocity, dt 0.1 or more takes all of it.
            _velocity = glm::mix(_velocity, newVelocity, std::min(1.0f, dt * 10.0f));
        }
    }
    if (!_hasPrev || _viewBounds != _prevViewBounds || _contentBounds != _prevContentBounds ||
        content->AnchoredPosition() != _prevPosition) {
        _onValueChanged.Invoke(NormalizedPosition());
        // Taken after the listeners ran, so it holds the position they leave.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* content = _content.Get()) _prevPosition = content->AnchoredPosition();
    _prevViewBounds = _viewBounds;
    _prevContentBounds = _contentBounds;
    _hasPrev = true;
}

// Forces a value event at the next LateUpdate that has content, even with nothing moved.
void ScrollRect::OnEnable() { _hasPrev = false; }

// A drag cut off here stays ended until a new OnBeginDrag.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = glm::vec2(0.0f);
}

}  // namespace Engine::UI
