/*
 * Writes the path's point for the eased value to the transform, checking on each step that the
 * path still exists.
 */
#include "foundation/curves/tweener/TraverseTween.h"

#include "foundation/curves/tweener/TransformTarget.h"

namespace Korvel::TWeener {

void TraverseTween::SetTraversable(ITraversable* traversable) {
    _traversable = traversable;
    // A path that is not an engine object gives null here, so it stays unguarded and its raw
    // pointer is used as is.
    auto* object = dynamic_cast<::Engine::Object*>(traversable);
    _guarded = object != nullptr;
    _guard = object ? object->weak_from_this() : std::weak_ptr<::Engine::Object>();
}

ITraversable* TraverseTween::Traversable() const {
    if (!_traversable) return nullptr;
    if (_guarded) {
        auto object = _guard.lock();
        if (!object || object->IsDestroyed()) return nullptr;
    }
    return _traversable;
}

void TraverseTween::Tween(float d) {
    if (ITraversable* path = Traversable()) WriteTarget(GetTransform(), Target, path->GetPoint(d));
}

}  // namespace Korvel::TWeener
