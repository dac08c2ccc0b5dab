#pragma once
// A scroll view: content moved inside a viewport by dragging, with inertia after the
// release and, with the elastic movement type, a spring back when dragged past an edge.
// Positions are the content's anchored position; bounds are measured in the viewport's
// local space. The movement runs in LateUpdate on unscaled time, as the drag left it.
//
// Normalised positions run from 0 (content's left or bottom edge at the viewport's) to 1
// (right or top edge at the viewport's); content no larger than the viewport reads 0
// (or 1 when the viewport starts past the content's start).
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The scroll view's own rectangle when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool v) { _horizontal = v; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool v) { _vertical = v; }
    MovementType GetMovementType() const { return _movementType; }
    void SetMovementType(MovementType t) { _movementType = t; }
    // Seconds of the spring back (elastic movement).
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float v) { _elasticity = v; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool v) { _inertia = v; }
    // The share of the velocity kept after one second.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float v) { _decelerationRate = v; }

    // Content units per second.
    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(const glm::vec2& v) { _velocity = v; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }
    // Told the normalised position whenever the content or the view moved, once per frame.
    UIEvent<glm::vec2>& OnValueChanged() { return _onValueChanged; }

    glm::vec2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(const glm::vec2& v);
    float HorizontalNormalizedPosition() const { return GetNormalized(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float VerticalNormalizedPosition() const { return GetNormalized(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Moves the content, on the axes that scroll only.
    virtual void SetContentAnchoredPosition(glm::vec2 position);

private:
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 Size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    void UpdateBounds() const;
    glm::vec2 CalculateOffset(const glm::vec2& delta) const;
    float GetNormalized(int axis) const;
    void SetNormalized(float value, int axis);
    bool LocalCursor(const PointerEventData& e, glm::vec2& out) const;
    void UpdatePrevData();

    Handle<RectTransform> _content;
    Handle<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    glm::vec2 _velocity{0.0f};
    bool _dragging = false;
    glm::vec2 _pointerStartLocalCursor{0.0f};
    glm::vec2 _contentStartPosition{0.0f};
    glm::vec2 _prevPosition{0.0f};
    mutable Bounds _viewBounds, _contentBounds;
    Bounds _prevViewBounds, _prevContentBounds;
    bool _hasPrev = false;
    UIEvent<glm::vec2> _onValueChanged;
};

}  // namespace Engine::UI
