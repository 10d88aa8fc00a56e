#pragma once
// Workings of the physics world shared by its source files (not for game code).
//
// Every Bullet collision object carries a Proxy as its user pointer. A proxy is either one collider
// standing alone (a trigger, a collider without a body, a concave mesh on a body) or one Rigidbody whose
// solid colliders form its compound shape. Slots live in pools owned by the PhysicsWorld and are reused;
// a generation counter, bumped whenever a slot leaves the Bullet world, tells stale contact records apart.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {
namespace physics_detail {

struct BodySlot;

enum class ProxyKind : uint8_t { Collider, Body };

struct Proxy {
    ProxyKind kind = ProxyKind::Collider;
    uint32_t generation = 1;
    int layer = 0;
    bool inWorld = false;
    bool trigger = false;
    bool isStatic = true;      // never moved and not on a body: pairs with other static proxies never matter
    bool dynamic = false;      // a simulated body
    bool hasShape = true;      // a body with no solid collider takes part in no contact
    BodySlot* body = nullptr;  // Collider kind: the body it follows; Body kind: itself
    // The objects Bullet's pair cache pairs this one with (kept by PairCache; Bullet's own heap).
    btAlignedObjectArray<btBroadphaseProxy*> partners;
};

// Sum of change counters and a mix of the identities along a transform's parent chain: changes whenever
// the transform or an ancestor moves or is re-parented. `stop` ends the walk (exclusive).
struct ChainSignature {
    uint64_t sum = 0;
    uint64_t links = 0;
    bool operator==(const ChainSignature&) const = default;
};
inline ChainSignature SignatureOf(const Transform* t, const Transform* stop = nullptr) {
    ChainSignature s;
    for (; t && t != stop; t = t->parent()) {
        s.sum += t->changeCount();
        s.links = s.links * 1000003u + reinterpret_cast<uintptr_t>(t);
    }
    return s;
}

struct ColliderSlot : Proxy {
    Collider* collider = nullptr;
    bool registered = false;  // between OnEnable and OnDisable
    bool dirty = false;       // in the world's list of slots to resolve
    bool shapeDirty = true;
    bool promoted = false;    // a body-less collider that was moved once: kinematic from then on
    uint64_t order = 0;       // registration serial, for stable query results
    uint32_t queryStamp = 0;  // dedupe within one query
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shapeScale{1, 1, 1};
    // Standalone: its own collision object (a btRigidBody when solid, so kinematic pushes work).
    std::unique_ptr<btCollisionObject> object;
    bool objectIsBody = false;
    ChainSignature signature;
    // A moving sphere trigger is a capsule in Bullet, stretched each tick over the path since the last
    // tick, so a fast shot cannot step over a thin volume between two ticks.
    std::unique_ptr<btCapsuleShape> sweepShape;
    btVector3 lastCenter{0, 0, 0};
    bool swept = false;  // the capsule is stretched now
    // Compound child of `body` at `childIndex` (body-relative signature in `signature`).
    bool compoundChild = false;
    int childIndex = -1;
    size_t worldIndex = SIZE_MAX;  // index in the world's list of standalone slots in Bullet
};

struct BodySlot : Proxy {
    Rigidbody* rigidbody = nullptr;
    bool registered = false;
    bool dirty = false;
    bool compoundDirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    std::vector<ColliderSlot*> children;  // compound order
    std::vector<ColliderSlot*> attached;  // standalone colliders following this body
    ChainSignature signature;
    Vec3 scale{1, 1, 1};
    size_t registeredIndex = SIZE_MAX;
    // Pending work for the next tick.
    Vec3 force{};
    Vec3 torque{};
    Vec3 accelerationForce{};  // velocity change per second (Acceleration mode)
    Vec3 accelerationTorque{};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vec3 movePosition{};
    Quat moveRotation{};
    bool sweepThisTick = false;  // a kinematic move made by MovePosition/MoveRotation (pushes, not teleports)
    // Velocities at the start of the step, for the relative velocity of new collisions.
    Vec3 preStepVelocity{};
    Vec3 preStepAngularVelocity{};
};

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

inline Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// The collider a proxy stands for; for a body, the compound child at `childIndex` (or its only child).
inline ColliderSlot* ColliderFor(Proxy* p, int childIndex) {
    if (p->kind == ProxyKind::Collider) return static_cast<ColliderSlot*>(p);
    auto* b = static_cast<BodySlot*>(p);
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size())
        return b->children[static_cast<size_t>(childIndex)];
    return b->children.size() == 1 ? b->children[0] : nullptr;
}

}  // namespace physics_detail
}  // namespace bulwark
