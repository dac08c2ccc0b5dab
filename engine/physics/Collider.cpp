/*
 * Keeps a component's collider entry in the shared collision world in step with its object's
 * transform and settings. The first enable adds the entry; disabling only switches it off, so a
 * later enable reuses the same id, and destruction removes it. Setters store their value and
 * forward it once an entry exists; before that, the value waits for OnEnable to gather it into the
 * description. Sizes stay unscaled in the components, and each shape's ScaledShape applies the
 * object's scale.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace Engine::Physics {

Collider::~Collider() {
    // Normally gone at OnDestroy; this covers a component released without destruction.
    if (!_id.IsNull()) {
        PhysicsWorld::Collisions().Remove(_id);
        PhysicsWorld::Unregister(*this);
        _id = ColliderId{};
    }
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount)
        throw std::invalid_argument("Collider::SetLayer: layer " + std::to_string(layer) + " is outside 0..31");
    _layer = layer;
    if (!_id.IsNull()) PhysicsWorld::Collisions().SetLayer(_id, layer);
}

void Collider::SetTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    if (!_id.IsNull()) PhysicsWorld::Collisions().SetTrigger(_id, isTrigger);
}

void Collider::SetStatic(bool isStatic) {
    _isStatic = isStatic;
    if (!_id.IsNull()) PhysicsWorld::Collisions().SetStatic(_id, isStatic);
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    if (!_id.IsNull()) SyncPose();
}

// An entry survives disabling, so finding it is not enough; its enabled flag decides.
bool Collider::InWorld() const {
    const ColliderDesc* d = PhysicsWorld::Collisions().Find(_id);
    return d && d->enabled;
}

void Collider::ComputePose(glm::vec3& centre, float& yaw) const {
    const Transform& t = GetTransform();
    centre = t.TransformPoint(_center);
    // Upright shapes: only the turn about the vertical axis counts.
    glm::vec3 right = t.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    // A quarter turn about +Y takes +X to (0, 0, -1), giving atan2(1, 0) = 90 degrees. A right
    // axis pointing straight up or down has no heading, so yaw falls back to 0.
    yaw = (right.x == 0.0f && right.z == 0.0f) ? 0.0f : std::atan2(-right.z, right.x);
}

glm::vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(_center); }

// The absolute value lets a mirrored object, say with scale -2, keep a positive size.
Shape Collider::WorldShape() const { return ScaledShape(glm::abs(GetTransform().LossyScale())); }

void Collider::SyncPose() {
    if (_id.IsNull()) return;
    CollisionWorld& world = PhysicsWorld::Collisions();
    glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    // The shape is resubmitted only when the scale differs from the cached one; the pose is
    // written every time.
    if (scale != _scale) {
        _scale = scale;
        world.SetShape(_id, ScaledShape(scale));
    }
    glm::vec3 centre;
    float yaw;
    ComputePose(centre, yaw);
    world.SetPose(_id, centre, yaw);
}

// Uses the scale cached at the last sync; a newer transform scale is picked up by the next
// SyncPose.
void Collider::ShapeChanged() {
    if (!_id.IsNull()) PhysicsWorld::Collisions().SetShape(_id, ScaledShape(_scale));
}

Collider* Collider::FromId(ColliderId id) { return static_cast<Collider*>(PhysicsWorld::Collisions().UserData(id)); }

void Collider::OnEnable() {
    CollisionWorld& world = PhysicsWorld::Collisions();
    if (_id.IsNull()) {
        _scale = glm::abs(GetTransform().LossyScale());
        ColliderDesc desc;
        desc.shape = ScaledShape(_scale);
        ComputePose(desc.position, desc.yaw);
        desc.layer = _layer;
        desc.isTrigger = _isTrigger;
        desc.isStatic = _isStatic;
        // MoveCharacter skips colliders sharing a non-zero group, so those on one object do not
        // block each other.
        desc.group = GetGameObject().InstanceId();
        // Stored as a Collider pointer, the exact type FromId casts back to.
        desc.userData = this;
        _id = world.Add(desc);
        PhysicsWorld::Register(*this);
    } else {
        // The object may have moved while disabled, so the pose is refreshed before the entry
        // takes part again.
        SyncPose();
        world.SetEnabled(_id, true);
    }
}

void Collider::Leave() {
    if (_id.IsNull()) return;
    // Reported while the entry still exists and before it is switched off.
    PhysicsWorld::ReportLeaving(*this);
    PhysicsWorld::Collisions().SetEnabled(_id, false);
}

void Collider::OnDisable() { Leave(); }

void Collider::OnDestroy() {
    if (_id.IsNull()) return;
    Leave();
    PhysicsWorld::Collisions().Remove(_id);
    PhysicsWorld::Unregister(*this);
    // A null id makes the destructor skip its own removal.
    _id = ColliderId{};
}

// ---- shapes ----

namespace {
// Setters call this before assigning, so a rejected size leaves the old one in place.
void RequireSize(bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(std::string(what) + " must be finite and not negative");
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    RequireSize(std::isfinite(radius) && radius >= 0.0f, "SphereCollider radius");
    _radius = radius;
    ShapeChanged();
}

Shape SphereCollider::ScaledShape(const glm::vec3& scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    return Shape::Sphere(_radius * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleCollider::SetRadius(float radius) {
    RequireSize(std::isfinite(radius) && radius >= 0.0f, "CapsuleCollider radius");
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    RequireSize(std::isfinite(height) && height >= 0.0f, "CapsuleCollider height");
    _height = height;
    ShapeChanged();
}

Shape CapsuleCollider::ScaledShape(const glm::vec3& scale) const {
    // Radius 0.5 and height 2 at scale (1, 3, 2) become radius 1 and height 6.
    return Shape::Capsule(_radius * std::max(scale.x, scale.z), _height * scale.y);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    RequireSize(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x >= 0.0f &&
                    size.y >= 0.0f && size.z >= 0.0f,
                "BoxCollider size");
    _size = size;
    ShapeChanged();
}

// The box shape takes half extents, hence the 0.5.
Shape BoxCollider::ScaledShape(const glm::vec3& scale) const { return Shape::Box(_size * 0.5f * scale); }

}  // namespace Engine::Physics
