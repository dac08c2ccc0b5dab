#pragma once
// An on-screen control that can own one touch of the touch manager (UserTouchManager): it
// registers itself when it is created and unregisters when it is destroyed, is offered the
// touches that begin while it is enabled and free, and is told when it loses the one it took.
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "match/client/input/TouchInfo.h"

namespace Ruvo::Match {

class TouchableEntity : public Engine::Component {
public:
    static constexpr int NO_TOUCH_ID = -1;

    int InteractionPriority() const { return _interactionPriority; }
    // A template value; a change re-sorts the touch manager's registry.
    void SetInteractionPriority(int priority);
    int TouchId() const { return _touchId; }
    // Whether touches are offered (hides Component::SetEnabled: the component keeps running).
    bool IsEnabled() const { return _enabled; }
    // A change raises OnIsEnabledChanged; disabling an entity that holds a touch releases it.
    void SetEnabled(bool enabled);
    // Show() or Hide(); visibility does not change touch handling.
    void SetVisible(bool visible);
    // Takes the touch when the manager records this entity as its owner; false (and no touch)
    // when the id is owned by another entity already.
    bool AssignTouch(int touchId);
    // The touch is gone (the manager calls it): no touch, then OnRemoveTouch.
    void RemoveTouch();

    // The entity decides whether it takes a touch that just began (and calls AssignTouch).
    virtual bool OfferTocuhForAssignment(const TouchInfo& touch) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Called after the entity lost its touch (TouchId is already NO_TOUCH_ID).
    virtual void OnRemoveTouch() = 0;

    Engine::CallbackList<TouchableEntity&> OnIsEnabledChanged;

    void Awake() override;
    // Unregisters from the touch manager (subclasses that override it call it last).
    void OnDestroy() override;

private:
    friend class UserTouchManager;
    int _interactionPriority = 0;
    int _touchId = NO_TOUCH_ID;
    bool _enabled = true;
    bool _registered = false;
};

}  // namespace Ruvo::Match
