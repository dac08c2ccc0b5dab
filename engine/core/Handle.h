#pragma once
// Weak references to engine objects: they answer "destroyed" (null) once the object
// has been destroyed, and never dangle.
#include <memory>

namespace Engine {

class Object;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Takes a handle to a live engine object (GameObject, Component or subclass).
    Handle(T* target);

    // The target, or null once it is destroyed.
    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsDestroyed() const { return Get() == nullptr; }
    void Reset() { _ptr.reset(); }
    // The underlying weak reference (for identity and liveness checks without the type).
    const std::weak_ptr<T>& Weak() const { return _ptr; }
    // True when both refer to the same object (or both to none).
    bool operator==(const Handle& other) const { return !_ptr.owner_before(other._ptr) && !other._ptr.owner_before(_ptr); }

private:
    std::weak_ptr<T> _ptr;
};

}  // namespace Engine
