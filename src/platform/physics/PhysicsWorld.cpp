#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace bulwark {

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    dispatcher = std::make_unique<Dispatcher>(&config, *this);
    dispatcher->setNearCallback(&Impl::NearCallback);
    auto tree = std::make_unique<btDbvtBroadphase>(&pairCache);
    // A mover's box in the tree reaches ahead along its motion by this many half-sizes of its own box (a
    // shot's swept box is one tick of path, so about three ticks ahead): re-filing a leaf costs a walk of
    // both trees, a fatter box only adds pairs that the boxes' own test turns away. 6 took the fewest
    // instructions per tick of 1,000 shots (2 to 12 tried).
    tree->setVelocityPrediction(6);
    broadphase = std::move(tree);
    filter.impl = this;
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
    world->setGravity(ToBt(gravity));
    // Static objects keep their boxes; moved ones are refreshed by their own update.
    world->setForceUpdateAllAabbs(false);
    matrix.fill(~0u);
}

PhysicsWorld::Impl::~Impl() {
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

ColliderSlot* PhysicsWorld::Impl::AllocCollider() {
    if (!freeColliders.empty()) {
        ColliderSlot* s = freeColliders.back();
        freeColliders.pop_back();
        return s;
    }
    colliderPool.push_back(std::make_unique<ColliderSlot>());
    // The dirty lists and the list of standalone objects never hold more than every slot: room for that
    // now, so marking a collider (every activation of a pooled object) never grows them. The pair lists
    // get as much (a touching pair per collider and more), so a busy tick does not grow them either.
    if (dirtyColliders.capacity() < colliderPool.size()) {
        const size_t room = 2 * colliderPool.size();
        for (auto* list : {&dirtyColliders, &colliderScratch, &standalone})
            list->reserve(room);
        for (auto* list : {&previous, &current, &enters, &exits})
            list->reserve(room);
    }
    return colliderPool.back().get();
}

BodySlot* PhysicsWorld::Impl::AllocBody() {
    if (!freeBodies.empty()) {
        BodySlot* b = freeBodies.back();
        freeBodies.pop_back();
        return b;
    }
    bodyPool.push_back(std::make_unique<BodySlot>());
    // As for colliders: marking or registering a body never grows a list.
    if (dirtyBodies.capacity() < bodyPool.size()) {
        const size_t room = 2 * bodyPool.size();
        for (auto* list : {&dirtyBodies, &bodyScratch, &registeredBodies})
            list->reserve(room);
    }
    BodySlot* b = bodyPool.back().get();
    b->kind = ProxyKind::Body;
    b->body = b;
    b->isStatic = false;
    return b;
}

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
    m.BeginPairs();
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
    s.broadphasePairs =
        static_cast<size_t>(impl_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs());
    s.contactManifolds = static_cast<size_t>(impl_->dispatcher->getNumManifolds());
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

}  // namespace bulwark
