#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace bulwark {

namespace physics_detail {
void ApplyBodySettings(BodySlot& slot, const Vec3& gravity, float fixedDeltaTime);
void InstallBulletAllocator();
uint64_t BulletSystemAllocations();
}  // namespace physics_detail

using physics_detail::BodySlot;
using physics_detail::ChainSignature;
using physics_detail::ColliderSlot;
using physics_detail::FromBt;
using physics_detail::Proxy;
using physics_detail::ProxyKind;
using physics_detail::ProxyOf;
using physics_detail::SignatureOf;
using physics_detail::ToBt;

namespace {

// A trigger pair counts as touching from this separation on (shapes overlap or meet).
constexpr btScalar kTouchSlop = 1e-4f;
// Longest path a moving sphere trigger is stretched over in one tick (beyond it the move is a jump).
constexpr btScalar kMaxSweep = 40.0f;
// Casts and rays are clipped to this length.
constexpr float kMaxQueryDistance = 1e5f;

bool IsConcave(const Collider& c) {
    const auto* mesh = dynamic_cast<const MeshCollider*>(&c);
    return mesh && !mesh->convex();
}

btTransform PoseOf(const Transform& t, const Vec3& center) {
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(center)));
}

// Friction and bounciness combine by product in Bullet; the square roots make two equal materials keep
// their own value.
btScalar CombineRoot(float v) {
    return std::sqrt(std::max(v, 0.0f));
}

// Installs Bullet's allocator before the first Bullet object of the first world exists.
struct BulletHeap {
    BulletHeap() { physics_detail::InstallBulletAllocator(); }
};

}  // namespace

