#pragma once
// The physics world's workings, shared by its source files (not for game code): PhysicsWorld.cpp holds
// set-up, settings and registration, PhysicsSync.cpp brings colliders and bodies into Bullet and back,
// PhysicsContacts.cpp dispatches trigger and collision events, PhysicsQueries.cpp answers casts and overlaps.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PairCache.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark {

namespace physics_detail {
void ApplyBodySettings(BodySlot& slot, const Vec3& gravity, float fixedDeltaTime);
void InstallBulletAllocator();
uint64_t BulletSystemAllocations();

// A trigger pair counts as touching from this separation on (shapes overlap or meet).
constexpr btScalar kTouchSlop = 1e-4f;

// Installs Bullet's allocator before the first Bullet object of the first world exists.
struct BulletHeap {
    BulletHeap() { InstallBulletAllocator(); }
};
}  // namespace physics_detail

using physics_detail::BodySlot;
using physics_detail::ChainSignature;
using physics_detail::ColliderFor;
using physics_detail::ColliderSlot;
using physics_detail::FromBt;
using physics_detail::kTouchSlop;
using physics_detail::Proxy;
using physics_detail::ProxyKind;
using physics_detail::ProxyOf;
using physics_detail::SignatureOf;
using physics_detail::ToBt;

struct PhysicsWorld::Impl : physics_detail::BulletHeap {
    explicit Impl(PhysicsWorld& o);
    ~Impl();

