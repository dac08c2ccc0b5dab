#pragma once
// Collider components: a shape on a scene object, kept in the process's collision world
// (PhysicsWorld) while the component is active and enabled. The shape follows the
// object's transform: its centre is the object's position plus `Center` (in the object's
// frame), it turns with the object's yaw only (colliders stand upright) and grows with its
// scale. Poses are read at the start and end of every fixed step and at the start of every
// frame's update; a collider that is not static and was moved by code can be brought up to
// date at once with SyncPose. Static colliders (level geometry) are read only when they
// enter the world or on SyncPose.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/physics/ColliderId.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Shape.h"

namespace Engine::Physics {

class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    int Layer() const { return _layer; }
    // Throws std::invalid_argument outside 0..31.
    void SetLayer(int layer);
    LayerMask Mask() const { return LayerBit(_layer); }
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    bool IsStatic() const { return _isStatic; }
    void SetStatic(bool isStatic);
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The handle in PhysicsWorld::Collisions(); null before the component is first enabled.
    ColliderId Id() const { return _id; }
    // Whether the collider takes part in queries now.
    bool InWorld() const;
    // Reads the object's transform into the collision world now.
    void SyncPose();
    // The shape's centre in the world, from the transform now.
    glm::vec3 WorldCenter() const;
    // The shape as placed in the world now.
    Shape WorldShape() const;

    // The component that owns a collision-world handle, or null.
    static Collider* FromId(ColliderId id);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // The shape at the object's lossy scale.
    virtual Shape ScaledShape(const glm::vec3& scale) const = 0;
    // Subclasses call this when their size settings change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    void Leave();
    void ComputePose(glm::vec3& centre, float& yaw) const;

    int _layer = 0;
    bool _isTrigger = false;
    bool _isStatic = false;
    glm::vec3 _center{0.0f};
    ColliderId _id;
    glm::vec3 _scale{1.0f};
    int _registryIndex = -1;
};

class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    Shape ScaledShape(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Full height, caps included.
    float Height() const { return _height; }
    void SetHeight(float height);

protected:
    Shape ScaledShape(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

class BoxCollider : public Collider {
public:
    // Full size along the object's axes.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    Shape ScaledShape(const glm::vec3& scale) const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace Engine::Physics
