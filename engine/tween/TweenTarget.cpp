#include "engine/tween/TweenTarget.h"

#include "engine/core/Object.h"

namespace Engine {

TweenTarget::TweenTarget(const Object* object) : _id(object) { Guard(object); }

TweenTarget::TweenTarget(const Transform* transform) : _id(transform) {
    if (transform) Guard(&transform->Owner());
}

TweenTarget TweenTarget::Custom(const void* id, const Object* guard) {
    TweenTarget t;
    t._id = id;
    t.Guard(guard);
    return t;
}

void TweenTarget::Guard(const Object* guard) {
    if (!guard) return;
    // Engine objects are always owned by shared pointers; one that is not (a test's stack
    // object) cannot be watched, so it guards nothing.
    _guard = guard->weak_from_this();
    _guardRaw = _guard.expired() ? nullptr : guard;
}

bool TweenTarget::IsAlive() const {
    if (!_guardRaw) return true;
    if (_guard.expired()) return false;
    return !_guardRaw->IsDestroyed() && !_guardRaw->IsDestroyRequested();
}

}  // namespace Engine
