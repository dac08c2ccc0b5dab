#pragma once
// Change notifications for caches kept outside the objects (drawing keeps its static
// geometry between frames this way). Listeners are told, as it happens, that
//  - a transform's local position, rotation or scale (a write of other bits than it held), or
//    its parent, changed: the world pose of it and of everything below it may have moved;
//  - something about an object's components changed: one was added, enabled or disabled,
//    asked to be destroyed or removed, the object was activated, deactivated or destroyed,
//    or a component reported a change of its own (Component::NotifyChanged).
// Listeners run on the thread that made the change and must not change objects. With no
// listener installed a change costs one test of a flag.
#include <cstddef>

namespace Engine {

class GameObject;
class Transform;

class ObjectChangeListener {
public:
    virtual ~ObjectChangeListener() = default;
    virtual void OnTransformChanged(Transform& transform) = 0;
    virtual void OnComponentsChanged(GameObject& object) = 0;
};

namespace ObjectChanges {

// Adding a listener twice adds it once; removing one that is not there does nothing.
void AddListener(ObjectChangeListener* listener);
void RemoveListener(ObjectChangeListener* listener);

namespace Detail {
extern bool g_listening;
}
inline bool Listening() { return Detail::g_listening; }

// Tell every listener (the objects call these themselves).
void TransformChanged(Transform& transform);
void ComponentsChanged(GameObject& object);

}  // namespace ObjectChanges
}  // namespace Engine
