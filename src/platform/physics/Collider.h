#pragma once
// Colliders: the shapes a scene object has in the physics world.
//
// A collider is in the physics world while it is enabled and its object is active (it joins in OnEnable
// and leaves in OnDisable). What it becomes there depends on where the nearest enabled Rigidbody is:
//  - Solid collider with a Rigidbody on its object or an ancestor: part of that body's shape (every solid
//    collider under one body forms one compound shape that moves with the body).
//  - Trigger collider (isTrigger): always a volume of its own. Under a Rigidbody it follows the body, and
//    its contacts are also reported to the body's object.
//  - Collider with no Rigidbody above it: static. The first time game code moves it (its transform or an
//    ancestor's changes), it turns kinematic: it follows its transform from then on and starts reporting
//    contacts with other static colliders.
// Changes to a collider's transform are pushed to the physics world before each physics step (and by
// Physics::SyncTransforms), not at once; see Physics.h.
//
// Contact notifications (OnTriggerEnter/OnTriggerExit/OnCollisionEnter) go to every live component of
// the collider's object and, when the collider belongs to a Rigidbody on another object, of that object
// too. See PhysicsWorld.h for the rules of a dispatch.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace bulwark {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
}

// Axis-aligned box by centre and half size (world space for Collider::bounds).
struct Bounds {
    Vec3 center{};
    Vec3 extents{};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const {
        return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
               std::fabs(p.z - center.z) <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
               std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports enter and exit and takes part in no collision response.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The shape's offset in the object's local space.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);

    // Surface response for solid contacts (applied when the collider joins the world or changes shape).
    float friction = 0.6f;
    float bounciness = 0.0f;

    // The enabled Rigidbody this collider belongs to (on its object or the nearest ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (computed from the transform when the collider is not in a world).
    Bounds bounds() const;
    // True while the collider is part of a physics world.
    bool isInWorld() const;

    // The object this collider sits on, and its tag: what contact handlers read off the other collider.
    const std::string& tag() const { return gameObject().tag(); }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }
    int layer() const { return gameObject().layer(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Called by subclasses when a size field changes: the world rebuilds the shape before its next use.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    // The shape in world units for an object of the given (lossy) scale, centred on its own origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // Local-space half size around center(), for bounds() outside a world.
    virtual Vec3 LocalExtents() const = 0;

    bool isTrigger_ = false;
    Vec3 center_{};
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderSlot* slot_ = nullptr;
};

// A box of `size` around center().
class BoxCollider final : public Collider {
public:
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Vec3 LocalExtents() const override { return size_ * 0.5f; }
    Vec3 size_{1, 1, 1};
};

// A sphere around center(); its radius may change at run time (a grenade's blast grows it).
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Vec3 LocalExtents() const override { return {radius_, radius_, radius_}; }
    float radius_ = 0.5f;
};

// A capsule around center() whose total `height` (caps included) runs along `direction` (0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Vec3 LocalExtents() const override;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh (level geometry). A concave mesh only works static or on a kinematic body; with
// `convex` set the collider uses the convex hull of the vertices and works anywhere, triggers included.
class MeshCollider final : public Collider {
public:
    // Triangles as index triples into `vertices` (local space). Indices out of range are dropped.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Vec3 LocalExtents() const override;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
};

}  // namespace bulwark
