#include "match/client/input/TouchableEntity.h"

#include "match/client/input/UserTouchManager.h"

namespace Ruvo::Match {

void TouchableEntity::Awake() {
    _registered = true;
    UserTouchManager::RegisterTouchableEntity(*this);
}

void TouchableEntity::OnDestroy() {
    if (!_registered) return;
    _registered = false;
    UserTouchManager::UnregisterTouchableEntity(*this);
}

void TouchableEntity::SetInteractionPriority(int priority) {
    if (priority == _interactionPriority) return;
    _interactionPriority = priority;
    if (_registered) UserTouchManager::SortEntities();
}

void TouchableEntity::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    OnIsEnabledChanged.InvokeGuarded("TouchableEntity: OnIsEnabledChanged", *this);
}

void TouchableEntity::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

bool TouchableEntity::AssignTouch(int touchId) {
    // The id is ours only once the manager has recorded us as its owner: a refused entity
    // keeps no touch and is offered the next one.
    if (!UserTouchManager::AssignTouchToEntity(*this, touchId)) return false;
    _touchId = touchId;
    return true;
}

void TouchableEntity::RemoveTouch() {
    _touchId = NO_TOUCH_ID;
    OnRemoveTouch();
}

}  // namespace Ruvo::Match