struct PhysicsWorld::Impl : BulletHeap {
    explicit Impl(PhysicsWorld& o) : owner(o) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        broadphase = std::make_unique<btDbvtBroadphase>();
        filter.impl = this;
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
        world->setGravity(ToBt(gravity));
        // Static objects keep their boxes; moved ones are refreshed by their own update.
        world->setForceUpdateAllAabbs(false);
        matrix.fill(~0u);
    }

    ~Impl() {
        // Components may outlive this world only in a torn-down World; cut their links.
        for (auto& s : colliderPool) {
            if (s->inWorld) world->removeCollisionObject(s->object.get());
            s->inWorld = false;
            if (s->collider) {
                s->collider->slot_ = nullptr;
                s->collider->world_ = nullptr;
            }
        }
        for (auto& b : bodyPool) {
            if (b->inWorld) world->removeRigidBody(b->object.get());
            b->inWorld = false;
            if (b->rigidbody) {
                b->rigidbody->slot_ = nullptr;
                b->rigidbody->world_ = nullptr;
            }
        }
        world.reset();
    }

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

    // ------------------------------------------------------------ slots

    ColliderSlot* AllocCollider() {
        if (!freeColliders.empty()) {
            ColliderSlot* s = freeColliders.back();
            freeColliders.pop_back();
            return s;
        }
        colliderPool.push_back(std::make_unique<ColliderSlot>());
        // The dirty lists never hold more than every slot: room for that now, so marking a collider
        // (every activation of a pooled object) never grows them.
        if (dirtyColliders.capacity() < colliderPool.size()) {
            dirtyColliders.reserve(2 * colliderPool.size());
            colliderScratch.reserve(2 * colliderPool.size());
        }
        return colliderPool.back().get();
    }

    BodySlot* AllocBody() {
        if (!freeBodies.empty()) {
            BodySlot* b = freeBodies.back();
            freeBodies.pop_back();
            return b;
        }
        bodyPool.push_back(std::make_unique<BodySlot>());
        BodySlot* b = bodyPool.back().get();
        b->kind = ProxyKind::Body;
        b->body = b;
        b->isStatic = false;
        return b;
    }

    void MarkDirty(ColliderSlot& s) {
        if (s.dirty) return;
        s.dirty = true;
        dirtyColliders.push_back(&s);
    }

    void MarkDirty(BodySlot& b) {
        if (b.dirty) return;
        b.dirty = true;
        dirtyBodies.push_back(&b);
    }

    // Marks every collider below `t` (down to nested bodies' colliders too; they re-resolve cheaply).
    void MarkSubtreeDirty(const Transform& t) {
        for (const auto& c : t.gameObject().components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ && col->slot_->registered)
                MarkDirty(*col->slot_);
        for (const Transform* child : t.children())
            MarkSubtreeDirty(*child);
    }

    void AddStandalone(ColliderSlot& s) {
        btCollisionObject* o = s.object.get();
        if (s.objectIsBody)
            world->addRigidBody(static_cast<btRigidBody*>(o));
        else
            world->addCollisionObject(o);
        if (s.isStatic)
            o->forceActivationState(ISLAND_SLEEPING);
        else
            o->forceActivationState(DISABLE_DEACTIVATION);
        s.inWorld = true;
        s.worldIndex = standalone.size();
        standalone.push_back(&s);
    }

    void RemoveStandalone(ColliderSlot& s) {
        if (!s.inWorld) return;
        world->removeCollisionObject(s.object.get());
        s.inWorld = false;
        const size_t i = s.worldIndex;
        standalone[i] = standalone.back();
        standalone[i]->worldIndex = i;
        standalone.pop_back();
        s.worldIndex = SIZE_MAX;
    }

    // Takes a collider out of the Bullet world (its compound or its own object).
    void Detach(ColliderSlot& s) {
        if (s.compoundChild) {
            BodySlot* b = s.body;
            std::erase(b->children, &s);
            // Out of the compound at once (its shape may be freed before the rebuild).
            if (b->compound && s.shape) b->compound->removeChildShape(s.shape.get());
            b->compoundDirty = true;
            MarkDirty(*b);
            s.compoundChild = false;
            s.childIndex = -1;
        }
        RemoveStandalone(s);
        if (s.body) std::erase(s.body->attached, &s);
        s.body = nullptr;
    }

    void RebuildShape(ColliderSlot& s) {
        Collider& c = *s.collider;
        const Vec3 scale = c.transform().lossyScale();
        s.shape = c.CreateShape(scale);
        s.shape->setUserPointer(&s);
        s.shapeScale = scale;
        s.shapeDirty = false;
    }

    BodySlot* FindOwner(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
            if (rb && rb->slot_ && rb->slot_->registered) return rb->slot_;
        }
        return nullptr;
    }

    void Resolve(ColliderSlot& s) {
        s.dirty = false;
        Detach(s);
        if (!s.registered) return;
        Collider& c = *s.collider;
        s.layer = c.layer();
        s.trigger = c.isTrigger();
        if (s.shapeDirty || !(c.transform().lossyScale() == s.shapeScale) || !s.shape) RebuildShape(s);
        BodySlot* owner = FindOwner(c);
        if (owner && !s.trigger && !IsConcave(c)) {
            s.body = owner;
            s.compoundChild = true;
            owner->children.push_back(&s);
            owner->compoundDirty = true;
            MarkDirty(*owner);
            return;
        }
        s.body = owner;
        if (owner) owner->attached.push_back(&s);
        s.isStatic = !owner && !s.promoted;
        s.dynamic = false;
        s.hasShape = true;
        // Solid colliders are bodies of mass 0, so a kinematic one pushes with its velocity.
        const bool wantBody = !s.trigger;
        if (!s.object || s.objectIsBody != wantBody) {
            if (wantBody) {
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
                s.object = std::make_unique<btRigidBody>(info);
            } else {
                s.object = std::make_unique<btCollisionObject>();
            }
            s.objectIsBody = wantBody;
            s.object->setUserPointer(static_cast<Proxy*>(&s));
        }
        btCollisionObject& o = *s.object;
        const bool sweeps = s.trigger && !s.isStatic && s.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        if (sweeps) {
            const btScalar r = static_cast<btSphereShape*>(s.shape.get())->getRadius();
            if (!s.sweepShape) s.sweepShape = std::make_unique<btCapsuleShape>(r, 0);
            s.sweepShape->setImplicitShapeDimensions(btVector3(r, 0, r));
            s.sweepShape->setMargin(r);
            s.sweepShape->setUserPointer(&s);
            o.setCollisionShape(s.sweepShape.get());
        } else {
            s.sweepShape.reset();
            o.setCollisionShape(s.shape.get());
        }
        s.swept = false;
        int flags = o.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= s.isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setCollisionFlags(flags);
        o.setFriction(CombineRoot(c.friction));
        o.setRestitution(CombineRoot(c.bounciness));
        const btTransform pose = PoseOf(c.transform(), c.center());
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (s.objectIsBody) {
            auto& rb = static_cast<btRigidBody&>(o);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        s.lastCenter = pose.getOrigin();
        s.signature = SignatureOf(&c.transform());
        AddStandalone(s);
    }

    btTransform ChildPose(const BodySlot& b, const ColliderSlot& s) const {
        const Transform& bt = b.rigidbody->transform();
        const btTransform bodyPose(ToBt(bt.rotation()), ToBt(bt.position()));
        return bodyPose.inverse() * PoseOf(s.collider->transform(), s.collider->center());
    }

    void StoreVelocity(BodySlot& b) {
        if (!b.inWorld || b.rigidbody->isKinematic()) return;
        b.rigidbody->velocity_ = FromBt(b.object->getLinearVelocity());
        b.rigidbody->angularVelocity_ = FromBt(b.object->getAngularVelocity());
    }

    void RemoveBody(BodySlot& b) {
        if (!b.inWorld) return;
        StoreVelocity(b);
        world->removeRigidBody(b.object.get());
        b.inWorld = false;
    }

    // Rebuilds a body's compound and state and puts it (back) in the Bullet world.
    void RefreshBody(BodySlot& b) {
        b.dirty = false;
        RemoveBody(b);
        if (!b.registered) return;
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.transform();
        if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true);
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderSlot& c = *b.children[i];
            if (c.shapeDirty || !(c.collider->transform().lossyScale() == c.shapeScale) || !c.shape)
                RebuildShape(c);
            c.childIndex = static_cast<int>(i);
            c.layer = c.collider->layer();
            c.signature = SignatureOf(&c.collider->transform(), &t);
            b.compound->addChildShape(ChildPose(b, c), c.shape.get());
        }
        b.compound->recalculateLocalAabb();
        b.compoundDirty = false;
        if (!b.object) {
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound.get());
            b.object = std::make_unique<btRigidBody>(info);
            b.object->setUserPointer(static_cast<Proxy*>(&b));
        }
        btRigidBody& o = *b.object;
        o.setCollisionShape(b.compound.get());
        physics_detail::ApplyBodySettings(b, gravity, owner.worldTime());
        if (!b.children.empty()) {
            const Collider& first = *b.children.front()->collider;
            o.setFriction(CombineRoot(first.friction));
            o.setRestitution(CombineRoot(first.bounciness));
            // Continuous detection for small fast bodies (grenades) so they do not pass through floors.
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            const btScalar smallest = std::min({size.x(), size.y(), size.z()});
            o.setCcdMotionThreshold(smallest * 0.5f);
            o.setCcdSweptSphereRadius(smallest * 0.4f);
        }
        const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        b.scale = t.lossyScale();
        b.signature = SignatureOf(&t);
        b.layer = rb.gameObject().layer();
        b.hasShape = !b.children.empty();
        b.dynamic = !rb.isKinematic();
        b.trigger = false;
        b.isStatic = false;
        // A kinematic body without solid colliders has nothing to do in Bullet; its triggers follow it.
        if (!b.dynamic && !b.hasShape) return;
        if (b.dynamic) {
            o.setLinearVelocity(ToBt(rb.velocity_));
            o.setAngularVelocity(ToBt(rb.angularVelocity_));
        } else {
            o.setLinearVelocity(btVector3(0, 0, 0));
            o.setAngularVelocity(btVector3(0, 0, 0));
        }
        world->addRigidBody(&o);
        b.inWorld = true;
        // Bullet resets gravity and activation on insertion.
        physics_detail::ApplyBodySettings(b, gravity, owner.worldTime());
        if (b.dynamic && rb.sleepRequested_)
            o.setActivationState(ISLAND_SLEEPING);
        else if (b.dynamic)
            o.activate(true);
    }

    // Colliders and bodies that joined, left or changed.
    void PrepareStructure() {
        if (refilterAll) {
            refilterAll = false;
            for (auto& b : bodyPool)
                if (b->registered) MarkDirty(*b);
            for (auto& s : colliderPool)
                if (s->registered) MarkDirty(*s);
        }
        // Colliders first (they pick their bodies and mark those for a rebuild), then the bodies.
        // The lists swap with scratch lists so their storage is kept from tick to tick.
        while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
            std::swap(colliderScratch, dirtyColliders);
            for (ColliderSlot* s : colliderScratch)
                if (s->dirty) Resolve(*s);
            colliderScratch.clear();
            std::swap(bodyScratch, dirtyBodies);
            for (BodySlot* b : bodyScratch)
                if (b->dirty) RefreshBody(*b);
            bodyScratch.clear();
        }
    }

    // Re-adds a standalone collider after its kind, layer or shape changed (contacts are kept).
    void Readd(ColliderSlot& s) { MarkDirty(s); }

    // Pushes moved transforms into Bullet. In a tick, MovePosition requests are applied first.
    void SyncPoses(bool tick) {
        for (BodySlot* b : registeredBodies) {
            Rigidbody& rb = *b->rigidbody;
            Transform& t = rb.transform();
            if (tick) {
                if (b->hasMovePosition) t.SetPosition(b->movePosition);
                if (b->hasMoveRotation) t.SetRotation(b->moveRotation);
                b->sweepThisTick = rb.isKinematic() && (b->hasMovePosition || b->hasMoveRotation);
                b->hasMovePosition = b->hasMoveRotation = false;
            }
            if (!b->inWorld) continue;
            if (rb.gameObject().layer() != b->layer) {
                MarkDirty(*b);
                continue;
            }
            const ChainSignature sig = SignatureOf(&t);
            if (!(sig == b->signature)) {
                b->signature = sig;
                if (!(t.lossyScale() == b->scale)) {
                    for (ColliderSlot* c : b->children)
                        c->shapeDirty = true;
                    b->compoundDirty = true;
                    MarkDirty(*b);
                    continue;
                }
                btRigidBody& o = *b->object;
                const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
                o.setWorldTransform(pose);
                if (!b->sweepThisTick) o.setInterpolationWorldTransform(pose);
                if (b->dynamic) o.activate(true);
                if (!tick) world->updateSingleAabb(&o);
            }
            // Colliders moved relative to their body (animated parts).
            bool childMoved = false;
            for (size_t i = 0; i < b->children.size(); ++i) {
                ColliderSlot& c = *b->children[i];
                const ChainSignature csig = SignatureOf(&c.collider->transform(), &t);
                if (csig == c.signature) continue;
                c.signature = csig;
                if (!(c.collider->transform().lossyScale() == c.shapeScale)) {
                    c.shapeDirty = true;
                    b->compoundDirty = true;
                    MarkDirty(*b);
                    break;
                }
                b->compound->updateChildTransform(static_cast<int>(i), ChildPose(*b, c), false);
                childMoved = true;
            }
            if (childMoved) {
                b->compound->recalculateLocalAabb();
                if (!tick) world->updateSingleAabb(b->object.get());
            }
        }
        for (size_t i = 0; i < standalone.size(); ++i) {
            ColliderSlot& s = *standalone[i];
            Collider& c = *s.collider;
            const Transform& t = c.transform();
            if (c.layer() != s.layer) {
                Readd(s);
                continue;
            }
            const ChainSignature sig = SignatureOf(&t);
            if (sig == s.signature) {
                // At rest after a stretched tick: back to a plain sphere where it stands.
                if (tick && s.swept) Place(s, s.object->getWorldTransform(), s.lastCenter, false);
                continue;
            }
            s.signature = sig;
            if (s.isStatic) {
                // First move of a body-less collider: from now on it is kinematic.
                s.promoted = true;
                Readd(s);
                continue;
            }
            if (!(t.lossyScale() == s.shapeScale)) {
                s.shapeDirty = true;
                Readd(s);
                continue;
            }
            btCollisionObject& o = *s.object;
            const btTransform pose = PoseOf(t, c.center());
            if (s.sweepShape)
                Place(s, pose, pose.getOrigin(), tick);
            else
                o.setWorldTransform(pose);
            const bool sweep = s.body && s.body->sweepThisTick;
            if (!sweep) o.setInterpolationWorldTransform(o.getWorldTransform());
            if (!tick) world->updateSingleAabb(&o);
        }
        for (BodySlot* b : registeredBodies)
            b->sweepThisTick = false;
        PrepareStructure();
    }

    // Puts a sweeping trigger at `pose` ending at `center`: in a tick stretched from where the last tick
    // left it, otherwise (queries, rest) a sphere there. Only ticks advance the sweep's start.
    void Place(ColliderSlot& s, const btTransform& pose, const btVector3& center, bool tick) {
        btCapsuleShape& capsule = *s.sweepShape;
        const btScalar r = capsule.getRadius();
        const btVector3 path = center - s.lastCenter;
        const btScalar length = path.length();
        if (tick && length > 1e-4f && length <= kMaxSweep) {
            capsule.setImplicitShapeDimensions(btVector3(r, length * 0.5f, r));
            const btQuaternion turn = shortestArcQuat(btVector3(0, 1, 0), path / length);
            s.object->setWorldTransform(btTransform(turn, (s.lastCenter + center) * 0.5f));
            s.swept = true;
        } else {
            capsule.setImplicitShapeDimensions(btVector3(r, 0, r));
            s.object->setWorldTransform(btTransform(pose.getBasis(), center));
            s.swept = false;
        }
        if (tick) s.lastCenter = center;
    }

    void ApplyForces(float dt) {
        for (BodySlot* b : registeredBodies) {
            if (!b->inWorld || !b->dynamic) {
                b->force = b->torque = b->accelerationForce = b->accelerationTorque = Vec3{};
                continue;
            }
            btRigidBody& o = *b->object;
            bool any = false;
            if (b->force.SqrLength() > 0) {
                o.applyCentralForce(ToBt(b->force));
                any = true;
            }
            if (b->torque.SqrLength() > 0) {
                o.applyTorque(ToBt(b->torque));
                any = true;
            }
            if (b->accelerationForce.SqrLength() > 0) {
                o.setLinearVelocity(o.getLinearVelocity() +
                                    ToBt(b->accelerationForce * dt) * o.getLinearFactor());
                any = true;
            }
            if (b->accelerationTorque.SqrLength() > 0) {
                o.setAngularVelocity(o.getAngularVelocity() +
                                     ToBt(b->accelerationTorque * dt) * o.getAngularFactor());
                any = true;
            }
            if (any) o.activate(true);
            b->force = b->torque = b->accelerationForce = b->accelerationTorque = Vec3{};
            b->preStepVelocity = FromBt(o.getLinearVelocity());
            b->preStepAngularVelocity = FromBt(o.getAngularVelocity());
        }
    }

    void WriteBack() {
        for (BodySlot* b : registeredBodies) {
            if (!b->inWorld || !b->dynamic || !b->object->isActive()) continue;
            Transform& t = b->rigidbody->transform();
            const btTransform& pose = b->object->getWorldTransform();
            t.SetPosition(FromBt(pose.getOrigin()));
            t.SetRotation(FromBt(pose.getRotation()));
            b->signature = SignatureOf(&t);
        }
    }

    // ------------------------------------------------------------ contacts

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

    static ColliderSlot* ColliderFor(Proxy* p, int childIndex) {
        if (p->kind == ProxyKind::Collider) return static_cast<ColliderSlot*>(p);
        auto* b = static_cast<BodySlot*>(p);
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size())
            return b->children[static_cast<size_t>(childIndex)];
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }

    static bool Current(const ColliderSlot* s, uint32_t gen) { return s->generation == gen && s->collider; }

    void CollectPairs() {
        current.clear();
        const int count = dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            Proxy* p0 = ProxyOf(m->getBody0());
            Proxy* p1 = ProxyOf(m->getBody1());
            if (!p0 || !p1) continue;
            const bool trigger = p0->trigger || p1->trigger;
            if (!trigger && !p0->dynamic && !p1->dynamic) continue;
            int touching = -1;
            for (int k = 0; k < points; ++k)
                if (!trigger || m->getContactPoint(k).getDistance() <= kTouchSlop) {
                    touching = k;
                    break;
                }
            if (touching < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(touching);
            ColliderSlot* c0 = ColliderFor(p0, pt.m_index0);
            ColliderSlot* c1 = ColliderFor(p1, pt.m_index1);
            if (!c0 || !c1 || !c0->collider || !c1->collider || c0 == c1) continue;
            if (!LayersCollide(c0->collider->layer(), c1->collider->layer())) continue;
            PairRecord r;
            r.trigger = trigger;
            r.manifold = m;
            const uint64_t id0 = c0->collider->InstanceId(), id1 = c1->collider->InstanceId();
            r.aIsBody0 = id0 < id1;
            r.a = r.aIsBody0 ? c0 : c1;
            r.b = r.aIsBody0 ? c1 : c0;
            r.genA = r.a->generation;
            r.genB = r.b->generation;
            r.idA = std::min(id0, id1);
            r.idB = std::max(id0, id1);
            current.push_back(r);
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const PairRecord& x, const PairRecord& y) { return x.SameKey(y); }),
                      current.end());
    }

    // Velocity of a collider's owner at a world point before the step.
    static Vec3 SideVelocity(const ColliderSlot& s, const Vec3& point) {
        if (s.body && s.body->inWorld && s.body->dynamic) {
            const Vec3 origin = FromBt(s.body->object->getWorldTransform().getOrigin());
            return s.body->preStepVelocity + Vec3::Cross(s.body->preStepAngularVelocity, point - origin);
        }
        if (s.objectIsBody && s.inWorld)
            return FromBt(static_cast<const btRigidBody*>(s.object.get())->getLinearVelocity());
        return {};
    }

    static void FillCollision(Collision& out, const PairRecord& r, bool forA) {
        const ColliderSlot& self = forA ? *r.a : *r.b;
        const ColliderSlot& other = forA ? *r.b : *r.a;
        // In the manifold, body0 is a's when aIsBody0; "self is body0" decides which point and sign to use.
        const bool selfIsBody0 = forA == r.aIsBody0;
        out = Collision{};
        out.collider = other.collider;
        out.rigidbody = other.body ? other.body->rigidbody : nullptr;
        out.gameObject = out.rigidbody ? &out.rigidbody->gameObject() : &other.collider->gameObject();
        out.transform = &out.gameObject->transform();
        const int n = std::min(r.manifold->getNumContacts(), Collision::kMaxContacts);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = r.manifold->getContactPoint(k);
            ContactPoint& c = out.contacts[static_cast<size_t>(out.contactCount++)];
            // normalWorldOnB points from body1 towards body0.
            const Vec3 n01 = FromBt(p.m_normalWorldOnB);
            c.point = FromBt(selfIsBody0 ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
            c.normal = selfIsBody0 ? n01 : -n01;
            c.separation = static_cast<float>(p.getDistance());
            c.thisCollider = self.collider;
            c.otherCollider = other.collider;
        }
        const Vec3 at = out.contactCount > 0 ? out.contacts[0].point : other.collider->transform().position();
        out.relativeVelocity = SideVelocity(other, at) - SideVelocity(self, at);
    }

    enum class Event { TriggerEnter, TriggerExit, CollisionEnter };

    // Calls every live component of one object; stops when a pair member leaves the world.
    void Deliver(GameObject& receiver, const PairRecord& r, bool forA, Event e, const Collision* collision) {
        Collider& other = *(forA ? r.b : r.a)->collider;
        const auto& comps = receiver.components();
        for (size_t i = 1; i < comps.size(); ++i) {
            if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (e) {
                case Event::TriggerEnter:
                    c->OnTriggerEnter(other);
                    break;
                case Event::TriggerExit:
                    c->OnTriggerExit(other);
                    break;
                case Event::CollisionEnter:
                    c->OnCollisionEnter(*collision);
                    break;
            }
        }
    }

    void DeliverSide(const PairRecord& r, bool forA, Event e, const Collision* collision) {
        if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
        const ColliderSlot& self = forA ? *r.a : *r.b;
        GameObject& own = self.collider->gameObject();
        GameObject* bodyObject =
            self.body && self.body->rigidbody ? &self.body->rigidbody->gameObject() : nullptr;
        Deliver(own, r, forA, e, collision);
        if (bodyObject && bodyObject != &own) {
            if (!Current(r.a, r.genA) || !Current(r.b, r.genB)) return;
            Deliver(*bodyObject, r, forA, e, collision);
        }
    }

    void Dispatch() {
        CollectPairs();
        exits.clear();
        enters.clear();
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                const PairRecord& p = previous[i++];
                if (p.trigger && Current(p.a, p.genA) && Current(p.b, p.genB)) exits.push_back(p);
            } else if (i == previous.size() || current[j] < previous[i]) {
                enters.push_back(current[j++]);
            } else {
                const PairRecord& p = previous[i++];
                const PairRecord& c = current[j++];
                if (p.genA != c.genA || p.genB != c.genB || p.trigger != c.trigger) enters.push_back(c);
            }
        }
        // Everything a handler may read is copied out before the first handler runs.
        collisions.resize(enters.size() * 2);
        for (size_t k = 0; k < enters.size(); ++k)
            if (!enters[k].trigger) {
                FillCollision(collisions[k * 2], enters[k], true);
                FillCollision(collisions[k * 2 + 1], enters[k], false);
            }
        std::swap(previous, current);
        for (const PairRecord& r : exits) {
            DeliverSide(r, true, Event::TriggerExit, nullptr);
            DeliverSide(r, false, Event::TriggerExit, nullptr);
        }
        for (size_t k = 0; k < enters.size(); ++k) {
            const PairRecord& r = enters[k];
            if (r.trigger) {
                DeliverSide(r, true, Event::TriggerEnter, nullptr);
                DeliverSide(r, false, Event::TriggerEnter, nullptr);
            } else {
                DeliverSide(r, true, Event::CollisionEnter, &collisions[k * 2]);
                DeliverSide(r, false, Event::CollisionEnter, &collisions[k * 2 + 1]);
            }
        }
    }

    // ------------------------------------------------------------ queries

    bool Accept(const ColliderSlot* s, int mask, bool triggers) const {
        if (!s || !s->collider || !s->registered) return false;
        const int layer = s->collider->layer();
        if (layer < 0 || layer >= 32 || !((static_cast<unsigned>(mask) >> layer) & 1u)) return false;
        return triggers || !s->collider->isTrigger();
    }

    bool ProxyMayMatch(const btBroadphaseProxy* bp, int mask, bool triggers) const {
        const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
        if (!p) return false;
        if (p->kind == ProxyKind::Body) return static_cast<const BodySlot*>(p)->hasShape;
        return Accept(static_cast<const ColliderSlot*>(p), mask, triggers);
    }

    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers());
    }

    ColliderSlot* SlotFor(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const {
        Proxy* p = ProxyOf(o);
        if (!p) return nullptr;
        return ColliderFor(p, info ? info->m_triangleIndex : -1);
    }

    static RaycastHit MakeHit(ColliderSlot& s, const btVector3& point, const btVector3& normal,
                              float distance) {
        RaycastHit h;
        h.point = FromBt(point);
        h.normal = FromBt(normal.fuzzyZero() ? normal : normal.normalized());
        h.distance = distance;
        h.collider = s.collider;
        return h;
    }

    // Rays: the nearest accepted hit, or every accepted hit.
    struct RayCallback final : btCollisionWorld::RayResultCallback {
        RayCallback(const Impl& i, int m, bool t, const btVector3& f, const btVector3& e, float len)
            : impl(i), mask(m), triggers(t), from(f), to(e), length(len) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.ProxyMayMatch(proxy, mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            ColliderSlot* s = impl.SlotFor(r.m_collisionObject, r.m_localShapeInfo);
            // A ray that starts inside a shape does not hit it.
            if (!impl.Accept(s, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
            const btVector3 normal =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            const btVector3 point = from.lerp(to, r.m_hitFraction);
            const RaycastHit hit = MakeHit(*s, point, normal, static_cast<float>(r.m_hitFraction) * length);
            if (all) {
                all->push_back(hit);
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = hit;
            return r.m_hitFraction;
        }
        const Impl& impl;
        int mask;
        bool triggers;
        btVector3 from, to;
        float length;
        RaycastHit best;
        std::vector<RaycastHit>* all = nullptr;
    };

    // Exact ray tests for the primitive shapes (much cheaper than Bullet's general convex cast, which
    // stays the fallback). The ray runs from `o` along unit `d` for `length`; a ray starting inside a
    // shape misses it. Returns the distance of the first hit, or a negative value.
    static btScalar RayBox(const btVector3& o, const btVector3& d, btScalar length, const btVector3& half,
                           btVector3& normal) {
        btScalar enter = 0, exit = length;
        int axis = -1;
        btScalar sign = 0;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(o[i]) > half[i]) inside = false;
            if (std::fabs(d[i]) < 1e-12f) {
                if (std::fabs(o[i]) > half[i]) return -1;
                continue;
            }
            btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
            btScalar s = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
            exit = std::min(exit, t1);
            if (enter > exit) return -1;
        }
        if (inside || axis < 0) return -1;
        normal.setZero();
        normal[axis] = sign;
        return enter;
    }

    static btScalar RaySphere(const btVector3& o, const btVector3& d, btScalar length, const btVector3& c,
                              btScalar r) {
        const btVector3 oc = o - c;
        const btScalar cc = oc.length2() - r * r;
        if (cc <= 0) return -1;  // starts inside
        const btScalar b = oc.dot(d);
        const btScalar h = b * b - cc;
        if (b > 0 || h < 0) return -1;
        const btScalar t = -b - std::sqrt(h);
        return t <= length ? t : -1;
    }

    static btScalar RayCapsule(const btVector3& o, const btVector3& d, btScalar length, const btVector3& a,
                               const btVector3& b, btScalar r, btVector3& normal) {
        const btVector3 ba = b - a, oa = o - a;
        const btScalar baba = ba.dot(ba);
        // Starting inside: the origin lies within r of the axis segment.
        const btScalar s = baba > 0 ? std::clamp<btScalar>(oa.dot(ba) / baba, 0, 1) : 0;
        if ((oa - ba * s).length2() <= r * r) return -1;
        btScalar best = -1;
        const btScalar bard = ba.dot(d), baoa = ba.dot(oa);
        const btScalar k2 = baba - bard * bard;
        if (k2 > 1e-12f) {
            const btScalar k1 = baba * oa.dot(d) - baoa * bard;
            const btScalar k0 = baba * oa.length2() - baoa * baoa - r * r * baba;
            const btScalar h = k1 * k1 - k2 * k0;
            if (h >= 0) {
                const btScalar t = (-k1 - std::sqrt(h)) / k2;
                const btScalar y = baoa + t * bard;
                if (t >= 0 && y > 0 && y < baba) best = t;
            }
        }
        for (const btVector3* end : {&a, &b}) {
            const btScalar t = RaySphere(o, d, length, *end, r);
            if (t >= 0 && (best < 0 || t < best)) best = t;
        }
        if (best < 0 || best > length) return -1;
        const btVector3 p = o + d * best;
        const btScalar u = baba > 0 ? std::clamp<btScalar>((p - a).dot(ba) / baba, 0, 1) : 0;
        normal = (p - (a + ba * u)).normalized();
        return best;
    }

    struct ChildInfoAdder final : btCollisionWorld::RayResultCallback {
        ChildInfoAdder(btCollisionWorld::RayResultCallback& u, int c) : user(u), child(c) {
            m_closestHitFraction = u.m_closestHitFraction;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btCollisionWorld::LocalShapeInfo info{-1, child};
            r.m_localShapeInfo = &info;
            const btScalar f = user.addSingleResult(r, normalInWorldSpace);
            m_closestHitFraction = user.m_closestHitFraction;
            return f;
        }
        btCollisionWorld::RayResultCallback& user;
        int child;
    };

    // One shape of an object (a compound's child when child >= 0) against the ray.
    static void RayTestShape(const btVector3& from, const btVector3& to, btCollisionObject* object,
                             const btCollisionShape* shape, const btTransform& pose, int child,
                             btCollisionWorld::RayResultCallback& cb) {
        const btVector3 delta = to - from;
        const btScalar length = delta.length();
        if (length <= 0) return;
        const btVector3 dir = delta / length;
        btScalar t = -1;
        btVector3 normal(0, 0, 0);
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                const btMatrix3x3& basis = pose.getBasis();
                const btVector3 localFrom = basis.transpose() * (from - pose.getOrigin());
                const btVector3 localDir = basis.transpose() * dir;
                btVector3 localNormal;
                t = RayBox(localFrom, localDir, length,
                           static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), localNormal);
                normal = basis * localNormal;
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE: {
                const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
                t = RaySphere(from, dir, length, pose.getOrigin(), r);
                if (t >= 0) normal = (from + dir * t - pose.getOrigin()) / r;
                break;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                btVector3 axis(0, 0, 0);
                axis[capsule->getUpAxis()] = capsule->getHalfHeight();
                const btVector3 a = pose * -axis, b = pose * axis;
                t = RayCapsule(from, dir, length, a, b, capsule->getRadius(), normal);
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    RayTestShape(from, to, object, compound->getChildShape(i),
                                 pose * compound->getChildTransform(i), i, cb);
                return;
            }
            default: {
                const btTransform fromT(btQuaternion::getIdentity(), from),
                    toT(btQuaternion::getIdentity(), to);
                if (child < 0) {
                    btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, cb);
                } else {
                    ChildInfoAdder adder(cb, child);
                    btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, adder);
                }
                return;
            }
        }
        if (t < 0) return;
        const btScalar fraction = t / length;
        if (fraction >= cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info{-1, child};
        btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, normal, fraction);
        cb.addSingleResult(r, true);
    }

    // Walks the broadphase along the ray and tests each candidate object.
    struct RayWalk final : btBroadphaseRayCallback {
        RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
            : from(f), to(t), cb(c) {
            btVector3 dir = to - from;
            dir.normalize();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = dir.dot(to - from);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (cb.m_closestHitFraction == 0) return false;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
            RayTestShape(from, to, object, object->getCollisionShape(), object->getWorldTransform(), -1, cb);
            return true;
        }
        btVector3 from, to;
        btCollisionWorld::RayResultCallback& cb;
    };

    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
        RayWalk walk(from, to, cb);
        broadphase->rayTest(from, to, walk);
    }

    // Shape sweeps: the nearest accepted hit; shapes overlapping the start are skipped.
    struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
        SweepCallback(const Impl& i, int m, bool t, float len) : impl(i), mask(m), triggers(t), length(len) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.ProxyMayMatch(proxy, mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            ColliderSlot* s = impl.SlotFor(r.m_hitCollisionObject, r.m_localShapeInfo);
            if (!impl.Accept(s, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
            const btVector3 normal =
                normalInWorldSpace
                    ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            best = MakeHit(*s, r.m_hitPointLocal, normal, static_cast<float>(r.m_hitFraction) * length);
            found = true;
            return r.m_hitFraction;
        }
        const Impl& impl;
        int mask;
        bool triggers;
        float length;
        RaycastHit best;
        bool found = false;
    };

    // Overlaps: every accepted collider touching the query shape, once each.
    struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const Impl& i, int m, bool t, const btCollisionObject* q, uint32_t st)
            : impl(i), mask(m), triggers(t), query(q), stamp(st) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.ProxyMayMatch(proxy, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > kTouchSlop) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
            Proxy* p = ProxyOf(other->getCollisionObject());
            if (!p) return 0;
            // Inside a compound the wrapper carries the child's own shape, which points at its slot.
            ColliderSlot* s = p->kind == ProxyKind::Collider
                                  ? static_cast<ColliderSlot*>(p)
                                  : static_cast<ColliderSlot*>(other->getCollisionShape()->getUserPointer());
            if (!impl.Accept(s, mask, triggers) || s->queryStamp == stamp) return 0;
            s->queryStamp = stamp;
            found.push_back(s);
            return 0;
        }
        const Impl& impl;
        int mask;
        bool triggers;
        const btCollisionObject* query;
        uint32_t stamp;
        std::vector<ColliderSlot*> found;
    };

    bool Sweep(const btConvexShape& shape, const btQuaternion& rotation, const Vec3& start,
               const Vec3& direction, float maxDistance, int layerMask, QueryTriggerInteraction q,
               RaycastHit& hit) {
        PrepareQuery();
        const Vec3 dir = direction.Normalized();
        if (dir.SqrLength() == 0 || !start.IsFinite() || std::isnan(maxDistance) || maxDistance < 0)
            return false;
        const float length = std::min(maxDistance, kMaxQueryDistance);
        const btTransform from(rotation, ToBt(start));
        const btTransform to(rotation, ToBt(start + dir * length));
        SweepCallback cb(*this, layerMask, HitsTriggers(q), length);
        world->convexSweepTest(&shape, from, to, cb, 0);
        if (!cb.found) return false;
        hit = cb.best;
        return true;
    }

    std::vector<ColliderSlot*> Overlap(const btCollisionShape& shape, const btTransform& pose, int layerMask,
                                       QueryTriggerInteraction q) {
        PrepareQuery();
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
        probe.setWorldTransform(pose);
        OverlapCallback cb(*this, layerMask, HitsTriggers(q), &probe, ++queryStamp);
        world->contactTest(&probe, cb);
        std::sort(cb.found.begin(), cb.found.end(),
                  [](const ColliderSlot* a, const ColliderSlot* b) { return a->order < b->order; });
        return std::move(cb.found);
    }

    void PrepareQuery() {
        PrepareStructure();
        if (owner.autoSyncTransforms()) SyncPoses(false);
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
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

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
    PhysicsWorld& p = world.AddSystem<PhysicsWorld>();
    p.world_ = &world;
    return p;
}

