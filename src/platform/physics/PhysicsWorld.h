#pragma once
// The physics world of one World (over Bullet), created on first use by PhysicsWorld::Of.
//
// One physics tick (WorldSystem::FixedStep, so none while the time scale is 0):
//  1. colliders and bodies that joined, left or changed shape are brought into the physics world
//  2. MovePosition/MoveRotation requests are applied to their transforms
//  3. moved transforms are pushed: static, kinematic and trigger colliders follow their transforms,
//     dynamic bodies moved by game code are teleported; pending forces are applied
//  4. the simulation steps by the fixed time step
//  5. dynamic bodies write their pose to their transforms
//  6. contact dispatch: every trigger pair that began touching gets OnTriggerEnter, every one that
//     stopped gets OnTriggerExit, every new solid contact involving a dynamic body gets OnCollisionEnter
//
// Dispatch rules:
//  - Pairs are handled in a fixed order (by the colliders' instance ids), exits first, then enters.
//  - Each pair notifies the first collider's side, then the other's; a side is the collider's object
//    and, when the collider belongs to a Rigidbody on another object, that object too.
//  - Only live components (enabled, object active) are called.
//  - A side is notified only while both colliders of the pair are still in the world. So an object
//    that is deactivated (returned to a pool) or whose collider is switched off during a dispatch gets
//    no further notifications in that dispatch, and nothing is told about it either: a shot consumed by
//    one target does not reach a second one in the same tick.
//  - Leaving the world (object deactivated or destroyed, collider or body disabled) emits no trigger
//    exit, on either side: the pair is forgotten. When the collider comes back while still overlapping,
//    both sides get a fresh OnTriggerEnter. (Pooled shots are handed back by deactivation; an exit for
//    every hit would report a contact that the game already consumed.)
//  - A pair of two static colliders never reports anything; a trigger pair needs one side that moves
//    (a body, or a collider moved by game code); a collision needs one dynamic body.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, made on first use.
    static PhysicsWorld& Of(World& world);

    void FixedStep(float dt) override;

    // Settings (see Physics.h).
    Vec3 gravity() const;
    void SetGravity(const Vec3& gravity);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool sync) { autoSyncTransforms_ = sync; }
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool LayersCollide(int layer1, int layer2) const;

    // Brings joined/left colliders and moved transforms into the physics world now.
    void SyncTransforms();

    // Queries (see Physics.h).
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                     RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vec3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // Counts for tests and benchmarks.
    struct Stats {
        size_t colliders = 0;      // colliders in the world
        size_t bodies = 0;         // rigid bodies in the world
        size_t bulletObjects = 0;  // collision objects in the simulation
        size_t touchingTriggerPairs = 0;
        size_t touchingCollisionPairs = 0;
        size_t broadphasePairs = 0;   // pairs whose boxes overlap (what each tick tests)
        size_t contactManifolds = 0;  // pairs Bullet generates contacts for
        uint64_t steps = 0;
        // Blocks Bullet has taken from the system heap so far (all worlds): flat in steady state.
        uint64_t heapAllocations = 0;
    };
    Stats stats() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Release(Collider& collider);
    // A shape field, the centre or the trigger switch changed; `resetContacts` forgets its pairs.
    void ColliderChanged(Collider& collider, bool resetContacts);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Release(Rigidbody& body);
    // Kinematic switch changed: the body is rebuilt before the next use.
    void BodyChanged(Rigidbody& body);

    float worldTime() const;  // the World's fixed step

    std::unique_ptr<Impl> impl_;
    World* world_ = nullptr;
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = false;
};

}  // namespace bulwark
