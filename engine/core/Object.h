#pragma once
// Scene objects, components and transforms.
//
// Lifecycle of a component (as a game engine's scripting layer does it):
//  - Awake: once, when the component exists on an object that is active in the hierarchy
//    (at AddComponent, or when the object first becomes active).
//  - OnEnable / OnDisable: whenever the component becomes active-and-enabled or stops being so.
//  - Start: once, before the component's first FixedUpdate/Update. Components added during a
//    frame's update phase start at the next frame. Pending starts run ordered by StartOrder()
//    (lower first), ties in creation order.
//  - Update / FixedUpdate / LateUpdate: each frame (fixed step) while active-and-enabled.
//  - OnDestroy: when destroyed (deferred to the end of the frame), if it ever woke.
// Destruction is deferred; memory is released only at the end of the frame, so destroying
// anything while iterating is safe. An exception thrown by a hook is logged with the
// component's type named and the frame goes on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Handle.h"
#include "engine/core/ObjectChanges.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Component;
class Scene;

// Base of every engine object that can be destroyed.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    // True once destruction has run (the object is about to be or has been released).
    bool IsDestroyed() const { return _destroyed; }
    // True when Destroy was called (destruction runs at the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }
    uint64_t InstanceId() const { return _instanceId; }

protected:
    Object();

private:
    friend class World;
    friend class GameObject;
    bool _destroyed = false;
    bool _destroyRequested = false;
    uint64_t _instanceId;
    size_t _worldIndex = SIZE_MAX;  // slot in the world's object or component list
};

// Flags for objects the engine keeps out of listings and never saves.
enum class HideFlags : uint32_t { None = 0, HideInHierarchy = 1, DontSave = 2, HideAndDontSave = 3 };
inline HideFlags operator|(HideFlags a, HideFlags b) { return HideFlags(uint32_t(a) | uint32_t(b)); }
inline bool HasFlag(HideFlags v, HideFlags f) { return (uint32_t(v) & uint32_t(f)) == uint32_t(f); }

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p) { Write(_localPosition, p); }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q) { Write(_localRotation, glm::normalize(q)); }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s) { Write(_localScale, s); }
    // Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;

    // Engine convention: +Z forward, +Y up, +X right.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));
    // A rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& delta) { SetPosition(Position() + delta); }

    GameObject& Owner() const { return _owner; }
    Transform* Parent() const;

private:
    friend class GameObject;
    // Tells the change listeners (ObjectChanges) that this pose or the parent changed.
    void Changed() {
        if (ObjectChanges::Listening()) ObjectChanges::TransformChanged(*this);
    }
    // Stores a pose value; only a write that changes its bits is a change (layout code writes
    // the same values every frame).
    template <class T> void Write(T& field, const T& value) {
        const bool same = std::memcmp(&field, &value, sizeof(T)) == 0;
        field = value;
        if (!same) Changed();
    }

    GameObject& _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    inline bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _started; }
    // Tells the change listeners (ObjectChanges) that this component changed what others see
    // of it; nothing while it is on no object.
    void NotifyChanged();
    // The demangled class name, used in log lines.
    std::string TypeName() const;

    // Routines hosted here end silently when this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;
    template <class T> T* AddComponent();

    // Ids of the routines hosted here (maintained by the routine runner).
    std::vector<uint64_t>& HostedRoutineIds() { return _routineIds; }

    // Lower values start first among components pending start in the same frame.
    virtual int StartOrder() const { return 0; }

    // Hooks. The default implementations do nothing.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDebugGui() {}

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _objectActive = false;  // mirrors the object's active-in-hierarchy flag
    uint64_t _creationIndex = 0;
    // Slots in the world's per-hook lists (update, fixed update, late update, debug pass);
    // SIZE_MAX where the class does not override that hook.
    size_t _hookSlots[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
    std::vector<uint64_t> _routineIds;
};

class GameObject : public Object {
public:
    // Creates an object in the active scene, or under `parent` (and in its scene).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    HideFlags Flags() const { return _hideFlags; }
    void SetHideFlags(HideFlags flags) { _hideFlags = flags; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    GameObject* Parent() const { return _parent; }
    // Reparents; a null parent makes it a root of its scene. With `worldPositionStays`
    // the world pose is kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return _children; }
    // Position among the parent's children (0 for a root); later siblings draw on top.
    int SiblingIndex() const;
    // Moves this object among its siblings (clamped to the valid range).
    void SetSiblingIndex(int index);
    GameObject* FindChild(std::string_view name) const;
    GameObject* Root();

    // The scene the object belongs to (its root's scene).
    Scene* GetScene() const;
    const std::string& SceneName() const;

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class Scene;
    friend class SceneManager;
    explicit GameObject(std::string name);
    Component* AttachComponent(std::shared_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string _name;
    std::string _tag;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    HideFlags _hideFlags = HideFlags::None;
    Transform _transform{*this};
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::shared_ptr<Component>> _components;
    Scene* _scene = nullptr;  // set on roots; children use their root's
};

inline bool Component::IsActiveAndEnabled() const {
    return _enabled && _objectActive && !IsDestroyRequested();
}

// Deferred destruction (end of frame) and immediate destruction (memory is still released
// only at the end of the frame).
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// ---- templates ----

template <class T>
Handle<T>::Handle(T* target) {
    if (target) _ptr = std::shared_ptr<T>(target->shared_from_this(), target);
}

template <class T>
T* Handle<T>::Get() const {
    T* raw = _ptr.lock().get();
    if (!raw || static_cast<const Object*>(raw)->IsDestroyed()) return nullptr;
    return raw;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto* child : _children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* Component::AddComponent() {
    return _gameObject->AddComponent<T>();
}

}  // namespace Engine