float PhysicsWorld::worldTime() const {
    return world_ ? world_->time().fixedDeltaTime : 0.02f;
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.PrepareStructure();
    m.SyncPoses(true);
    m.ApplyForces(dt);
    m.world->stepSimulation(dt, 0, dt);
    ++m.steps;
    m.WriteBack();
    m.Dispatch();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    for (BodySlot* b : impl_->registeredBodies)
        if (b->inWorld && b->dynamic) b->object->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return;
    }
    auto& m = impl_->matrix;
    const uint32_t bit2 = 1u << layer2, bit1 = 1u << layer1;
    const bool was = !LayersCollide(layer1, layer2);
    if (ignore) {
        m[static_cast<size_t>(layer1)] &= ~bit2;
        m[static_cast<size_t>(layer2)] &= ~bit1;
    } else {
        m[static_cast<size_t>(layer1)] |= bit2;
        m[static_cast<size_t>(layer2)] |= bit1;
    }
    if (was != ignore) impl_->refilterAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !LayersCollide(layer1, layer2);
}

bool PhysicsWorld::LayersCollide(int layer1, int layer2) const {
    return impl_->LayersCollide(layer1, layer2);
}

void PhysicsWorld::SyncTransforms() {
    impl_->PrepareStructure();
    impl_->SyncPoses(false);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (const auto& c : impl_->colliderPool)
        if (c->registered) ++s.colliders;
    for (const BodySlot* b : impl_->registeredBodies)
        if (b->registered) ++s.bodies;
    s.bulletObjects = static_cast<size_t>(impl_->world->getNumCollisionObjects());
    for (const auto& p : impl_->previous)
        (p.trigger ? s.touchingTriggerPairs : s.touchingCollisionPairs)++;
    s.steps = impl_->steps;
    s.heapAllocations = physics_detail::BulletSystemAllocations();
    return s;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    Impl& m = *impl_;
    if (!c.slot_) c.slot_ = m.AllocCollider();
    c.world_ = this;
    ColliderSlot& s = *c.slot_;
    s.collider = &c;
    s.registered = true;
    s.order = m.nextOrder++;
    m.MarkDirty(s);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.slot_) return;
    ColliderSlot& s = *c.slot_;
    if (!s.registered) return;
    s.registered = false;
    ++s.generation;
    impl_->Detach(s);
}

