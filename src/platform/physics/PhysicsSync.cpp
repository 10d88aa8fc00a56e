// Bringing colliders and bodies into the Bullet world, pushing moved transforms in and simulated poses out.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace bulwark {

namespace {

// Longest path a moving sphere trigger is stretched over in one tick (beyond it the move is a jump).
constexpr btScalar kMaxSweep = 40.0f;

bool IsConcave(const Collider& c) {
    const auto* mesh = dynamic_cast<const MeshCollider*>(&c);
    return mesh && !mesh->convex();
}

btTransform PoseOf(const Transform& t, const Vec3& center) {
    // One walk up the parent chain takes the centre through each link's scale, rotation and offset (the
    // world matrix applied to the point, without building and multiplying a matrix per link) and gathers
    // the world rotation on the way.
    Vec3 point = center;
    Quat rotation = Quat::Identity();
    for (const Transform* link = &t; link; link = link->parent()) {
        point = link->localPosition() + link->localRotation() * Vec3::Scale(link->localScale(), point);
        rotation = link->localRotation() * rotation;
    }
    return btTransform(ToBt(rotation), ToBt(point));
}

// Friction and bounciness combine by product in Bullet; the square roots make two equal materials keep
// their own value.
btScalar CombineRoot(float v) {
    return std::sqrt(std::max(v, 0.0f));
}

}  // namespace

void PhysicsWorld::Impl::MarkDirty(ColliderSlot& s) {
    if (s.dirty) return;
    s.dirty = true;
    dirtyColliders.push_back(&s);
}

void PhysicsWorld::Impl::MarkDirty(BodySlot& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}

// Marks every collider below `t` (down to nested bodies' colliders too; they re-resolve cheaply).
void PhysicsWorld::Impl::MarkSubtreeDirty(const Transform& t) {
    for (const auto& c : t.gameObject().components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ && col->slot_->registered)
            MarkDirty(*col->slot_);
    for (const Transform* child : t.children())
        MarkSubtreeDirty(*child);
}

void PhysicsWorld::Impl::AddStandalone(ColliderSlot& s) {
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

void PhysicsWorld::Impl::RemoveStandalone(ColliderSlot& s) {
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
void PhysicsWorld::Impl::Detach(ColliderSlot& s) {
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

void PhysicsWorld::Impl::RebuildShape(ColliderSlot& s) {
    Collider& c = *s.collider;
    const Vec3 scale = c.transform().lossyScale();
    s.shape = c.CreateShape(scale);
    s.shape->setUserPointer(&s);
    s.shapeScale = scale;
    s.shapeDirty = false;
}

BodySlot* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->slot_ && rb->slot_->registered) return rb->slot_;
    }
    return nullptr;
}

void PhysicsWorld::Impl::Resolve(ColliderSlot& s) {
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

btTransform PhysicsWorld::Impl::ChildPose(const BodySlot& b, const ColliderSlot& s) const {
    const Transform& bt = b.rigidbody->transform();
    const btTransform bodyPose(ToBt(bt.rotation()), ToBt(bt.position()));
    return bodyPose.inverse() * PoseOf(s.collider->transform(), s.collider->center());
}

void PhysicsWorld::Impl::StoreVelocity(BodySlot& b) {
    if (!b.inWorld || b.rigidbody->isKinematic()) return;
    b.rigidbody->velocity_ = FromBt(b.object->getLinearVelocity());
    b.rigidbody->angularVelocity_ = FromBt(b.object->getAngularVelocity());
}

void PhysicsWorld::Impl::RemoveBody(BodySlot& b) {
    if (!b.inWorld) return;
    StoreVelocity(b);
    world->removeRigidBody(b.object.get());
    b.inWorld = false;
}

// Rebuilds a body's compound and state and puts it (back) in the Bullet world.
void PhysicsWorld::Impl::RefreshBody(BodySlot& b) {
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
void PhysicsWorld::Impl::PrepareStructure() {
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

// Pushes moved transforms into Bullet. In a tick, MovePosition requests are applied first.
void PhysicsWorld::Impl::SyncPoses(bool tick) {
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
void PhysicsWorld::Impl::Place(ColliderSlot& s, const btTransform& pose, const btVector3& center, bool tick) {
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

void PhysicsWorld::Impl::ApplyForces(float dt) {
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

void PhysicsWorld::Impl::WriteBack() {
    for (BodySlot* b : registeredBodies) {
        if (!b->inWorld || !b->dynamic || !b->object->isActive()) continue;
        Transform& t = b->rigidbody->transform();
        const btTransform& pose = b->object->getWorldTransform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        b->signature = SignatureOf(&t);
    }
}

}  // namespace bulwark
