#pragma once
// What a tween animates: an identity used to kill, complete, pause or play "the tweens of X",
// and optionally an engine object whose destruction ends the tween. A tween whose guarding
// object is destroyed (or has its destruction requested) never writes again: it is dropped
// without running any of its callbacks, since they usually reach into that object.
#include <cstddef>
#include <memory>

namespace Engine {

class Object;
class Transform;

class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    // Identity and guard: the object itself (a component, a game object, a material...).
    TweenTarget(const Object* object);
    TweenTarget(const Object& object) : TweenTarget(&object) {}
    // Identity: the transform; guard: the game object that owns it.
    TweenTarget(const Transform* transform);
    TweenTarget(const Transform& transform) : TweenTarget(&transform) {}
    // Any identity, guarded by `guard` when given.
    static TweenTarget Custom(const void* id, const Object* guard = nullptr);

    const void* Id() const { return _id; }
    bool IsGuarded() const { return _guardRaw != nullptr; }
    // False once the guarding object is destroyed or being destroyed; true without a guard.
    bool IsAlive() const;
    bool operator==(const TweenTarget& other) const { return _id == other._id; }

private:
    void Guard(const Object* guard);

    const void* _id = nullptr;
    // Valid to dereference while `_guard` has not expired.
    const Object* _guardRaw = nullptr;
    std::weak_ptr<const Object> _guard;
};

}  // namespace Engine