void PhysicsWorld::Release(Collider& c) {
    Impl& m = *impl_;
    if (ColliderSlot* s = c.slot_) {
        Unregister(c);
        m.Detach(*s);
        if (s->dirty) {
            std::erase(m.dirtyColliders, s);
            s->dirty = false;
        }
        ++s->generation;
        s->collider = nullptr;
        s->object.reset();
        s->shape.reset();
        s->shapeDirty = true;
        s->promoted = false;
        s->shapeScale = Vec3::One();
        m.freeColliders.push_back(s);
    }
    c.slot_ = nullptr;
    c.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c, bool resetContacts) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    s->shapeDirty = true;
    if (!s->registered) return;
    if (resetContacts) {
        ++s->generation;
        impl_->Detach(*s);
    }
    impl_->MarkDirty(*s);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    Impl& m = *impl_;
    if (!rb.slot_) rb.slot_ = m.AllocBody();
    rb.world_ = this;
    BodySlot& b = *rb.slot_;
    b.rigidbody = &rb;
    b.registered = true;
    b.compoundDirty = true;
    b.registeredIndex = m.registeredBodies.size();
    m.registeredBodies.push_back(&b);
    m.MarkDirty(b);
    // Colliders already in the world below this body now belong to it.
    m.MarkSubtreeDirty(rb.transform());
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    Impl& m = *impl_;
    if (!rb.slot_) return;
    BodySlot& b = *rb.slot_;
    if (!b.registered) return;
    m.RemoveBody(b);
    b.registered = false;
    ++b.generation;
    b.force = b.torque = b.accelerationForce = b.accelerationTorque = Vec3{};
    b.hasMovePosition = b.hasMoveRotation = false;
    const size_t i = b.registeredIndex;
    m.registeredBodies[i] = m.registeredBodies.back();
    m.registeredBodies[i]->registeredIndex = i;
    m.registeredBodies.pop_back();
    b.registeredIndex = SIZE_MAX;
    // Its colliders fall back to being static, kinematic or part of an outer body.
    for (ColliderSlot* c : b.children)
        m.MarkDirty(*c);
    for (ColliderSlot* c : b.attached)
        m.MarkDirty(*c);
}

