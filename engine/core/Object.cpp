/*
 * Implements the object tree: transforms, components and the game objects that own them. A
 * transform stores only its local pose and computes world values by walking up through its owner's
 * parents, while world setters convert back into the parent's space. Game objects keep the parent
 * and child links and a cached active flag that is pushed down the subtree and into each
 * component. Changes to that flag go through World, which runs the enable and disable hooks, so
 * the order of flag updates and hook calls matters throughout.
 */
#include "engine/core/Object.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif

#include <cxxabi.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "engine/core/TransformMatrix.h"
#include "engine/core/World.h"

namespace Engine {
namespace {
// Starts at 1, so 0 is not handed out as an id. The counter is not synchronised, so objects must
// not be constructed on several threads at once.
uint64_t g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++) {}

// ---- Transform ----

Transform* Transform::Parent() const {
    GameObject* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

glm::mat4 LocalMatrix(const Transform& t) {
    // Read right to left: a point is scaled, then rotated, then moved.
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::toMat4(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Nothing is cached, so the cost grows with the depth of the object.
    const glm::mat4 local = LocalMatrix(*this);
    if (auto* p = Parent()) return p->LocalToWorldMatrix() * local;
    return local;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    if (auto* p = Parent()) return p->TransformPoint(_localPosition);
    return _localPosition;
}

void Transform::SetPosition(const glm::vec3& pos) {
    // With an unrotated parent at (10,0,0) and scale 2, world (14,0,0) is stored as local (2,0,0).
    // The parent's matrix must be invertible, so none of its scale factors may be zero.
    Write(_localPosition, Parent() ? Parent()->InverseTransformPoint(pos) : pos);
}

glm::quat Transform::Rotation() const {
    if (auto* p = Parent()) return glm::normalize(p->Rotation() * _localRotation);
    return _localRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world; normalizing
    // keeps rounding errors from building up.
    Write(_localRotation, Parent() ? glm::normalize(glm::inverse(Parent()->Rotation()) * q) : glm::normalize(q));
}

namespace {
// Euler angles in the game engines' usual order: roll about Z, then pitch about X, then yaw
// about Y, so yaw covers the full circle (a plain X-Y-Z breakdown folds yaw past 90 degrees).
glm::vec3 ToDegrees(const glm::quat& q) {
    float yaw = 0, pitch = 0, roll = 0;
    // Yaw and roll come back within -180 to 180 and pitch within -90 to 90, so angles set as
    // (0,270,0) read back as about (0,-90,0).
    glm::extractEulerAngleYXZ(glm::toMat4(q), yaw, pitch, roll);
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}
glm::quat FromDegrees(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}
}  // namespace

glm::vec3 Transform::LocalEulerAngles() const { return ToDegrees(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { Write(_localRotation, FromDegrees(degrees)); }
glm::vec3 Transform::EulerAngles() const { return ToDegrees(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromDegrees(degrees)); }

glm::vec3 Transform::LossyScale() const {
    // Multiplies per axis and ignores rotation, so it is only approximate when a rotated child
    // sits under a non-uniformly scaled parent.
    if (auto* p = Parent()) return p->LossyScale() * _localScale;
    return _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& pt) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(pt, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& pt) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(pt, 1.0f));
}

// Uses the rotation alone: neither position nor scale affects a direction, and its length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // A direction with practically no length gives the identity rotation instead of a division by
    // zero.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 u = up;
    // When `up` is zero or parallel to the view, the cross product vanishes and another axis steps
    // in. Forward (0,5,0) with up (0,1,0) gives f.y = 1, so X is used and right becomes (0,0,1).
    if (glm::length(glm::cross(u, f)) < 1e-6f) u = std::abs(f.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    SetRotation(LookRotation(worldTarget - Position(), up));
}

// ---- Component ----

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    NotifyChanged();
    // The new flag is kept even when no hook may run now, as on an inactive object or one being
    // destroyed.
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || IsDestroyRequested()) return;
    if (enabled) {
        World::RunAwakeAndEnable(_gameObject);
    } else if (_enabledCalled) {
        _enabledCalled = false;
        GuardedCall(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::NotifyChanged() {
    if (_gameObject && ObjectChanges::Listening()) ObjectChanges::ComponentsChanged(*_gameObject);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangled text is malloc memory owned by the caller; after a failure the pointer is
    // null, which free accepts.
    std::free(demangled);
    return name;
}

RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(std::move(routine), this); }
void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllRoutines() { Routines::StopAll(this); }

// ---- GameObject ----

GameObject::GameObject(std::string name) : _name(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto object = std::shared_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    // World takes over the shared ownership; the caller gets a plain pointer that does not keep
    // the object alive.
    World::Register(std::move(object));
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(raw);
        raw->_activeInHierarchy = parent->_activeInHierarchy;
    } else {
        // Only roots record a scene; GetScene finds a child's scene through its root.
        raw->_scene = SceneManager::GetActiveScene();
    }
    return raw;
}

Component* GameObject::AttachComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->_creationIndex = World::NextCreationIndex();
    raw->_objectActive = _activeInHierarchy;
    _components.push_back(std::move(component));
    World::RegisterComponent(raw);
    if (ObjectChanges::Listening()) ObjectChanges::ComponentsChanged(*this);
    // Comes last, so hooks find the component linked and registered. On an inactive object this
    // waits until it becomes active.
    if (_activeInHierarchy && !IsDestroyRequested()) World::RunAwakeAndEnable(this);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    bool was = _activeInHierarchy;
    bool now = parentActive && active;
    // Under an inactive parent only the object's own flag changes; the hooks follow once the
    // parent is activated.
    if (was == now) return;
    if (!now) World::RunDisable(this);  // hooks see the hierarchy as it was
    RefreshActiveInHierarchy(parentActive);
    if (now && !IsDestroyRequested()) World::RunAwakeAndEnable(this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    // A child switched off by its own flag stays inactive whatever its parent does, and so does
    // everything below it.
    _activeInHierarchy = parentActive && _activeSelf;
    for (auto& c : _components) c->_objectActive = _activeInHierarchy;
    if (ObjectChanges::Listening()) ObjectChanges::ComponentsChanged(*this);
    for (auto* child : _children) child->RefreshActiveInHierarchy(_activeInHierarchy);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Walks up from the new parent, which also catches `parent == this`. It runs before any
    // change, so a throw leaves the tree as it was.
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) throw std::logic_error("SetParent: an object cannot be parented under itself");
    // World pose and scene must be read before unlinking, since both are found through the old
    // parent. An object that becomes a root stays in that scene.
    glm::vec3 pos = _transform.Position();
    glm::quat rot = _transform.Rotation();
    glm::vec3 scale = _transform.LossyScale();
    Scene* scene = GetScene();
    bool wasActive = _activeInHierarchy;
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        _scene = nullptr;
    } else {
        _scene = scene;
    }
    if (worldPositionStays) {
        _transform.SetPosition(pos);
        _transform.SetRotation(rot);
        glm::vec3 parentScale = parent ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent of scale 4 gives local 0.5; the floor avoids dividing by a
        // zero parent scale.
        _transform.SetLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    _transform.Changed();  // a new parent moves the subtree even when the local pose stays
    bool parentActive = parent ? parent->_activeInHierarchy : true;
    bool now = parentActive && _activeSelf;
    // These hooks already see the new parent but still the old active flags, which are refreshed
    // next.
    if (wasActive && !now) World::RunDisable(this);
    RefreshActiveInHierarchy(parentActive);
    if (!wasActive && now && !IsDestroyRequested()) World::RunAwakeAndEnable(this);
}

int GameObject::SiblingIndex() const {
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal: moving A to 5 in A, B, C leaves two siblings, so the index
    // becomes 2 and the order B, C, A.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    // Looks at direct children only; among equal names the first in sibling order wins.
    for (auto* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

Scene* GameObject::GetScene() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

const std::string& GameObject::SceneName() const {
    // A static empty string, so the returned reference stays valid when there is no scene.
    static const std::string none;
    Scene* s = GetScene();
    return s ? s->Name() : none;
}

void Destroy(GameObject* object) {
    // Only files a request, whereas DestroyImmediate has World destroy the object within the call;
    // null is ignored by both.
    if (object) World::RequestDestroy(object);
}
void Destroy(Component* component) {
    if (component) World::RequestDestroy(component);
}
void DestroyImmediate(GameObject* object) {
    if (object) World::DestroyNow(object);
}
void DestroyImmediate(Component* component) {
    if (component) World::DestroyNow(component);
}

}  // namespace Engine