    struct Filter final : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return true;
            return impl->PairWanted(*a, *b);
        }
    };

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
        return (matrix[static_cast<size_t>(a)] >> b) & 1u;
    }

    bool PairWanted(const Proxy& a, const Proxy& b) const {
        if (!a.hasShape || !b.hasShape) return false;
        if (a.isStatic && b.isStatic) return false;
        if (a.body && a.body == b.body) return false;
        if (!LayersCollide(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return true;
        return a.dynamic || b.dynamic;
    }

    // ------------------------------------------------------------ slots (PhysicsWorld.cpp)

    ColliderSlot* AllocCollider();
    BodySlot* AllocBody();

    // ------------------------------------------------------------ sync (PhysicsSync.cpp)

    void MarkDirty(ColliderSlot& s);
    void MarkDirty(BodySlot& b);

    // Marks every collider below `t` (down to nested bodies' colliders too; they re-resolve cheaply).
    void MarkSubtreeDirty(const Transform& t);
    void AddStandalone(ColliderSlot& s);
    void RemoveStandalone(ColliderSlot& s);

    // Takes a collider out of the Bullet world (its compound or its own object).
    void Detach(ColliderSlot& s);
    void RebuildShape(ColliderSlot& s);
    BodySlot* FindOwner(const Collider& c) const;
    void Resolve(ColliderSlot& s);
    btTransform ChildPose(const BodySlot& b, const ColliderSlot& s) const;
    void StoreVelocity(BodySlot& b);
    void RemoveBody(BodySlot& b);

    // Rebuilds a body's compound and state and puts it (back) in the Bullet world.
    void RefreshBody(BodySlot& b);

    // Colliders and bodies that joined, left or changed.
    void PrepareStructure();

    // Re-adds a standalone collider after its kind, layer or shape changed (contacts are kept).
    void Readd(ColliderSlot& s) { MarkDirty(s); }

    // Pushes moved transforms into Bullet. In a tick, MovePosition requests are applied first.
    void SyncPoses(bool tick);

    // Puts a sweeping trigger at `pose` ending at `center`: in a tick stretched from where the last tick
    // left it, otherwise (queries, rest) a sphere there. Only ticks advance the sweep's start.
    void Place(ColliderSlot& s, const btTransform& pose, const btVector3& center, bool tick);
    void ApplyForces(float dt);
    void WriteBack();

    // ------------------------------------------------------------ contacts (PhysicsContacts.cpp)

    struct PairRecord {
        ColliderSlot* a = nullptr;
        ColliderSlot* b = nullptr;
        uint32_t genA = 0, genB = 0;
        uint64_t idA = 0, idB = 0;
        bool trigger = false;
        const btPersistentManifold* manifold = nullptr;
        bool aIsBody0 = true;
        bool operator<(const PairRecord& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
        bool SameKey(const PairRecord& o) const { return idA == o.idA && idB == o.idB; }
    };

    static bool Current(const ColliderSlot* s, uint32_t gen) { return s->generation == gen && s->collider; }

    // Starts a step's list of touching pairs (the near callback adds trigger pairs while Bullet steps).
    void BeginPairs() { current.clear(); }
    // Adds the pair of two colliders to this step's list, unless it is not a pair that reports.
    void AddPair(ColliderSlot* c0, ColliderSlot* c1, bool trigger, const btPersistentManifold* manifold);
    // Adds the pairs of Bullet's contact manifolds, then sorts the list.
    void CollectPairs();

    // ------------------------------------------------------------ trigger overlaps (TriggerOverlaps.cpp)

    // Bullet's dispatcher, with the way back to this world for the near callback.
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* configuration, Impl& i)
            : btCollisionDispatcher(configuration), impl(i) {}
        Impl& impl;
    };
    // Trigger pairs of convex shapes go through TestOverlap, every other pair through Bullet's contacts.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    bool OverlapOnly(const btCollisionObject& o0, const btCollisionObject& o1) const;
    void TestOverlap(const btBroadphasePair& pair);

    // Velocity of a collider's owner at a world point before the step.
    static Vec3 SideVelocity(const ColliderSlot& s, const Vec3& point);
    static void FillCollision(Collision& out, const PairRecord& r, bool forA);
    enum class Event { TriggerEnter, TriggerExit, CollisionEnter };

    // Calls every live component of one object; stops when a pair member leaves the world.
    void Deliver(GameObject& receiver, const PairRecord& r, bool forA, Event e, const Collision* collision);
    void DeliverSide(const PairRecord& r, bool forA, Event e, const Collision* collision);
    void Dispatch();

    // ------------------------------------------------------------ queries (PhysicsQueries.cpp)

    bool Accept(const ColliderSlot* s, int mask, bool triggers) const;
    bool ProxyMayMatch(const btBroadphaseProxy* bp, int mask, bool triggers) const;
    bool HitsTriggers(QueryTriggerInteraction q) const;
    ColliderSlot* SlotFor(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const;
    static RaycastHit MakeHit(ColliderSlot& s, const btVector3& point, const btVector3& normal,
                              float distance);

    // Rays: the nearest accepted hit, or every accepted hit.
    struct RayCallback;
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

    // Shape sweeps: the nearest accepted hit; shapes overlapping the start are skipped.
    struct SweepCallback;

    // Overlaps: every accepted collider touching the query shape, once each.
    struct OverlapCallback;
    bool Sweep(const btConvexShape& shape, const btQuaternion& rotation, const Vec3& start,
               const Vec3& direction, float maxDistance, int layerMask, QueryTriggerInteraction q,
               RaycastHit& hit);
    std::vector<ColliderSlot*> Overlap(const btCollisionShape& shape, const btTransform& pose, int layerMask,
                                       QueryTriggerInteraction q);
    void PrepareQuery();
    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<Dispatcher> dispatcher;
    physics_detail::PairCache pairCache;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    Filter filter;
    std::array<uint32_t, 32> matrix{};
    Vec3 gravity{0, -9.81f, 0};
    std::vector<std::unique_ptr<ColliderSlot>> colliderPool;
    std::vector<ColliderSlot*> freeColliders;
    std::vector<std::unique_ptr<BodySlot>> bodyPool;
    std::vector<BodySlot*> freeBodies;
    std::vector<ColliderSlot*> dirtyColliders, colliderScratch;
    std::vector<BodySlot*> dirtyBodies, bodyScratch;
    std::vector<ColliderSlot*> standalone;  // standalone slots in Bullet
    std::vector<BodySlot*> registeredBodies;
    uint64_t nextOrder = 1;
    uint32_t queryStamp = 0;
    bool refilterAll = false;
    std::vector<PairRecord> previous, current, exits, enters;
    std::vector<Collision> collisions;
    uint64_t steps = 0;
};

}  // namespace bulwark