void PhysicsWorld::Release(Rigidbody& rb) {
    Impl& m = *impl_;
    if (BodySlot* b = rb.slot_) {
        Unregister(rb);
        // Colliders still pointing here re-resolve; the slot may be reused right away.
        for (ColliderSlot* c : b->children) {
            c->compoundChild = false;
            c->childIndex = -1;
            c->body = nullptr;
            m.MarkDirty(*c);
        }
        for (ColliderSlot* c : b->attached) {
            c->body = nullptr;
            m.MarkDirty(*c);
        }
        b->children.clear();
        b->attached.clear();
        if (b->dirty) {
            std::erase(m.dirtyBodies, b);
            b->dirty = false;
        }
        ++b->generation;
        b->rigidbody = nullptr;
        b->object.reset();
        b->compound.reset();
        m.freeBodies.push_back(b);
    }
    rb.slot_ = nullptr;
    rb.world_ = nullptr;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (!rb.slot_ || !rb.slot_->registered) return;
    impl_->MarkDirty(*rb.slot_);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.PrepareQuery();
    const Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !origin.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Impl::RayCallback cb(m, layerMask, m.HitsTriggers(triggers), from, to, length);
    m.RayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit = cb.best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.PrepareQuery();
    std::vector<RaycastHit> hits;
    const Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !origin.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0)
        return hits;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Impl::RayCallback cb(m, layerMask, m.HitsTriggers(triggers), from, to, length);
    cb.all = &hits;
    m.RayTest(from, to, cb);
    // Nearest first; a mesh reports one hit per crossed triangle, keep each collider's nearest.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> unique;
    unique.reserve(hits.size());
    for (const RaycastHit& h : hits)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const RaycastHit& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    return unique;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (!(radius > 0) || !std::isfinite(radius))
        return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    btSphereShape sphere(radius);
    return impl_->Sweep(sphere, btQuaternion::getIdentity(), origin, direction, maxDistance, layerMask,
                        triggers, hit);
}

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask,
                               QueryTriggerInteraction triggers) {
    if (!(radius > 0) || !std::isfinite(radius) || !point1.IsFinite() || !point2.IsFinite()) return false;
    const Vec3 axis = point2 - point1;
    const float height = axis.Length();
    const Vec3 middle = (point1 + point2) * 0.5f;
    if (height < 1e-5f) return SphereCast(middle, radius, direction, hit, maxDistance, layerMask, triggers);
    btCapsuleShape capsule(radius, height);
    const btQuaternion rotation = ToBt(Quat::FromToRotation(Vec3::Up(), axis));
    return impl_->Sweep(capsule, rotation, middle, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !position.IsFinite()) return out;
    btSphereShape sphere(std::max(radius, 1e-4f));
    const auto slots =
        impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), layerMask, triggers);
    out.reserve(slots.size());
    for (ColliderSlot* s : slots)
        out.push_back(s->collider);
    return out;
}

}  // namespace bulwark
